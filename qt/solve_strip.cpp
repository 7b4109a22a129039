/*
 * Runs a search for tilings in the background and lets the user browse what it has found.
 * solve_clicked calls clear and then start, which turns the puzzle into a problem and hands it to
 * a BackgroundSearch; its news is queued back to take_news, which fills store_ and the counts.
 * go_to and step move shown_, show_tiling draws that tiling on the overlay, and show_state
 * rewrites the controls from the fields. generation_ ties news to its search, so clear must run
 * before each start.
 */
#include "qt/solve_strip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <algorithm>
#include <climits>
#include <cmath>
#include <thread>

#include "form1/layout.h"
#include "qt/background_search.h"
#include "qt/solution_overlay.h"
#include "qt/text_convert.h"
#include "solver/from_puzzle.h"

namespace {

// Memory for the tilings kept for browsing. At four bytes a placement, the
// 12 pentominoes keep five million tilings in it; past it they are counted.
constexpr std::size_t kept_bytes = std::size_t{256} << 20;

// The three rows span 3 to 28, 30 to 55 and 55 to 80 within the strip, so Height has to be at
// least 80 for the last row to show whole.
constexpr int row_height = 25;
constexpr int top_row = 3, bottom_row = 30, picture_row = 55;

}  // namespace

SolveStrip::SolveStrip(QWidget& parent, StripHost& host, QWidget& board,
                       const std::vector<QWidget*>& key_sources)
    : QWidget(&parent), host_(host) {
    setObjectName("SolveStrip");
    setGeometry(0, window_height, window_width, Height);
    // Must come before the loop, which finds only children that already exist, and before
    // show_state, which writes to them. The loop passes over the export menu because a menu is a
    // window of its own.
    build_widgets();
    // The designed window's Tab cycle runs from Text6 round to Picture1:
    // the strip's controls take the focus only by a click, and F5 reaches
    // SOLVE / Stop from the keyboard.
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->isWindow() && (w->focusPolicy() & Qt::TabFocus)) w->setFocusPolicy(Qt::ClickFocus);
    auto* solve_key = new QShortcut(QKeySequence(Qt::Key_F5), &parent);
    solve_key->setContext(Qt::WindowShortcut);
    QObject::connect(solve_key, &QShortcut::activated, this, [this] { solve_clicked(); });
    // A child of the board, not of the strip, so it lies over the canvas. clear and show_tiling
    // use it without a test, so it has to exist before any search can start.
    overlay_ = new SolutionOverlay(&board);
    // The strip's own keys, and the same while a canvas has the focus; the
    // designed controls keep theirs, and the number field its Home and End.
    add_keys(*this, Qt::WidgetWithChildrenShortcut);
    // WidgetShortcut answers only while the canvas itself has the focus, so these keys stay free
    // for the other controls of the window.
    for (QWidget* source : key_sources) add_keys(*source, Qt::WidgetShortcut);
    show_state();
}

// Defaulted here, where the headers above make BackgroundSearch a complete type, which deleting
// one through search_ requires.
SolveStrip::~SolveStrip() = default;

