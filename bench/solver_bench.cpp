// The solver on the classic problems: every tiling counted on one thread and
// on every core, with nodes per second and the peak of resident memory; how
// counts scale from 1 thread to every core; the cost of progress reports; the
// memory of a huge board on one thread and on all; sweeps of variant
// families; and tilewright-solve's start-up as a whole process, which decides
// the time of a count of a small puzzle.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "model/cells.h"
#include "solver/solve.h"
#include "solver/variants.h"

namespace {

// The peak of resident memory since the last call, in MB: Linux resets the
// high-water mark when "5" is written to clear_refs.
double peak_megabytes_since_reset() {
    double peak = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "VmHWM:", 6) == 0) peak = std::atof(line + 6) / 1024;
        std::fclose(status);
    }
    if (std::FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", clear);
        std::fclose(clear);
    }
    return peak;
}

}  // namespace

namespace {

solver::Piece piece(int id, std::vector<Cell> cells, int copies = 1) {
    solver::Piece p;
    p.id = id;
    p.cells = std::move(cells);
    p.copies = copies;
    return p;
}

std::vector<solver::Piece> pentominoes() {
    std::vector<solver::Piece> pieces;
    for (const Cells& shape : free_polyominoes(5)) pieces.push_back(piece(static_cast<int>(pieces.size()) + 1, shape));
    return pieces;
}

solver::Problem rectangle(int width, int height, std::vector<solver::Piece> pieces) {
    return {solver::Board::rectangle(width, height), std::move(pieces)};
}

solver::Problem centre_hole_8x8() {
    solver::Problem p = rectangle(8, 8, pentominoes());
    for (int y = 3; y <= 4; ++y)
        for (int x = 3; x <= 4; ++x) p.board.set_hole(x, y);
    return p;
}

// 10 x 6 with two rows more, for the twelve pentominoes and the straight and
// bent trominoes.
solver::Problem pentominoes_and_trominoes_11x6() {
    solver::Problem p = rectangle(11, 6, pentominoes());
    p.pieces.push_back(piece(13, {{0, 0}, {1, 0}, {2, 0}}));
    p.pieces.push_back(piece(14, {{0, 0}, {0, 1}, {1, 1}}));
    return p;
}

solver::Problem with_extra_8x8(std::vector<Cell> extra) {
    solver::Problem p = rectangle(8, 8, pentominoes());
    p.pieces.push_back(piece(13, std::move(extra)));
    return p;
}
solver::Problem with_square_8x8() { return with_extra_8x8({{0, 0}, {1, 0}, {0, 1}, {1, 1}}); }

// The twelve pentominoes and two dominoes (two rows) in an 8 x 8 box, and
// beside it 72 cells apart from each other that only the 72 monominoes fit:
// every monomino is wanted outside the box, where none is to be tried. The
// count is the box's, 17,892,720.
solver::Problem box_and_lone_cells() {
    solver::Problem p = rectangle(27, 8, pentominoes());
    p.pieces.push_back(piece(13, {{0, 0}, {1, 0}}));
    p.pieces.push_back(piece(14, {{0, 0}, {1, 0}}));
    p.pieces.push_back(piece(15, {{0, 0}}, 72));
    for (int x = 8; x < 27; ++x)
        for (int y = 0; y < 8; ++y)
            if (x == 8 || (x + y) % 2 == 0) p.board.set_hole(x, y);
    return p;
}

unsigned all_cores() { return std::max(1u, std::thread::hardware_concurrency()); }

void report(benchmark::State& state, std::uint64_t nodes, const solver::SolveResult& last, unsigned threads) {
    state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
    state.counters["nodes"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kAvgIterations);
    state.counters["all"] = last.all_count.to_double();
    state.counters["distinct"] = last.distinct_count.to_double();
    state.counters["threads"] = threads;
    state.counters["peak_MB"] = peak_megabytes_since_reset();
}

// Counts every tiling, and with `distinct` one per class as well.
void count(benchmark::State& state, const solver::Problem& problem, bool distinct, unsigned threads,
           solver::Engine engine = solver::Engine::automatic) {
    solver::SolveOptions options;
    options.keep_solutions = false;
    options.distinct = distinct;
    options.threads = threads;
    options.engine = engine;
    std::uint64_t nodes = 0;
    solver::SolveResult result;
    peak_megabytes_since_reset();
    for (auto _ : state) {
        result = solver::solve(problem, options);
        nodes += result.nodes;
    }
    report(state, nodes, result, result.threads_used);
}

void register_counts() {
    struct Named {
        const char* name;
        solver::Problem problem;
        bool distinct;
    };
    const Named problems[] = {
        {"Pentominoes6x10", rectangle(10, 6, pentominoes()), true},
        {"Pentominoes5x12", rectangle(12, 5, pentominoes()), true},
        {"Pentominoes4x15", rectangle(15, 4, pentominoes()), true},
        {"Pentominoes8x8CentreHole", centre_hole_8x8(), true},
        // The same, every tiling counted and no more, as tilewright-solve --count does.
        {"Pentominoes6x10AllOnly", rectangle(10, 6, pentominoes()), false},
        {"Pentominoes5x12AllOnly", rectangle(12, 5, pentominoes()), false},
        {"Pentominoes4x15AllOnly", rectangle(15, 4, pentominoes()), false},
        {"Pentominoes8x8CentreHoleAllOnly", centre_hole_8x8(), false},
        {"Dominoes8x8", rectangle(8, 8, {piece(1, {{0, 0}, {1, 0}}, 32)}), false},
        {"PentominoesAndSquare8x8", with_square_8x8(), true},
        // A count of a few seconds, to show how threads scale.
        {"PentominoesAndL8x8", with_extra_8x8({{0, 0}, {0, 1}, {0, 2}, {1, 2}}), false},
    };
    for (const Named& n : problems)
        for (unsigned threads : {1u, 2u, all_cores()}) {
            const std::string name = std::string("Count/") + n.name + "/" + std::to_string(threads) + "Threads";
            benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
                count(state, n.problem, n.distinct, threads);
            })->Unit(benchmark::kMillisecond)->UseRealTime();
        }
    // A count of minutes even on every core, so once: the cells beside the
    // box leave the board no symmetry to start from.
    const solver::Problem box = box_and_lone_cells();
    benchmark::RegisterBenchmark("Count/BoxAndLoneCells/AllThreads", [=](benchmark::State& state) {
        count(state, box, false, all_cores());
    })->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
}

