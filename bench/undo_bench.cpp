// What undo costs: the memory of one step for a cell changed, and the time
// to undo a LOAD of the largest puzzle the model holds; and what the piece
// overview costs to repaint when the table holds 1000 of the largest pieces
// (a frame is 16 ms).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <memory>

#include "samples/largest_puzzle.h"
#include "qt/piece_overview.h"

namespace {

namespace fs = std::filesystem;

// The copy of the puzzle every recorded command makes, kept as the window
// keeps one.
Puzzle before;

// A click on a piece cell and one on a board cell, alternately filled and
// cleared: a hundred steps, and what each holds.
void BM_CellStepMemory(benchmark::State& state) {
    std::size_t bytes = 0, steps = 0;
    for (auto _ : state) {
        WindowOps ops;
        Form1 f(&ops);
        f.Form_Load();
        for (int i = 0; i < 100; ++i) {
            const double at = i % 2 == 0 ? 10 : 50;
            f.recorded(before, [&] { f.Picture1_MouseUp(i % 4 < 2 ? left_button : right_button, 0, at, 10); });
            f.recorded(before, [&] { f.Picture2_MouseUp(i % 4 < 2 ? left_button : right_button, 0, at, 10); });
        }
        bytes = f.history.bytes();
        steps = f.history.steps();
    }
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["bytes_per_step"] = static_cast<double>(bytes) / static_cast<double>(steps);
    state.counters["bytes_for_100_steps"] = 100.0 * static_cast<double>(bytes) / static_cast<double>(steps);
}
BENCHMARK(BM_CellStepMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

// The largest page saved in a folder of its own, loaded over a small
// puzzle; each round undoes the load (timed) and redoes it (not).
void BM_UndoLoadOfLargest(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("tilewright_undo_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    {
        WindowOps ops;
        Form1 f(&ops);
        f.Form_Load();
        build_largest_puzzle(f);
        f.Command7_Click();
        f.Text6.set_text("largest");
        f.Command5_Click();
        f.Command8_Click();
        f.Picture2_MouseUp(left_button, 0, 10, 10);
        f.recorded(before, [&] { f.Command6_Click(); });
        if (ops.beeps != 0) state.SkipWithError("the largest page did not load");
        state.counters["load_step_bytes"] = static_cast<double>(f.history.bytes());
        for (auto _ : state) {
            f.recorded(before, [&] { f.undo(); });
            state.PauseTiming();
            f.recorded(before, [&] { f.redo(); });
            state.ResumeTiming();
        }
    }
    fs::current_path(previous);
    fs::remove_all(dir);
}
BENCHMARK(BM_UndoLoadOfLargest)->Unit(benchmark::kMillisecond)->UseRealTime();

// The overview at its size in the window, scrolled to the middle of a table
// of 1000 pieces of 198 cells, repainted whole.
void BM_OverviewRepaint(benchmark::State& state) {
    WindowOps ops;
    Form1 f(&ops);
    f.Form_Load();
    build_largest_puzzle(f);
    f.Command7_Click();
    PieceOverview overview(f, nullptr);
    overview.resize(188, 250);
    overview.refresh();
    overview.verticalScrollBar()->setValue(overview.verticalScrollBar()->maximum() / 2);
    QImage image(overview.viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        overview.viewport()->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_OverviewRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
