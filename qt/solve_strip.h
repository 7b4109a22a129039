#pragma once
// The strip below the window's designed area: "SOLVE", "Next solution" and a
// status line. SOLVE searches the puzzle as it stands on worker threads and
// paints the first tiling over the board; Next solution steps through the
// tilings found. The editor's own commands all end the view first (the
// window calls clear()), so a tiling is never shown over a changed puzzle.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qt/strip_host.h"
#include "solver/solve.h"

class BackgroundSearch;
class QLabel;
class QPushButton;
class SolutionOverlay;

class SolveStrip : public QWidget {
public:
    // Pixels the window grows by, below everything else.
    static constexpr int Height = 30;
    // `board` is the board canvas the tilings are painted over.
    SolveStrip(QWidget& parent, StripHost& host, QWidget& board);
    // Stops every search and waits for its workers.
    ~SolveStrip() override;

    // Ends the view and any search: the board shows as the editor drew it.
    void clear();

private:
    void solve_clicked();
    void next_clicked();
    void start();
    void take_news(std::uint64_t generation);
    void show(std::size_t index);
    void show_status();

    StripHost& host_;
    QPushButton* solve_ = nullptr;
    QPushButton* next_ = nullptr;
    QLabel* status_ = nullptr;
    SolutionOverlay* overlay_ = nullptr;

    std::unique_ptr<BackgroundSearch> search_;
    // Cancelled searches whose workers have not ended yet: the window does
    // not wait for them.
    std::vector<std::unique_ptr<BackgroundSearch>> stopping_;
    // Tells the news of the current search from that of one cancelled.
    std::uint64_t generation_ = 0;

    // The view: the board as it was when SOLVE was pressed, and the tilings.
    int board_width_ = 0, board_height_ = 0;
    double side_ = 0;
    std::vector<solver::Solution> kept_;
    std::size_t shown_ = 0;  // meaningful when kept_ is not empty
    std::uint64_t found_ = 0;
    bool finished_ = false;
    solver::Status outcome_ = solver::Status::invalid;
    std::string error_;
};
