/*
 * Runs a sweep of variants on a worker thread and gathers the results for another thread to
 * collect. run() lists the variants, publishes the list, then counts them, adding to news_ under
 * mutex_. report() notifies only when no notice is waiting; take() empties the news and lets the
 * next notice through.
 */
#include "qt/background_sweep.h"

BackgroundSweep::BackgroundSweep(solver::Problem problem, solver::Family family,
                                 std::optional<solver::Solution> tiling, std::uint64_t at_most, unsigned threads,
                                 std::function<void()> notify)
    : problem_(std::move(problem)),
      family_(family),
      tiling_(std::move(tiling)),
      at_most_(at_most),
      threads_(threads),
      notify_(std::move(notify)),
      worker_([this](std::stop_token stop) { run(stop); }) {}

BackgroundSweep::News BackgroundSweep::take() {
    // Cleared before the news is taken, so a count added afterwards raises a new notice rather
    // than sitting unseen.
    waiting_ = false;
    std::lock_guard lock(mutex_);
    return std::exchange(news_, News{});
}

void BackgroundSweep::run(std::stop_token stop) {
    Variants variants;
    try {
        variants = list(stop);
    } catch (const solver::FamilyError& e) {
        // A listing that fails after a stop request ends with an empty error text.
        finish(stop.stop_requested() ? std::string() : e.what());
        return;
    }
    {
        std::lock_guard lock(mutex_);
        news_.listed = variants;
    }
    report();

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
    finish(solver::count_variants(problem_, *variants, options).error);
}

BackgroundSweep::Variants BackgroundSweep::list(const std::stop_token& stop) {
    if (tiling_) return std::make_shared<const std::vector<solver::Variant>>(solver::list_givens(*tiling_, family_, stop));
    return std::make_shared<const std::vector<solver::Variant>>(solver::list_variants(problem_, family_, stop));
}

void BackgroundSweep::finish(std::string error) {
    {
        std::lock_guard lock(mutex_);
        news_.finished = true;
        news_.error = std::move(error);
    }
    // Drops an unanswered notice, so that report() calls notify_ for the end even if take() has
    // not run.
    waiting_ = false;
    report();
}

void BackgroundSweep::report() {
    if (!waiting_.exchange(true)) notify_();
}
