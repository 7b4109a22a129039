// Wall times of the long commands in the real window on the largest puzzle,
// through the widgets a user clicks: "File prevew", SAVE and LOAD, each up
// to the moment the window has repainted, and how the page panel scrolls
// afterwards. Prints times, checks nothing; each command should stay well
// under a second.

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "samples/largest_puzzle.h"
#include "qt/main_window.h"

namespace {

namespace fs = std::filesystem;

constexpr int Rounds = 3;

// Lets the window handle what the last step left pending, its repaints
// included.
void settle() {
    QApplication::processEvents();
    QApplication::processEvents();
}

template <typename Step>
double ms_of(Step&& step) {
    QElapsedTimer timer;
    timer.start();
    step();
    settle();
    return timer.nsecsElapsed() / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double peak_resident_mb() {
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

struct Timings {
    const char* what;
    double target_ms;
    std::vector<double> runs;
};

class Timing {
public:
    Timing() : panel_(window_.findChild<QPlainTextEdit*>("Text1")) {
        window_.show();
        QApplication::setActiveWindow(&window_);
        if (!QTest::qWaitForWindowExposed(&window_)) std::printf("warning: window not exposed\n");
        std::printf("peak resident with the window shown: %.1f MB\n", peak_resident_mb());
        build_largest_puzzle(window_.form());
        click("Command7");
        QTest::keyClicks(window_.findChild<QWidget*>("Text6"), "largest");
        settle();
    }

    void round() {
        preview_.runs.push_back(ms_of([&] { click("Command2"); }));
        page_ = window_.form().Text1.text().size();
        scroll_.runs.push_back(ms_of([&] { scroll_to_end_and_back(); }));
        paging_.runs.push_back(ms_of([&] { page_through(); }));
        slowest_step_.runs.push_back(slowest_step_ms_);
        save_.runs.push_back(ms_of([&] { click("Command5"); }));
        load_.runs.push_back(ms_of([&] { click("Command6"); }));
    }

    void report() {
        std::printf("page in the panel: %zu bytes, %d lines of text\n", page_,
                    panel_->document()->blockCount());
        for (const Timings* t : {&preview_, &scroll_, &paging_, &slowest_step_, &save_, &load_}) {
            std::printf("window %s:", t->what);
            for (double ms : t->runs) std::printf(" %.1f", ms);
            std::printf(" ms; median %.1f ms", median(t->runs));
            if (t->target_ms > 0) std::printf(" (target under %g ms)", t->target_ms);
            std::printf("\n");
        }
        if (window_.form().ops().beeps != 0 || window_.form().Text6.text() != "largest")
            std::printf("warning: a command failed (beep or file error)\n");
    }

private:
    void click(const char* name) {
        QTest::mouseClick(window_.findChild<QPushButton*>(name), Qt::LeftButton);
    }

    void scroll_to_end_and_back() {
        QScrollBar* bar = panel_->verticalScrollBar();
        bar->setValue(bar->maximum());
        settle();
        bar->setValue(0);
    }

    // A page down at a time from the top over the head of the page, the long
    // holes line and the first pieces, repainting after every step as a
    // user paging through would see it.
    void page_through() {
        QScrollBar* bar = panel_->verticalScrollBar();
        bar->setValue(0);
        settle();
        slowest_step_ms_ = 0;
        for (int step = 0; step < page_steps && bar->value() < bar->maximum(); ++step) {
            slowest_step_ms_ = std::max(slowest_step_ms_, ms_of([&] {
                bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            }));
        }
        bar->setValue(0);
    }

    static constexpr int page_steps = 200;

    MainWindow window_;
    QPlainTextEdit* panel_;
    std::size_t page_ = 0;
    double slowest_step_ms_ = 0;
    Timings preview_{"File prevew", 1000, {}};
    Timings scroll_{"panel scrolled to the end and back", 0, {}};
    Timings paging_{"panel paged down 200 times", 0, {}};
    Timings slowest_step_{"slowest page step", 0, {}};
    Timings save_{"SAVE", 1000, {}};
    Timings load_{"LOAD", 1000, {}};
};

fs::path make_folder() {
    std::random_device rd;
    fs::path dir = fs::temp_directory_path() /
                   ("tilewright-window-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir);
    return dir;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const fs::path previous = fs::current_path();
    const fs::path folder = make_folder();
    fs::current_path(folder);
    std::printf("peak resident before the window: %.1f MB\n", peak_resident_mb());
    {
        Timing timing;
        for (int i = 0; i < Rounds; ++i) timing.round();
        timing.report();
    }
    std::printf("peak resident with the largest puzzle: %.1f MB\n", peak_resident_mb());
    fs::current_path(previous);
    std::error_code ec;
    fs::remove_all(folder, ec);
    return 0;
}
