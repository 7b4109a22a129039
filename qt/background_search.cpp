#include "qt/background_search.h"

namespace {

// A status line that changes more often than this is only a blur.
constexpr std::chrono::milliseconds Notice_Interval{250};
// Nodes between progress calls, which pass on the solutions found since the
// last notice when no further one comes to do it.
constexpr std::uint64_t Progress_Nodes = 20000;

// Every core but one, which the window keeps for itself.
unsigned threads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 1 ? cores - 1 : 1;
}

}  // namespace

BackgroundSearch::BackgroundSearch(solver::Problem problem, std::size_t keep,
                                   std::function<void()> notify)
    : problem_(std::move(problem)),
      keep_(keep),
      notify_(std::move(notify)),
      worker_([this](std::stop_token stop) { run(stop); }) {}

void BackgroundSearch::cancel() { worker_.request_stop(); }

BackgroundSearch::News BackgroundSearch::take() {
    waiting_ = false;
    std::lock_guard lock(mutex_);
    News news;
    news.solutions.swap(news_.solutions);
    news.found = news_.found;
    news.finished = news_.finished;
    news.status = news_.status;
    news.error = news_.error;
    return news;
}

void BackgroundSearch::run(std::stop_token stop) {
    solver::SolveOptions options;
    options.threads = threads();
    options.keep_solutions = false;
    options.stop = stop;
    options.progress_interval = Progress_Nodes;
    options.on_progress = [this](const solver::Progress&) { report(false); };
    options.on_solution = [this](const solver::Solution& s) { solution_found(s); };
    solver::SolveResult result;
    try {
        result = solver::solve(problem_, options);
    } catch (const std::exception& e) {
        // Out of memory, most likely: the editor goes on without the search.
        result.status = solver::Status::invalid;
        result.error = std::string("The search failed: ") + e.what();
    }
    {
        std::lock_guard lock(mutex_);
        if (result.status != solver::Status::invalid) news_.found = result.count;
        news_.finished = true;
        news_.status = result.status;
        news_.error = result.error;
    }
    done_ = true;
    waiting_ = true;
    notify_();
}

void BackgroundSearch::solution_found(const solver::Solution& solution) {
    bool first;
    {
        std::lock_guard lock(mutex_);
        first = news_.found++ == 0;
        if (kept_ < keep_) {
            news_.solutions.push_back(solution);
            ++kept_;
        }
    }
    report(first);
}

void BackgroundSearch::report(bool at_once) {
    if (waiting_) return;
    const Clock::time_point now = Clock::now();
    if (!at_once && now - last_notice_ < Notice_Interval) return;
    last_notice_ = now;
    waiting_ = true;
    notify_();
}