// Counts on 1 to every core with the remembered completions shared by all
// the threads: dominoes on 14 x 14 searched as `--count --part 0/1` searches
// them (a part passes over the frontier sweep), and two counts of seconds.
void register_thread_scaling() {
    std::vector<solver::Piece> with_dominoes = pentominoes();
    with_dominoes.push_back(piece(13, {{0, 0}, {1, 0}}));
    with_dominoes.push_back(piece(14, {{0, 0}, {1, 0}}));
    struct Named {
        const char* name;
        solver::Problem problem;
        std::vector<unsigned> threads;
    };
    const std::vector<unsigned> scale = {1u, 2u, 4u, 8u, all_cores()};
    const Named problems[] = {
        {"Dominoes14x14Part", rectangle(14, 14, {piece(1, {{0, 0}, {1, 0}}, 98)}), {1u, all_cores()}},
        {"PentominoesAndTwoTrominoes11x6", pentominoes_and_trominoes_11x6(), scale},
        {"PentominoesAndTwoDominoes8x8", rectangle(8, 8, with_dominoes), scale},
    };
    for (const Named& n : problems)
        for (unsigned threads : n.threads) {
            const std::string name = std::string("Threads/") + n.name + "/" + std::to_string(threads);
            benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
                solver::SolveOptions options;
                options.keep_solutions = false;
                options.threads = threads;
                options.on_subtree = [](const solver::SubtreeName&, const solver::Count&, const solver::Count&) {};
                std::uint64_t nodes = 0;
                solver::SolveResult result;
                peak_megabytes_since_reset();
                for (auto _ : state) {
                    result = solver::solve(n.problem, options);
                    nodes += result.nodes;
                }
                report(state, nodes, result, result.threads_used);
            })->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
        }
}

