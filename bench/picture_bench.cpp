// What pictures cost at the largest sheet tilewright-solve draws: 100
// tilings of a 200 x 200 board, each 20000 dominoes, as SVG and as PNG. The
// peak memory of the process is reported beside the time: the writers draw
// a row of the sheet at a time, so it stays far below the size of the file.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>

#include "render/picture_file.h"

namespace {

constexpr int Side = 200, Tilings = 100;

// Dominoes lying across, each row of them shifted by the tiling's number so
// that no two tilings are alike; the odd cell at a row's ends stands up.
solver::Solution dominoes(int shift) {
    solver::Solution s;
    for (int y = 0; y < Side; y += 2) {
        const int offset = (shift + y / 2) % 2;
        if (offset) s.placements.push_back({1, 1, {{0, y}, {0, y + 1}}});
        for (int x = offset; x + 1 < Side; x += 2) {
            s.placements.push_back({1, 0, {{x, y}, {x + 1, y}}});
            s.placements.push_back({1, 0, {{x, y + 1}, {x + 1, y + 1}}});
        }
        if (offset) s.placements.push_back({1, 1, {{Side - 1, y}, {Side - 1, y + 1}}});
    }
    return s;
}

render::Scene sheet() {
    solver::Board board = solver::Board::rectangle(Side, Side);
    const render::Holes holes = render::holes_of(board, nullptr);
    return render::sheet_scene(Tilings, holes, [holes](std::size_t i) {
        return render::tiling_panel(dominoes(static_cast<int>(i)), holes, {});
    });
}

void write(benchmark::State& state, const char* name) {
    const render::Scene scene = sheet();
    for (auto _ : state) {
        const std::string error = render::write_picture(name, scene);
        if (!error.empty()) state.SkipWithError(error.c_str());
    }
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024;
    state.counters["file_MiB"] = static_cast<double>(std::filesystem::file_size(name)) / (1 << 20);
    std::filesystem::remove(name);
}

void BM_SheetSvg(benchmark::State& state) { write(state, "picture_bench.svg"); }
void BM_SheetPng(benchmark::State& state) { write(state, "picture_bench.png"); }
BENCHMARK(BM_SheetSvg)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_SheetPng)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