void SolveStrip::build_widgets() {
    auto button = [this](const char* caption, const char* name, int left, int width) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setGeometry(left, top_row, width, row_height);
        return b;
    };
    solve_ = button("SOLVE", "SolveButton", 2, 64);
    solve_->setToolTip("Search for tilings of the board; press again to stop (F5)");
    first_ = button("First", "FirstSolutionButton", 72, 40);
    previous_ = button("Previous", "PreviousSolutionButton", 114, 58);
    number_ = new QLineEdit(this);
    number_->setObjectName("SolutionNumber");
    number_->setGeometry(174, top_row, 48, row_height);
    number_->setAlignment(Qt::AlignCenter);
    // returnPressed is emitted only for text the validator accepts, so an empty field or a 0 does
    // not reach the handler below.
    number_->setValidator(new QIntValidator(1, INT_MAX, number_));
    number_->setToolTip("Type a solution's number and press Enter");
    next_ = button("Next", "NextSolutionButton", 224, 40);
    last_ = button("Last", "LastSolutionButton", 266, 40);
    export_ = button("Export", "ExportButton", 312, 56);
    auto* menu = new QMenu(export_);
    export_tiling_ = menu->addAction("This tiling as SVG or PNG…");
    export_tiling_->setObjectName("ExportTiling");
    export_sheet_ = menu->addAction("A sheet of distinct tilings…");
    export_sheet_->setObjectName("ExportSheet");
    QAction* card = menu->addAction("Puzzle card…");
    card->setObjectName("ExportCard");
    export_booklet_ = menu->addAction("Booklet (PDF)…");
    export_booklet_->setObjectName("ExportBooklet");
    QAction* playable = menu->addAction("Playable page…");
    playable->setObjectName("ExportPlayable");
    export_->setMenu(menu);

    every_ = new QCheckBox("Every turn and mirror", this);
    every_->setObjectName("EveryTilingBox");
    every_->setToolTip("Step through every tiling, not one of each class of symmetric tilings");
    every_->setGeometry(374, top_row, 134, row_height);
    count_only_ = new QCheckBox("Count only", this);
    count_only_->setObjectName("CountOnlyBox");
    count_only_->setToolTip("Count the tilings without keeping them, for puzzles with millions");
    count_only_->setGeometry(512, top_row, 96, row_height);
    by_piece_ = new QCheckBox("Colour by piece", this);
    by_piece_->setObjectName("ColourByPieceBox");
    by_piece_->setToolTip("Give each piece the colour of its row, the same in every tiling");
    by_piece_->setChecked(true);
    by_piece_->setGeometry(4, picture_row, 118, row_height);
    letters_ = new QCheckBox("Letters", this);
    letters_->setObjectName("LettersBox");
    letters_->setToolTip("Draw each piece's letter on it");
    letters_->setGeometry(126, picture_row, 70, row_height);
    auto* names_label = new QLabel("Names", this);
    names_label->setObjectName("NamesLabel");
    names_label->setGeometry(308, picture_row, 38, row_height);
    names_ = new QComboBox(this);
    names_->setObjectName("NamesBox");
    names_->addItems({"By row", "By shape"});
    names_->setToolTip("Call each piece by its row letter, or the pentominoes and tetrominoes by their usual "
                       "letters (F I L N P T U V W X Y Z, I O T S L)");
    names_->setGeometry(348, picture_row + 1, 84, row_height - 2);
    names_label->setBuddy(names_);

    status_ = new QLabel(this);
    status_->setObjectName("SolveStatus");
    status_->setTextFormat(Qt::PlainText);
    // Two lines where a reason why there is no tiling needs them.
    status_->setWordWrap(true);
    status_->setGeometry(4, bottom_row, 420, row_height);
    auto* threads_label = new QLabel("Threads", this);
    threads_label->setObjectName("ThreadsLabel");
    threads_label->setGeometry(210, picture_row, 42, row_height);
    threads_ = new QSpinBox(this);
    threads_->setObjectName("ThreadsBox");
    threads_->setGeometry(254, picture_row + 1, 44, row_height - 2);
    // hardware_concurrency may return 0 when the number is unknown; the max keeps the range at 1
    // or more.
    threads_->setRange(1, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    threads_->setValue(threads_->maximum());
    threads_->setToolTip("Cores the search takes; fewer leave the machine free for other work");
    threads_label->setBuddy(threads_);
    bar_ = new QProgressBar(this);
    bar_->setObjectName("SolveProgress");
    bar_->setGeometry(428, bottom_row + 4, 90, row_height - 8);
    bar_->setRange(0, 1000);
    bar_->setTextVisible(false);
    time_left_ = new QLabel(this);
    time_left_->setObjectName("SolveTimeLeft");
    time_left_->setTextFormat(Qt::PlainText);
    time_left_->setGeometry(522, bottom_row, 86, row_height);

    // Connected only now that the widgets are made and filled: setChecked and addItems above
    // already emit their signals, and names_changed would then call the host and read the puzzle
    // in the middle of construction.
    QObject::connect(solve_, &QPushButton::clicked, this, [this] { solve_clicked(); });
    QObject::connect(first_, &QPushButton::clicked, this, [this] { go_to(0); });
    QObject::connect(previous_, &QPushButton::clicked, this, [this] { step(-1); });
    QObject::connect(next_, &QPushButton::clicked, this, [this] { step(1); });
    // With no tilings steps() - 1 wraps round to the largest 64-bit number, which go_to turns away
    // because it is not below steps(). The End key relies on the same check.
    QObject::connect(last_, &QPushButton::clicked, this, [this] { go_to(steps() - 1); });
    QObject::connect(number_, &QLineEdit::returnPressed, this, [this] {
        // The user counts from 1 and shown_ from 0. A number past the end goes to the last tiling:
        // 900 typed with 340 steps becomes 339. Text that cannot be converted gives 0 and is
        // ignored.
        const std::uint64_t n = number_->text().toULongLong();
        if (n >= 1) go_to(std::min(n, steps()) - 1);
    });
    QObject::connect(every_, &QCheckBox::toggled, this, [this](bool on) { every_toggled(on); });
    QObject::connect(by_piece_, &QCheckBox::toggled, this, [this] { colouring_changed(); });
    QObject::connect(letters_, &QCheckBox::toggled, this, [this] { colouring_changed(); });
    QObject::connect(export_tiling_, &QAction::triggered, this, [this] { export_tiling(); });
    QObject::connect(export_sheet_, &QAction::triggered, this, [this] { export_sheet(); });
    QObject::connect(card, &QAction::triggered, this, [this] { export_card(); });
    QObject::connect(export_booklet_, &QAction::triggered, this, [this] { export_booklet(); });
    QObject::connect(names_, &QComboBox::currentIndexChanged, this, [this] { names_changed(); });
    QObject::connect(playable, &QAction::triggered, this, [this] { export_playable_page(); });
}

