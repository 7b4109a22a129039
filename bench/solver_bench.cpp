// Search speed on the classic 6 x 10 pentomino rectangle: every tiling, and
// one per class of tilings under the rectangle's symmetries, on one thread and
// on every core.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>

#include "solver/solve.h"

namespace {

solver::Problem pentominoes_6x10() {
    const std::vector<std::vector<solver::Cell>> shapes = {
        {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {1, 2}},  // F
        {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}},  // I
        {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}},  // L
        {{1, 0}, {1, 1}, {0, 2}, {1, 2}, {0, 3}},  // N
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}},  // P
        {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {1, 2}},  // T
        {{0, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}},  // U
        {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}},  // V
        {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}},  // W
        {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}},  // X
        {{1, 0}, {0, 1}, {1, 1}, {1, 2}, {1, 3}},  // Y
        {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}},  // Z
    };
    solver::Problem problem;
    problem.board = solver::Board::rectangle(10, 6);
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        solver::Piece piece;
        piece.id = static_cast<int>(i) + 1;
        piece.cells = shapes[i];
        problem.pieces.push_back(piece);
    }
    return problem;
}

unsigned all_cores() { return std::max(1u, std::thread::hardware_concurrency()); }

void count(benchmark::State& state, bool distinct, unsigned threads) {
    const solver::Problem problem = pentominoes_6x10();
    solver::SolveOptions options;
    options.keep_solutions = false;
    options.distinct = distinct;
    options.threads = threads;
    std::uint64_t nodes = 0, solutions = 0;
    for (auto _ : state) {
        const solver::SolveResult result = solver::solve(problem, options);
        nodes += result.nodes;
        solutions = result.count;
    }
    state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
    state.counters["nodes"] = benchmark::Counter(static_cast<double>(nodes),
                                                 benchmark::Counter::kAvgIterations);
    state.counters["solutions"] = static_cast<double>(solutions);
    state.counters["threads"] = threads;
}

void BM_Pentominoes6x10_All_OneThread(benchmark::State& state) { count(state, false, 1); }
void BM_Pentominoes6x10_All_AllCores(benchmark::State& state) { count(state, false, all_cores()); }
void BM_Pentominoes6x10_Distinct_OneThread(benchmark::State& state) { count(state, true, 1); }
void BM_Pentominoes6x10_Distinct_AllCores(benchmark::State& state) { count(state, true, all_cores()); }

// The editor's usual request: show one tiling.
void BM_Pentominoes6x10_First(benchmark::State& state) {
    const solver::Problem problem = pentominoes_6x10();
    solver::SolveOptions options;
    options.max_solutions = 1;
    std::uint64_t nodes = 0;
    for (auto _ : state) nodes += solver::solve(problem, options).nodes;
    state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Pentominoes6x10_All_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pentominoes6x10_All_AllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pentominoes6x10_Distinct_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pentominoes6x10_Distinct_AllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pentominoes6x10_First)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
