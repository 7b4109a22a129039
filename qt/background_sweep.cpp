/*
 * Counts variants on a worker thread and gathers the results under a mutex until the window takes
 * them. A flag limits notices to one per take, and the end of the sweep gets its own.
 */
#include "qt/background_sweep.h"

BackgroundSweep::BackgroundSweep(solver::Problem problem, std::vector<solver::Variant> variants,
                                 std::uint64_t at_most, unsigned threads, std::function<void()> notify)
    : problem_(std::move(problem)),
      variants_(std::move(variants)),
      at_most_(at_most),
      threads_(threads),
      notify_(std::move(notify)),
      worker_([this](std::stop_token stop) { run(stop); }) {}

BackgroundSweep::News BackgroundSweep::take() {
    // Cleared before the swap: a count added just after it then raises a new notice instead of
    // being lost.
    waiting_ = false;
    std::lock_guard lock(mutex_);
    return std::exchange(news_, News{});
}

void BackgroundSweep::run(std::stop_token stop) {
    solver::SweepOptions options;
    options.at_most = at_most_;
    options.threads = threads_;
    options.stop = stop;
    options.explain_zeros = true;
    options.on_variant = [this](std::size_t index, const solver::VariantCount& count) {
        {
            std::lock_guard lock(mutex_);
            news_.counted.emplace_back(index, count);
        }
        report();
    };
    const solver::SweepResult result = solver::count_variants(problem_, variants_, options);
    {
        std::lock_guard lock(mutex_);
        news_.finished = true;
        news_.error = result.error;
    }
    // Lets the ending be notified even while an earlier notice is still untaken.
    waiting_ = false;
    report();
}

void BackgroundSweep::report() {
    if (!waiting_.exchange(true)) notify_();
}