// Makes a separate set of four shortcuts owned by source, so it is called once per widget. The
// handlers go through step and go_to, which check the range, so the keys need no switching off
// when there is nothing to browse.
void SolveStrip::add_keys(QWidget& source, Qt::ShortcutContext context) {
    const std::pair<Qt::Key, std::function<void()>> keys[] = {
        {Qt::Key_PageDown, [this] { step(1); }},
        {Qt::Key_PageUp, [this] { step(-1); }},
        {Qt::Key_Home, [this] { go_to(0); }},
        {Qt::Key_End, [this] { go_to(steps() - 1); }},
    };
    for (const auto& [key, action] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), &source);
        shortcut->setContext(context);
        QObject::connect(shortcut, &QShortcut::activated, this, action);
    }
}

unsigned SolveStrip::threads() const { return static_cast<unsigned>(threads_->value()); }

void SolveStrip::clear() {
    // A cancelled search may still be winding down, so it moves to stopping_ instead of being
    // destroyed here. Those that have finished are dropped the next time clear runs.
    if (search_) {
        search_->cancel();
        stopping_.push_back(std::move(search_));
    }
    std::erase_if(stopping_, [](const auto& s) { return s->done(); });
    // News already queued by the old search carries the old number. If it was posted under 4 and
    // arrives under 5, take_news drops it; without this it would be taken as a sign from the new
    // search.
    ++generation_;
    store_.reset();
    symmetries_.reset();
    decoder_.reset();
    shown_ = 0;
    distinct_ = all_ = {};
    memory_short_ = false;
    running_ = false;
    fraction_done_ = 0;
    error_.clear();
    why_not_ = {};
    threads_used_ = 0;
    export_note_.clear();
    overlay_->hide();
    show_state();
}

void SolveStrip::solve_clicked() {
    // A command that pauses for events must not meet a search started from
    // a half-changed puzzle.
    if (host_.command_running()) return;
    // Only a request: running_ stays true until news marked finished arrives. The generation is
    // unchanged, so the tilings found so far remain on view.
    if (running_) {
        search_->cancel();  // its last news says so
        return;
    }
    // The tiling goes on the board, which the text panel would hide.
    host_.hide_panel();
    clear();
    start();
}

