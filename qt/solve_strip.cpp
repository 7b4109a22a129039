#include "qt/solve_strip.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "solver/from_puzzle.h"
#include "form1/layout.h"
#include "qt/background_search.h"
#include "qt/solution_overlay.h"
#include "qt/text_convert.h"

namespace {

// Tilings kept for Next solution: as many as fit a memory budget, at about
// what one costs (its placements, each a small vector of cells), so that a
// large puzzle keeps fewer; the rest are only counted.
constexpr std::size_t Kept_Bytes = std::size_t{32} << 20;
constexpr std::size_t Most_Kept = 10'000;
constexpr std::size_t Allocation_Overhead = 16;

std::size_t tilings_to_keep(const solver::Problem& problem) {
    std::size_t placements = 0;
    for (const solver::Piece& piece : problem.pieces)
        if (piece.present()) placements += static_cast<std::size_t>(piece.copies);
    const std::size_t cells = static_cast<std::size_t>(problem.board.open_count());
    const std::size_t bytes = sizeof(solver::Solution) +
                              placements * (sizeof(solver::Placement) + Allocation_Overhead) +
                              cells * sizeof(solver::Cell);
    return std::clamp<std::size_t>(Kept_Bytes / bytes, 1, Most_Kept);
}

}  // namespace

SolveStrip::SolveStrip(QWidget& parent, StripHost& host, QWidget& board)
    : QWidget(&parent), host_(host) {
    setObjectName("SolveStrip");
    setGeometry(0, Window_Height, Window_Width, Height);
    solve_ = new QPushButton("SOLVE", this);
    solve_->setObjectName("SolveButton");
    solve_->setToolTip("Search for tilings of the board; press again to stop");
    solve_->setGeometry(2, 3, 73, 25);
    next_ = new QPushButton("Next solution", this);
    next_->setObjectName("NextSolutionButton");
    next_->setGeometry(79, 3, 97, 25);
    next_->setEnabled(false);
    status_ = new QLabel(this);
    status_->setObjectName("SolveStatus");
    status_->setTextFormat(Qt::PlainText);
    status_->setGeometry(184, 3, Window_Width - 188, 25);
    overlay_ = new SolutionOverlay(&board);

    QObject::connect(solve_, &QPushButton::clicked, this, [this] { solve_clicked(); });
    QObject::connect(next_, &QPushButton::clicked, this, [this] { next_clicked(); });
}

SolveStrip::~SolveStrip() = default;

void SolveStrip::clear() {
    if (search_) {
        search_->cancel();
        stopping_.push_back(std::move(search_));
    }
    std::erase_if(stopping_, [](const auto& s) { return s->done(); });
    ++generation_;
    kept_.clear();
    shown_ = 0;
    found_ = 0;
    finished_ = false;
    error_.clear();
    overlay_->hide();
    next_->setEnabled(false);
    status_->clear();
}

void SolveStrip::solve_clicked() {
    // A command that pauses for events must not meet a search started from
    // a half-changed puzzle.
    if (host_.command_running()) return;
    if (search_ && !finished_) {
        search_->cancel();  // its last news says so
        return;
    }
    // The tiling goes on the board, which the text panel would hide.
    host_.hide_panel();
    clear();
    start();
}

void SolveStrip::next_clicked() {
    if (host_.command_running() || kept_.size() < 2) return;
    show((shown_ + 1) % kept_.size());
    show_status();
}

void SolveStrip::start() {
    const Puzzle& puzzle = host_.puzzle();
    solver::Problem problem = solver::from_puzzle(puzzle);
    board_width_ = problem.board.width;
    board_height_ = problem.board.height;
    side_ = puzzle.Lato_Shape;
    error_ = solver::problem_error(problem);
    if (!error_.empty()) {
        finished_ = true;
        outcome_ = solver::Status::invalid;
        show_status();
        return;
    }
    const std::size_t keep = tilings_to_keep(problem);
    const std::uint64_t generation = generation_;
    // The worker only posts: the news is taken on this thread.
    search_ = std::make_unique<BackgroundSearch>(std::move(problem), keep, [this, generation] {
        QMetaObject::invokeMethod(this, [this, generation] { take_news(generation); },
                                  Qt::QueuedConnection);
    });
    show_status();
}

void SolveStrip::take_news(std::uint64_t generation) {
    if (generation != generation_ || !search_) return;
    BackgroundSearch::News news = search_->take();
    const bool first = kept_.empty();
    for (solver::Solution& s : news.solutions) kept_.push_back(std::move(s));
    found_ = news.found;
    if (news.finished) {
        finished_ = true;
        outcome_ = news.status;
        error_ = news.error;
    }
    if (first && !kept_.empty()) show(0);
    next_->setEnabled(kept_.size() > 1);
    show_status();
}

void SolveStrip::show(std::size_t index) {
    shown_ = index;
    overlay_->show_solution(kept_[index], board_width_, board_height_, side_);
}

void SolveStrip::show_status() {
    const std::size_t solution = shown_ + 1;
    QString text;
    if (!error_.empty()) {
        text = to_qt(error_);
    } else if (!finished_) {
        text = kept_.empty() ? QString("Solving… %1 found").arg(found_)
                             : QString("Solution %1 (solving… %2 found)").arg(solution).arg(found_);
    } else if (outcome_ == solver::Status::cancelled) {
        text = QString("Cancelled: %1 found").arg(found_);
        if (!kept_.empty()) text += QString(" (showing %1)").arg(solution);
    } else if (found_ == 0) {
        text = "No solution";
    } else {
        text = QString("Solution %1 of %2").arg(solution).arg(found_);
        if (kept_.size() < found_) text += QString(" (the first %1 kept)").arg(kept_.size());
    }
    status_->setText(text);
}