// Counts by the frontier sweep, on one thread, and where it ends within a
// few seconds by the search too (the bitboard, which the automatic choice
// passes over for these): "nodes" are the sweep's states.
void register_frontier_counts() {
    const solver::Piece l_tromino = piece(1, {{0, 0}, {0, 1}, {1, 1}}, 48);
    const solver::Piece l_pentomino = piece(1, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}}, 30);
    std::vector<solver::Piece> tetrominoes_twice;
    for (const Cells& shape : free_polyominoes(4))
        tetrominoes_twice.push_back(piece(static_cast<int>(tetrominoes_twice.size()) + 1, shape, 2));
    auto dominoes = [](int side) { return rectangle(side, side, {piece(1, {{0, 0}, {1, 0}}, side * side / 2)}); };
    struct Named {
        const char* name;
        solver::Problem problem;
        bool distinct;
        bool search_too;
    };
    const Named problems[] = {
        {"Dominoes12x12", dominoes(12), false, true},
        {"Dominoes14x14", dominoes(14), false, false},
        {"Dominoes20x20", dominoes(20), false, false},
        {"Dominoes8x8Distinct", dominoes(8), true, false},
        {"Dominoes20x20Distinct", dominoes(20), true, false},
        {"LTrominoes12x12", rectangle(12, 12, {l_tromino}), false, true},
        {"LPentominoes15x10", rectangle(15, 10, {l_pentomino}), false, true},
        {"TetrominoesTwice5x8", rectangle(8, 5, tetrominoes_twice), false, true},
        {"Pentominoes3x20", rectangle(20, 3, pentominoes()), false, true},
    };
    for (const Named& n : problems)
        for (solver::Engine engine : {solver::Engine::frontier, solver::Engine::bitboard}) {
            const bool frontier = engine == solver::Engine::frontier;
            if (!frontier && !n.search_too) continue;
            const std::string name = std::string("Frontier/") + n.name + (frontier ? "/Sweep" : "/Search");
            benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
                count(state, n.problem, n.distinct, 1, engine);
            })->Unit(benchmark::kMillisecond)->UseRealTime();
        }
}

// The same count with and without progress reports as the editor asks for
// them, to show what they cost.
void BM_ProgressCost(benchmark::State& state) {
    const solver::Problem problem = with_square_8x8();
    solver::SolveOptions options;
    options.keep_solutions = false;
    options.distinct = true;
    options.threads = 1;
    std::uint64_t reports = 0;
    if (state.range(0)) {
        options.progress_interval = 20000;
        options.on_progress = [&](const solver::Progress&) { ++reports; };
    }
    solver::SolveResult result;
    std::uint64_t nodes = 0;
    for (auto _ : state) {
        result = solver::solve(problem, options);
        nodes += result.nodes;
    }
    report(state, nodes, result, 1);
    state.counters["reports"] = benchmark::Counter(static_cast<double>(reports), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ProgressCost)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The editor's usual request: show one tiling.
void BM_Pentominoes6x10_First(benchmark::State& state) {
    const solver::Problem problem = rectangle(10, 6, pentominoes());
    solver::SolveOptions options;
    options.max_solutions = 1;
    std::uint64_t nodes = 0;
    for (auto _ : state) nodes += solver::solve(problem, options).nodes;
    state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Pentominoes6x10_First)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 200 x 200 board of 8000 L pentominoes has far too many tilings to count:
// the search is stopped after a while, and the peak of memory compared, with
// the engine the solver picks (the sparse board) and with dancing links.
void BM_LargeBoardMemory(benchmark::State& state) {
    const unsigned threads = state.range(0) ? all_cores() : 1;
    const solver::Engine engine = state.range(1) ? solver::Engine::links : solver::Engine::automatic;
    const solver::Problem problem = rectangle(200, 200, {piece(1, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}}, 8000)});
    solver::SolveResult result;
    peak_megabytes_since_reset();
    for (auto _ : state) {
        std::stop_source stop;
        solver::SolveOptions options;
        options.keep_solutions = false;
        options.threads = threads;
        options.engine = engine;
        options.stop = stop.get_token();
        std::jthread timer([&] {
            std::this_thread::sleep_for(std::chrono::seconds(3));
            stop.request_stop();
        });
        result = solver::solve(problem, options);
    }
    report(state, result.nodes, result, result.threads_used);
}

