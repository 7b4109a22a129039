#pragma once
// A sweep of a family of variants on worker threads, apart from the window:
// it works on its own copy of the problem, lists the family's variants
// (for givens, from the tiling given or else the first one it finds), then
// counts them. It tells the window that there is news by calling `notify`
// from a worker, once until the window has taken it with take(), and always
// once when it ends.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "solver/variants.h"

class BackgroundSweep {
public:
    using Variants = std::shared_ptr<const std::vector<solver::Variant>>;
    struct News {
        // The family's variants, in the news that follows their listing.
        Variants listed;
        // The variants counted since the last take, by their index.
        std::vector<std::pair<std::size_t, solver::VariantCount>> counted;
        bool finished = false;
        std::string error;  // when finished; none when it was stopped
    };

    BackgroundSweep(solver::Problem problem, solver::Family family, std::optional<solver::Solution> tiling,
                    std::uint64_t at_most, unsigned threads, std::function<void()> notify);
    // Stops the sweep and waits for its workers (the jthread does both).
    ~BackgroundSweep() = default;
    BackgroundSweep(const BackgroundSweep&) = delete;
    BackgroundSweep& operator=(const BackgroundSweep&) = delete;

    // Asks the sweep to stop and returns at once; it then ends, finished.
    void cancel() { worker_.request_stop(); }
    // Safe from any thread; called by the window when notified.
    News take();

private:
    void run(std::stop_token stop);
    Variants list(const std::stop_token& stop);
    void finish(std::string error);
    void report();

    const solver::Problem problem_;
    const solver::Family family_;
    const std::optional<solver::Solution> tiling_;  // givens are laid from it
    const std::uint64_t at_most_;
    const unsigned threads_;  // the cores the sweep takes
    const std::function<void()> notify_;

    std::mutex mutex_;
    News news_;
    std::atomic<bool> waiting_{false};  // a notice not yet answered by take()
    std::jthread worker_;  // last: it starts when everything above is ready
};
