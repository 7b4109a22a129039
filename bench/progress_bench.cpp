// What the solve strip's progress costs and how well its time left holds.
// The strip searches for distinct tilings on every core but one, keeps each
// as its option numbers and asks for progress every 200000 nodes; the same
// search without progress reports is the baseline. The estimate benchmarks
// run the strip's background search once and report, at a quarter, half and
// three quarters of its real time, the total time the strip's estimate then
// foretold, as a ratio to the real time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "cli/page_loader.h"
#include "qt/background_search.h"
#include "qt/tiling_store.h"
#include "qt/time_left.h"
#include "solver/solve.h"

namespace {

const std::string run_folder = TILEWRIGHT_RUN_FOLDER;

solver::Problem dominoes(int width, int height) {
    solver::Problem p;
    p.board = solver::Board::rectangle(width, height);
    p.pieces = {{1, 8, width * height / 2, {{0, 0}, {1, 0}}}};
    return p;
}

// The twelve pentominoes of the sample, on another board.
solver::Problem pentominoes(int width, int height) {
    solver::Problem p = load_page(run_folder + "/pentominoes-6x10.htm");
    p.board = solver::Board::rectangle(width, height);
    return p;
}

// L tetrominoes, turned and mirrored, on 11 x 8: a search of a few seconds in the strip.
solver::Problem l_tetrominoes() {
    solver::Problem p;
    p.board = solver::Board::rectangle(11, 8);
    p.pieces = {{1, 8, 22, {{0, 0}, {0, 1}, {0, 2}, {1, 2}}}};
    return p;
}

// The twelve pentominoes and a 2 x 2 square on 8 x 8.
solver::Problem pentominoes_and_square() {
    solver::Problem p = pentominoes(8, 8);
    p.pieces.push_back({13, 8, 1, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}});
    return p;
}

unsigned strip_threads() { return std::max(1u, std::thread::hardware_concurrency() - 1); }

// The strip's search, with or without its progress reports.
solver::SolveOptions strip_options(std::vector<int>& kept, std::mutex& guard) {
    solver::SolveOptions o;
    o.threads = strip_threads();
    o.distinct = true;
    o.keep_solutions = false;
    o.progress_interval = 200'000;
    o.on_solution_options = [&](const std::vector<int>& options, std::uint64_t) {
        std::lock_guard lock(guard);
        kept.insert(kept.end(), options.begin(), options.end());
    };
    return o;
}

void search(benchmark::State& state, const solver::Problem& problem, bool with_progress) {
    std::uint64_t reports = 0;
    for (auto _ : state) {
        std::vector<int> kept;
        std::mutex guard;
        solver::SolveOptions o = strip_options(kept, guard);
        if (with_progress) o.on_progress = [&](const solver::Progress& p) {
            benchmark::DoNotOptimize(p.fraction_done);
            ++reports;
        };
        benchmark::DoNotOptimize(solver::solve(problem, o).count);
    }
    state.counters["reports"] = benchmark::Counter(static_cast<double>(reports),
                                                   benchmark::Counter::kAvgIterations);
}

// The strip's own path: the background search, its news taken as they come
// and its tilings kept in a store, the time left estimated from each news.
void estimate(benchmark::State& state, const solver::Problem& problem) {
    using Clock = std::chrono::steady_clock;
    std::vector<std::pair<double, double>> seen;  // seconds, share done
    double real = 0;
    std::size_t placements = 0;
    for (const solver::Piece& piece : problem.pieces)
        if (piece.present()) placements += static_cast<std::size_t>(piece.copies);
    for (auto _ : state) {
        seen.clear();
        TilingStore store(placements, std::size_t{256} << 20);  // the strip's budget
        std::mutex guard;
        std::condition_variable noticed;
        bool news_waiting = false;
        const Clock::time_point start = Clock::now();
        auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
        // Every core, as the strip searches unless told otherwise.
        BackgroundSearch search(problem, store.capacity(), 0, [&] {
            std::lock_guard lock(guard);
            news_waiting = true;
            noticed.notify_one();
        });
        for (bool finished = false; !finished;) {
            {
                std::unique_lock lock(guard);
                noticed.wait(lock, [&] { return news_waiting; });
                news_waiting = false;
            }
            const BackgroundSearch::News news = search.take();
            for (std::size_t k = 0; k < news.class_sizes.size(); ++k)
                store.add(std::span<const std::uint32_t>(news.tilings).subspan(k * placements, placements),
                          news.class_sizes[k]);
            seen.emplace_back(elapsed(), news.fraction_done);
            finished = news.finished;
        }
        real = elapsed();
    }
    // The total that the news up to `at` of the real time foretold.
    auto foretold = [&](double at) {
        TimeLeft estimate;
        double now = 0;
        for (auto [seconds, share] : seen)
            if (seconds <= at * real) {
                estimate.seen(seconds, share);
                now = seconds;
            }
        // -1: the strip shows no time left yet.
        const std::optional<double> left = estimate.seconds_left();
        return left ? (now + *left) / real : -1.0;
    };
    state.counters["real_s"] = real;
    state.counters["at_25%"] = foretold(0.25);
    state.counters["at_50%"] = foretold(0.5);
    state.counters["at_75%"] = foretold(0.75);
}

void BM_Strip_Dominoes8x8_NoProgress(benchmark::State& s) { search(s, dominoes(8, 8), false); }
void BM_Strip_Dominoes8x8_Progress(benchmark::State& s) { search(s, dominoes(8, 8), true); }
void BM_Strip_PentominoesSquare8x8_NoProgress(benchmark::State& s) { search(s, pentominoes_and_square(), false); }
void BM_Strip_PentominoesSquare8x8_Progress(benchmark::State& s) { search(s, pentominoes_and_square(), true); }
void BM_TimeLeft_Dominoes8x8(benchmark::State& s) { estimate(s, dominoes(8, 8)); }
void BM_TimeLeft_PentominoesSquare8x8(benchmark::State& s) { estimate(s, pentominoes_and_square()); }
void BM_TimeLeft_LTetrominoes11x8(benchmark::State& s) { estimate(s, l_tetrominoes()); }

BENCHMARK(BM_Strip_Dominoes8x8_NoProgress)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Strip_Dominoes8x8_Progress)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Strip_PentominoesSquare8x8_NoProgress)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Strip_PentominoesSquare8x8_Progress)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TimeLeft_Dominoes8x8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_TimeLeft_PentominoesSquare8x8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_TimeLeft_LTetrominoes11x8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
BENCHMARK_MAIN();
