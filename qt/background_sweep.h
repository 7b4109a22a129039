#pragma once
// A sweep of a family of variants on worker threads, apart from the window:
// it works on its own copy of the problem and the variants. It tells the
// window that there is news by calling `notify` from a worker, once until
// the window has taken it with take(), and always once when it ends.

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "solver/variants.h"

class BackgroundSweep {
public:
    struct News {
        // The variants counted since the last take, by their index.
        std::vector<std::pair<std::size_t, solver::VariantCount>> counted;
        bool finished = false;
        std::string error;  // when finished
    };

    BackgroundSweep(solver::Problem problem, std::vector<solver::Variant> variants, std::uint64_t at_most,
                    unsigned threads, std::function<void()> notify);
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
    void report();

    const solver::Problem problem_;
    const std::vector<solver::Variant> variants_;
    const std::uint64_t at_most_;
    const unsigned threads_;  // the cores the sweep takes
    const std::function<void()> notify_;

    std::mutex mutex_;
    News news_;
    std::atomic<bool> waiting_{false};  // a notice not yet answered by take()
    std::jthread worker_;  // last: it starts when everything above is ready
};
