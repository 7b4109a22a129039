#pragma once
// A search for the distinct tilings of a problem on worker threads, apart
// from the window: it works on its own copy of the problem and never sees
// the editor. It first looks for a simple reason why there can be no tiling
// and searches only when it finds none. It tells the window that there is
// news by calling `notify` from a worker, at once for the first tiling and
// then at most a few times a second, and always once when it ends; the
// window then collects the news with take().

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "solver/solve.h"
#include "solver/why_not.h"

class BackgroundSearch {
public:
    struct News {
        // The distinct tilings kept since the last take, one after the
        // other, and the number of tilings in each one's class.
        std::vector<std::uint32_t> tilings;
        std::vector<int> class_sizes;
        // Turns the option numbers of `tilings` into tilings; there with
        // the first of them.
        std::shared_ptr<const solver::SolutionDecoder> decoder;
        solver::Count distinct;      // found so far, whether kept or not
        solver::Count all;           // the same with every image counted
        double fraction_done = 0;    // share of the search done, 0 while unknown
        bool memory_short = false;   // tilings past those kept found no memory
        bool finished = false;
        solver::Status status = solver::Status::invalid;  // when finished
        std::string error;                                // when invalid
        solver::WhyNot why_not;                           // when finished
        unsigned threads = 0;  // that the search ran on, once it has ended
    };

    // Passes on the first `keep` distinct tilings and counts the rest, on
    // `threads` workers (0 for every core).
    BackgroundSearch(solver::Problem problem, std::size_t keep, unsigned threads,
                     std::function<void()> notify);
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
    // The window has no room for more tilings: those found from now on are
    // only counted. Safe from any thread.
    void keep_no_more() { keep_no_more_ = true; }

private:
    using Clock = std::chrono::steady_clock;

    void run(std::stop_token stop);
    void solution_found(const std::vector<int>& options, std::uint64_t class_size);
    void progress(const solver::Progress& progress);
    // Passes the tilings gathered so far on to the news.
    void hand_over();
    // Out of memory for more tilings: those found from now on are counted.
    void stop_keeping();
    void finish(solver::Status status, std::string error, solver::WhyNot why_not);
    // From a worker: notify, unless news is waiting already or it is too soon.
    void report(bool at_once);

    const solver::Problem problem_;
    std::size_t keep_;  // callbacks only, once the search runs
    std::atomic<bool> keep_no_more_{false};
    const unsigned threads_;
    const std::function<void()> notify_;

    std::mutex mutex_;
    News news_;
    // The solver's callbacks only.
    std::size_t kept_ = 0;
    std::uint64_t kept_all_ = 0;  // the kept tilings with their images
    std::shared_ptr<const solver::SolutionDecoder> decoder_;
    News pending_;  // tilings not yet handed over
    Clock::time_point last_batch_{};

    std::atomic<bool> waiting_{false};  // a notice not yet answered by take()
    Clock::time_point last_notice_{};   // workers only
    std::atomic<bool> done_{false};
    std::jthread worker_;  // last: it starts when everything above is ready
};