void SolveStrip::start() {
    const Puzzle& puzzle = host_.editor().P;
    // Board size, cell side and shape names are noted at the start, because the overlay must go on
    // drawing the puzzle that was searched even when the editor's puzzle changes afterwards.
    solver::Problem problem = solver::from_puzzle(puzzle);
    board_width_ = problem.board.width;
    board_height_ = problem.board.height;
    side_ = puzzle.Lato_Shape;
    holes_ = render::holes_of(problem.board, &puzzle.Griglia_Shape);
    shape_names_ = solver::shape_names(problem);
    outcome_ = solver::Status::invalid;
    // A problem with an error is not searched. store_ and symmetries_ stay null from clear,
    // steps() is 0, and status_text shows the error ahead of anything else.
    error_ = solver::problem_error(problem);
    if (!error_.empty()) {
        show_state();
        return;
    }
    symmetries_ = std::make_unique<TilingSymmetries>(problem);
    // The number of placements in one tiling, which sets how much room each takes in the store:
    // present pieces with 3 copies and 1 copy make 4.
    std::size_t placements = 0;
    for (const solver::Piece& piece : problem.pieces)
        if (piece.present()) placements += static_cast<std::size_t>(piece.copies);
    store_ = std::make_unique<TilingStore>(placements, kept_bytes);
    // Remembered for this search, since the box can be changed again once the search is over while
    // status_text still has to describe the result. Counting keeps 0 tilings, so there is nothing
    // to browse.
    counting_ = count_only_->isChecked();
    const std::size_t keep = counting_ ? 0 : store_->capacity();
    // Captured by value, so each piece of news names the search it came from. The problem is moved
    // into the search below, so whatever else needs it must read it before that.
    const std::uint64_t generation = generation_;
    // The worker only posts: the news is taken on this thread.
    search_ = std::make_unique<BackgroundSearch>(std::move(problem), keep, threads(), [this, generation] {
        QMetaObject::invokeMethod(this, [this, generation] { take_news(generation); },
                                  Qt::QueuedConnection);
    });
    // Setting this after the search has begun is in time: queued news runs from this thread's
    // event loop, so none can be taken before start returns.
    running_ = true;
    since_start_.start();
    estimate_ = {};
    show_state();
}

void SolveStrip::take_news(std::uint64_t generation) {
    if (generation != generation_ || !search_) return;
    BackgroundSearch::News news = search_->take();
    // Read before the new tilings go in, so the first to arrive is shown by itself and later news
    // leaves the user's place alone.
    const bool first = store_->kept() == 0;
    // The tilings come as one flat array, all of the same length. With 36 numbers and 3 class
    // sizes the stride is 12, and tiling 1 is numbers 12 to 23. News without tilings would divide
    // by zero, hence the test.
    const std::size_t stride = news.class_sizes.empty() ? 0 : news.tilings.size() / news.class_sizes.size();
    try {
        for (std::size_t k = 0; k < news.class_sizes.size() && !memory_short_; ++k)
            store_->add(std::span<const std::uint32_t>(news.tilings).subspan(k * stride, stride),
                        news.class_sizes[k]);
    } catch (const std::bad_alloc&) {
        memory_short_ = true;  // the tilings kept stay; the rest are counted
        search_->keep_no_more();
    }
    memory_short_ = memory_short_ || news.memory_short;
    // Stored before show_tiling is reached below, which needs it to turn the kept numbers into a
    // tiling.
    if (news.decoder) decoder_ = std::move(news.decoder);
    distinct_ = news.distinct;
    all_ = news.all;
    fraction_done_ = news.fraction_done;
    // The timer counts milliseconds, while the estimate is fed seconds here and again in
    // time_left.
    estimate_.seen(since_start_.elapsed() / 1000.0, fraction_done_);
    if (news.finished) {
        running_ = false;
        outcome_ = news.status;
        error_ = news.error;
        why_not_ = std::move(news.why_not);
        threads_used_ = news.threads;
        if (!why_not_.cells.empty())
            overlay_->show_panel(render::why_not_panel(why_not_.cells, board_width_, board_height_), side_);
    }
    if (first && store_->kept() > 0) show_tiling();
    show_state();
}

