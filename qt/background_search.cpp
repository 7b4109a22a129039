#include "qt/background_search.h"

#include <algorithm>
#include <new>

namespace {

// A status line that changes more often than this is only a blur.
constexpr std::chrono::milliseconds notice_interval{250};
// Nodes between progress calls, which pass on the news when no further
// tiling comes to do it: a few a second where the search is slowest (large
// boards), a few hundred at most on every core of a fast machine.
constexpr std::uint64_t progress_nodes = 200'000;
// Tilings found go over to the window in batches, or at least this often.
constexpr std::size_t Batch = 4096;
constexpr std::chrono::milliseconds batch_interval{100};

}  // namespace

BackgroundSearch::BackgroundSearch(solver::Problem problem, std::size_t keep, unsigned threads,
                                   std::function<void()> notify)
    : problem_(std::move(problem)),
      keep_(keep),
      threads_(threads),
      notify_(std::move(notify)),
      worker_([this](std::stop_token stop) { run(stop); }) {}

void BackgroundSearch::cancel() { worker_.request_stop(); }

BackgroundSearch::News BackgroundSearch::take() {
    waiting_ = false;
    std::lock_guard lock(mutex_);
    // The tilings move; the rest stays for the next news.
    std::vector<std::uint32_t> tilings = std::move(news_.tilings);
    std::vector<int> class_sizes = std::move(news_.class_sizes);
    news_.tilings.clear();
    news_.class_sizes.clear();
    News news = news_;
    news.tilings = std::move(tilings);
    news.class_sizes = std::move(class_sizes);
    return news;
}

void BackgroundSearch::run(std::stop_token stop) {
    solver::SolveOptions options;
    options.threads = threads_;
    options.distinct = true;
    options.keep_solutions = false;
    options.stop = stop;
    options.progress_interval = progress_nodes;
    options.on_progress = [this](const solver::Progress& p) { progress(p); };
    if (keep_ > 0)
        options.on_solution_options = [this](const std::vector<int>& o, std::uint64_t size) {
            solution_found(o, size);
        };
    solver::Answer answer;
    try {
        answer = solver::answer(problem_, options);
    } catch (const std::exception& e) {
        // Out of memory, most likely: the editor goes on without the search.
        answer.result.status = solver::Status::invalid;
        answer.result.error = std::string("The search failed: ") + e.what();
    }
    solver::SolveResult& result = answer.result;
    hand_over();  // the callbacks are over
    {
        std::lock_guard lock(mutex_);
        news_.distinct = std::max(news_.distinct, result.distinct_count);
        news_.all = std::max(news_.all, result.all_count);
        news_.threads = result.threads_used;
    }
    finish(result.status, std::move(result.error), std::move(answer.why_not));
}

void BackgroundSearch::finish(solver::Status status, std::string error, solver::WhyNot why_not) {
    {
        std::lock_guard lock(mutex_);
        news_.finished = true;
        news_.status = status;
        news_.error = std::move(error);
        news_.why_not = std::move(why_not);
        if (status == solver::Status::complete) news_.fraction_done = 1;
    }
    done_ = true;
    waiting_ = true;
    notify_();
}

// The counts come both from here and from the progress reports, which lag
// behind the workers' own; neither ever goes back.
void BackgroundSearch::solution_found(const std::vector<int>& options, std::uint64_t class_size) {
    if (keep_no_more_.load(std::memory_order_relaxed)) keep_ = std::min(keep_, kept_);
    // Made at the first tiling, when the search has shown that its own
    // tables fit, and outside the lock the window takes, since it may take a
    // while; the solver never makes two of these calls at once.
    if (!decoder_ && kept_ < keep_) {
        try {
            decoder_ = std::make_shared<const solver::SolutionDecoder>(problem_);
        } catch (const std::exception&) {
            keep_ = 0;  // out of memory: the tilings are only counted
        }
    }
    // The solver calls this with all its workers waiting for the call to
    // end, so the tilings gather here without a lock and go over in batches.
    if (kept_ < keep_) {
        try {
            pending_.tilings.insert(pending_.tilings.end(), options.begin(), options.end());
            pending_.class_sizes.push_back(static_cast<int>(class_size));
            ++kept_;
            kept_all_ += class_size;
        } catch (const std::bad_alloc&) {
            pending_.tilings.resize(pending_.class_sizes.size() * options.size());
            stop_keeping();
        }
    }
    const bool first = kept_ == 1;
    const Clock::time_point now = Clock::now();
    if (first || pending_.class_sizes.size() >= Batch || now - last_batch_ >= batch_interval) {
        hand_over();
        last_batch_ = now;
        report(first);
    }
}

void BackgroundSearch::stop_keeping() {
    // The search goes on counting; the tilings kept so far stay.
    keep_ = kept_;
    std::lock_guard lock(mutex_);
    news_.memory_short = true;
}

void BackgroundSearch::hand_over() {
    std::lock_guard lock(mutex_);
    news_.decoder = decoder_;
    const std::size_t tilings = news_.tilings.size(), sizes = news_.class_sizes.size();
    try {
        news_.tilings.insert(news_.tilings.end(), pending_.tilings.begin(), pending_.tilings.end());
        news_.class_sizes.insert(news_.class_sizes.end(), pending_.class_sizes.begin(),
                                 pending_.class_sizes.end());
    } catch (const std::bad_alloc&) {
        // The batch is counted, not kept, and so is every tiling after it.
        news_.tilings.resize(tilings);
        news_.class_sizes.resize(sizes);
        news_.memory_short = true;
        keep_ = kept_;
    }
    pending_.tilings.clear();
    pending_.class_sizes.clear();
    news_.distinct = std::max(news_.distinct, solver::Count(kept_));
    news_.all = std::max(news_.all, solver::Count(kept_all_));
}

void BackgroundSearch::progress(const solver::Progress& p) {
    {
        std::lock_guard lock(mutex_);
        news_.distinct = std::max(news_.distinct, p.distinct_solutions);
        news_.all = std::max(news_.all, p.all_solutions);
        news_.fraction_done = p.fraction_done;
    }
    report(false);
}

void BackgroundSearch::report(bool at_once) {
    if (waiting_) return;
    const Clock::time_point now = Clock::now();
    if (!at_once && now - last_notice_ < notice_interval) return;
    last_notice_ = now;
    waiting_ = true;
    notify_();
}
