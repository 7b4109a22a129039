#pragma once
// A search for every tiling of a problem on worker threads, apart from the
// window: it works on its own copy of the problem and never sees the editor.
// It tells the window that there is news by calling `notify` from a worker,
// at once for the first solution and then at most a few times a second, and
// always once when it ends; the window then collects the news with take().

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "solver/solve.h"

class BackgroundSearch {
public:
    struct News {
        std::vector<solver::Solution> solutions;  // kept since the last take
        std::uint64_t found = 0;                  // all found so far
        bool finished = false;
        solver::Status status = solver::Status::invalid;  // when finished
        std::string error;                                // when invalid
    };

    // Keeps the first `keep` solutions and counts the rest.
    BackgroundSearch(solver::Problem problem, std::size_t keep, std::function<void()> notify);
    // Stops the search and waits for its workers (the jthread does both).
    ~BackgroundSearch() = default;
    BackgroundSearch(const BackgroundSearch&) = delete;
    BackgroundSearch& operator=(const BackgroundSearch&) = delete;

    // Asks the search to stop and returns at once; it then ends as cancelled.
    void cancel();
    // True once the workers are done and the object can go without waiting.
    bool done() const { return done_; }
    // Safe from any thread; called by the window when notified.
    News take();

private:
    using Clock = std::chrono::steady_clock;

    void run(std::stop_token stop);
    void solution_found(const solver::Solution& solution);
    // From a worker: notify, unless news is waiting already or it is too soon.
    void report(bool at_once);

    const solver::Problem problem_;
    const std::size_t keep_;
    const std::function<void()> notify_;

    std::mutex mutex_;
    News news_;
    std::size_t kept_ = 0;

    std::atomic<bool> waiting_{false};  // a notice not yet answered by take()
    Clock::time_point last_notice_{};   // workers only
    std::atomic<bool> done_{false};
    std::jthread worker_;  // last: it starts when everything above is ready
};