// shown_ counts classes when the box is off and single images when it is on, so it has to be
// converted. With classes of 8, 4 and 8 images, class 1 begins at image 8; switching on takes 1 to
// 8, and switching off from image 10 goes back to class 1.
void SolveStrip::every_toggled(bool every) {
    if (!store_ || store_->kept() == 0) return;
    // The class on view stays on view.
    shown_ = every ? store_->first_image(static_cast<std::size_t>(shown_))
                   : store_->image_at(shown_).first;
    show_tiling();
    show_state();
}

// How many positions shown_ can take. Only kept tilings count, so this may be far below distinct_
// or all_ once the store is full.
std::uint64_t SolveStrip::steps() const {
    if (!store_) return 0;
    return every_->isChecked() ? store_->kept_all() : store_->kept();
}

// Takes a position from 0 and ignores one out of range. The note is cleared before show_tiling,
// because drawing may set a new one about clashing names, which show_state then displays.
void SolveStrip::go_to(std::uint64_t n) {
    if (host_.command_running() || n >= steps()) return;
    shown_ = n;
    export_note_.clear();
    show_tiling();
    show_state();
}

void SolveStrip::step(int by) {
    const std::uint64_t count = steps();
    if (count < 2) return;
    // Wraps at both ends: with 5 steps, 4 goes on to 5 % 5 = 0, and 0 goes back to (0 + 4) % 5 =
    // 4. Adding count before taking 1 away keeps the unsigned sum from running below zero.
    go_to(by > 0 ? (shown_ + 1) % count : (shown_ + count - 1) % count);
}

std::optional<solver::Solution> SolveStrip::tiling_shown() const {
    if (steps() == 0) return std::nullopt;
    return tiling_on_view();
}

// Needs at least one kept tiling and a decoder; the callers check steps() or kept() first. With
// the box on, image_at splits the position into a class and an image within it, and the orbit of
// the class's one stored tiling supplies that image.
solver::Solution SolveStrip::tiling_on_view() const {
    if (!every_->isChecked()) return (*decoder_)(store_->options(static_cast<std::size_t>(shown_)));
    const auto [index, image] = store_->image_at(shown_);
    return symmetries_->orbit((*decoder_)(store_->options(index)))[image];
}

render::Colouring SolveStrip::colouring() const { return {by_piece_->isChecked(), letters_->isChecked()}; }

void SolveStrip::colouring_changed() {
    if (steps() > 0) show_tiling();
}

// Returns empty names for row letters. It also has a side effect: a clash is written to
// export_note_, which show_state puts in place of the status, so call it before show_state.
PieceNames SolveStrip::piece_names(const solver::ShapeNames& shapes) {
    if (names_->currentIndex() == 0) return {};
    if (!shapes.clash.empty()) {
        QString note = to_qt(shapes.clash);
        note[0] = note[0].toUpper();
        export_note_ = note;
    }
    return shapes.names;
}

void SolveStrip::names_changed() {
    export_note_.clear();
    // Tells the host, so that the names can follow in other places than this strip. The check
    // after it reads the puzzle as it is now, whereas the tiling on view is redrawn with the names
    // noted when its search started.
    host_.names_chosen(names_->currentIndex() == 1);
    // Says at once when the puzzle's pieces keep their row letters.
    piece_names(solver::shape_names(solver::from_puzzle(host_.editor().P)));
    if (steps() > 0) show_tiling();
    show_state();
}

void SolveStrip::show_tiling() {
    overlay_->show_panel(render::tiling_panel(tiling_on_view(), holes_, colouring()), side_,
                         piece_names(shape_names_));
    // Only here, so that news of a running search never changes a number
    // being typed.
    number_->setText(QString::number(shown_ + 1));
}