// Every variant of a family counted up to the default cap of 2: holes:4 on
// the full 8 x 8 board with the twelve pentominoes (every class of four
// holes), and without:6 on 6 x 5 (which six of the twelve fill it).
void BM_Variants(benchmark::State& state, const solver::Problem& problem, const char* family) {
    const std::vector<solver::Variant> variants = solver::list_variants(problem, solver::parse_family(family));
    solver::SweepOptions options;
    options.threads = state.range(0) ? all_cores() : 1;
    solver::SweepResult result;
    for (auto _ : state) result = solver::count_variants(problem, variants, options);
    std::size_t unique = 0;
    for (const solver::VariantCount& c : result.counts) unique += !c.capped && c.distinct == 1;
    state.counters["variants"] = static_cast<double>(variants.size());
    state.counters["unique"] = static_cast<double>(unique);
    state.counters["threads"] = result.threads_used;
}

// The fewest pieces of the first distinct tiling that, laid, leave one way to
// place the rest: the search for that tiling and the sweeps of givens:1,
// givens:2, ... up to the first K with a unique set.
void BM_FewestGivens(benchmark::State& state, const solver::Problem& problem) {
    solver::SweepOptions options;
    options.threads = state.range(0) ? all_cores() : 1;
    solver::FewestGivens fewest;
    for (auto _ : state) fewest = solver::fewest_givens(problem, solver::first_tiling(problem), options);
    std::size_t unique = 0;
    for (const solver::VariantCount& c : fewest.sweep.counts) unique += !c.capped && c.distinct == 1;
    state.counters["K"] = fewest.found ? fewest.family.k : 0;
    state.counters["sets"] = static_cast<double>(fewest.variants.size());
    state.counters["unique"] = static_cast<double>(unique);
    state.counters["threads"] = fewest.sweep.threads_used;
}

// `tilewright-solve --version`: loading the program and its libraries, and
// nothing else.
void BM_StartUp(benchmark::State& state) {
    char program[] = TILEWRIGHT_SOLVE;
    char version[] = "--version";
    char* const args[] = {program, version, nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t child = 0;
        int status = 0;
        if (posix_spawn(&child, program, &quiet, nullptr, args, environ) != 0 || waitpid(child, &status, 0) != child ||
            !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("tilewright-solve --version did not run");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
}

}  // namespace

int main(int argc, char** argv) {
    register_counts();
    register_thread_scaling();
    register_frontier_counts();
    benchmark::RegisterBenchmark("BM_StartUp", BM_StartUp)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Variants/without:6/6x5", BM_Variants, rectangle(6, 5, pentominoes()), "without:6")
        ->Arg(0)
        ->Arg(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_Variants/holes:4/8x8", BM_Variants, rectangle(8, 8, pentominoes()), "holes:4")
        ->Arg(0)
        ->Arg(1)
        ->Unit(benchmark::kSecond)
        ->UseRealTime()
        ->Iterations(1);
    for (const auto& [name, problem] : {std::pair{"6x10", rectangle(10, 6, pentominoes())},
                                        std::pair{"8x8_centre_hole", centre_hole_8x8()},
                                        std::pair{"11x6_with_trominoes", pentominoes_and_trominoes_11x6()}})
        benchmark::RegisterBenchmark((std::string("BM_FewestGivens/") + name).c_str(), BM_FewestGivens, problem)
            ->Arg(0)
            ->Arg(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
    // Last, so that the peaks of the others are not its leftovers.
    benchmark::RegisterBenchmark("BM_LargeBoardMemory", BM_LargeBoardMemory)
        ->Args({0, 0})
        ->Args({1, 0})
        ->Args({0, 1})
        ->Args({1, 1})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