// Derives every control from the fields and changes none of them, so it can be called at any time,
// even before the first search, when store_ is null.
void SolveStrip::show_state() {
    const std::uint64_t count = steps();
    solve_->setText(running_ ? "Stop" : "SOLVE");
    for (QPushButton* b : {first_, previous_, next_, last_}) b->setEnabled(count > 1);
    number_->setEnabled(count > 1);
    if (count == 0) number_->clear();
    export_tiling_->setEnabled(count > 0);
    export_sheet_->setEnabled(count > 0);
    export_booklet_->setEnabled(count > 0);
    // Both are read when a search starts, so changing them during one would have no effect on it.
    count_only_->setEnabled(!running_);
    threads_->setEnabled(!running_);
    // A note hides the status until go_to, names_changed or clear empties it.
    QString status = export_note_.isEmpty() ? status_text() : export_note_;
    if (memory_short_ && store_ && export_note_.isEmpty())
        status += QString("; out of memory, %1 kept").arg(store_->kept());
    status_->setText(status);
    // The solver takes fewer threads than asked where memory or the puzzle
    // has no use for more.
    status_->setToolTip(threads_used_ == 0   ? QString()
                        : threads_used_ == 1 ? QString("Searched on 1 thread")
                                             : QString("Searched on %1 threads").arg(threads_used_));
    bar_->setVisible(running_);
    time_left_->setVisible(running_);
    if (running_) {
        // Until the search knows its share, the bar only says it is busy.
        if (fraction_done_ > 0) {
            // Set again each time because the busy display below leaves the range at 0 to 0, which
            // is how a QProgressBar shows work of unknown length. A fraction of 0.3456 then gives
            // 346.
            bar_->setRange(0, 1000);
            bar_->setValue(static_cast<int>(std::lround(fraction_done_ * 1000)));
        } else {
            bar_->setRange(0, 0);
        }
        time_left_->setText(time_left());
    }
}

QString SolveStrip::time_left() const {
    return to_qt(time_left_label(estimate_, since_start_.elapsed() / 1000.0));
}

// The order of the tests matters: an error comes first, then no search at all, a running one, a
// stopped one, and only then the results of a complete search.
QString SolveStrip::status_text() const {
    if (!error_.empty()) return to_qt(error_);
    if (!symmetries_) return {};
    // The count includes the identity, so 1 means the board has no symmetry and the two totals
    // need not both be shown.
    const bool symmetric = symmetries_->count() > 1;
    const QString distinct = to_qt(distinct_.str()), all = to_qt(all_.str());
    const QString counts = symmetric ? QString("%1 distinct (%2 with turns and mirrors)").arg(distinct).arg(all)
                                     : QString("%1 (no symmetry: every tiling is distinct)").arg(distinct);
    if (running_) {
        if (counting_) return "Counting… " + counts;
        if (steps() == 0) return "Solving…";
        QString text = QString("Solution %1 of %2 so far").arg(shown_ + 1).arg(counts);
        // Once the store is full the count runs on past what can be shown.
        if (store_->kept() >= store_->capacity()) text += QString(", the first %1 kept").arg(store_->kept());
        return text;
    }
    // Tested before the zero count below, because a search stopped early with nothing found has
    // not shown that there is no solution.
    if (outcome_ == solver::Status::cancelled) {
        QString text = "Stopped: " + counts + " found";
        if (steps() > 0) text += QString(", showing %1").arg(shown_ + 1);
        return text;
    }
    if (distinct_ == 0) return why_not_.reason.empty() ? QString("No solution") : to_qt(why_not_.reason);
    if (counting_) return distinct_ == 1 ? "Counted: unique solution" : "Counted: " + counts;

    QString text;
    if (distinct_ == 1) {
        text = symmetric ? QString("Unique solution (%1 with turns and mirrors)").arg(all)
                         : QString("Unique solution");
        if (every_->isChecked() && symmetric)
            text = QString("Solution %1 of %2 with turns and mirrors: unique solution").arg(shown_ + 1).arg(all);
    } else if (every_->isChecked() && symmetric) {
        text = QString("Solution %1 of %2 with turns and mirrors (%3 distinct)").arg(shown_ + 1).arg(all).arg(distinct);
    } else {
        text = QString("Solution %1 of %2").arg(shown_ + 1).arg(counts);
    }
    // Left out when memory ran short, since show_state then adds its own words about how many were
    // kept.
    if (store_->kept() < distinct_ && !memory_short_) text += QString(", the first %1 kept").arg(store_->kept());
    return text;
}
