// The solve strip through the widgets: SOLVE, the distinct tilings and
// stepping through them, what keeps them on view, and why there are none.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QFile>
#include <QXmlStreamReader>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "support/colour_blend.h"
#include "support/failing_allocation.h"
#include "support/saved_pages.h"
#include "support/temp_dir.h"
#include "files/file_system.h"
#include "form1/layout.h"
#include "qt/side_panel.h"
#include "qt/solution_overlay.h"
#include "qt/solve_strip.h"
#include "window_fixture.h"

namespace {

namespace fs = std::filesystem;

// Searches here end in well under a second on a desktop; the sanitizers on
// a small machine take many times longer.
constexpr int patience_ms = 120000;

// Three steps up from tests/qt/solve_test.cpp is the root of the tree. Samples are copied from
// here into the test's own folder, so exports and saves do not touch the originals.
const fs::path run_folder = fs::path(__FILE__).parent_path().parent_path().parent_path() / "run";

// 3 x 3 with the middle a hole, four dominoes: two tilings, mirror images.
const std::string Ring = saved_page(3, 3, "2,2", {"4,4,2,0,0,1,0"});
// Two holes in a corner leave the board without symmetry: two tilings.
const std::string Notched = saved_page(4, 2, "1,1,2,1", {"4,3,2,0,0,1,0"});
// Far more tilings than any test waits for.
const std::string dominoes_12x12 = saved_page(12, 12, "", {"4,72,2,0,0,1,0"});

// What the search tests share. A test loads a page, presses SolveButton and waits for a status
// text while the event loop runs. It then checks the result in one of two ways: through shown(),
// the panel the overlay draws from, or through board() and cell(), the pixels a user sees.
class Solving : public WindowInFolder {
public:  // the command tables below drive the window through these
    // Types the name and presses LOAD, as a user does.
    void load(const std::string& name) {
        auto* field = child<QLineEdit>("Text6");
        // Selecting the old name first makes the typed one replace it; otherwise a second load in
        // the same test would type into the name already there.
        field->selectAll();
        QTest::keyClicks(field, QString::fromStdString(name));
        click("Command6");
        ASSERT_EQ(window->form().ops().beeps, 0) << name;
    }
    void load_page(const std::string& name, const std::string& bytes) {
        // The page and an empty .TQ file of the same name are both written before LOAD is pressed.
        // The name goes without its ending, as load() types it.
        write_file(name + ".htm", bytes);
        write_file(name + ".TQ", "");
        load(name);
    }
    void load_sample(const std::string& name) {
        for (const char* ext : {".htm", ".TQ"}) fs::copy_file(run_folder / (name + ext), name + ext);
        load(name);
    }

    QString status() { return child<QLabel>("SolveStatus")->text(); }
    bool wait_for_status(const std::function<bool(const QString&)>& done) {
        // qWaitFor runs the event loop between checks, which lets the window take in the results
        // of the search. On a timeout the last status is printed and false returned, so callers
        // wrap the call in ASSERT_TRUE to end the test there.
        const bool reached = QTest::qWaitFor([&] { return done(status()); }, patience_ms);
        EXPECT_TRUE(reached) << status().toStdString();
        return reached;
    }
    bool wait_for_status(const QString& text) {
        return wait_for_status([&](const QString& s) { return s == text; });
    }
    bool solution_shown() { return child("SolutionOverlay")->isVisible(); }
    // Gives a reference to the overlay's panel, not a copy; a test that compares with an earlier
    // tiling must copy it before it steps on.
    const render::Panel& shown() { return child<SolutionOverlay>("SolutionOverlay")->panel(); }
    QImage board() { return child("Picture2")->grab().toImage(); }
    // The colour in the middle of board cell (x, y) as the widget shows it.
    QColor cell(const QImage& board, int x, int y) {
        // The middle of a cell avoids the lines between cells. With a side of 40, cell (2, 0) is
        // read 100 pixels right of the border and 20 below it.
        const double side = window->form().P.Lato_Shape;
        return board.pixelColor(int(canvas_border + side * x + side / 2),
                                int(canvas_border + side * y + side / 2));
    }
    void key(const char* widget, Qt::Key k) { QTest::keyClick(child(widget), k); }
    // Clicks board cell (0, 0), through the tiling over it; gives the cell after.
    int click_corner_cell(Qt::MouseButton button) {
        QTest::mouseClick(child("Picture2"), button, {}, QPoint(20, 20));
        // 0 stands for an open cell and any other value for a hole, so the command table can tell
        // whether the click changed the board.
        return window->form().P.Griglia_Shape(0, 0);
    }
};

TEST_F(Solving, TheStripLiesBelowTheDesignedAreaAndWaitsForSolve) {
    EXPECT_EQ(window->size(), QSize(window_width + SidePanel::Width, window_height + SolveStrip::Height));
    auto* strip = child("SolveStrip");
    EXPECT_EQ(strip->geometry(), QRect(0, window_height, window_width, SolveStrip::Height));
    for (QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w == strip || w->geometry().left() >= window_width) continue;  // the drawing panel
        // QRect::bottom() is the last row inside the rectangle, top + height - 1. A widget that
        // ends flush with the designed area therefore gives window_height - 1 and passes.
        EXPECT_LT(w->geometry().bottom(), window_height) << w->objectName().toStdString();
    }
    for (QWidget* w : strip->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_TRUE(strip->rect().contains(w->geometry())) << w->objectName().toStdString();
    }
    EXPECT_EQ(child<QPushButton>("SolveButton")->text(), "SOLVE");
    for (const char* name : {"FirstSolutionButton", "PreviousSolutionButton", "NextSolutionButton",
                             "LastSolutionButton", "SolutionNumber"})
        EXPECT_FALSE(child(name)->isEnabled()) << name;
    EXPECT_FALSE(child<QAction>("ExportTiling")->isEnabled());
    EXPECT_TRUE(child("ExportButton")->isEnabled()) << "the puzzle card needs no tiling";
    EXPECT_EQ(status(), "");
    EXPECT_FALSE(solution_shown());
    EXPECT_FALSE(child("SolveProgress")->isVisible());
}

// The cells of each placement, as a set of cell sets: a tiling whatever the
// colours and the order of its placements.
using Partition = std::set<std::set<int>>;

// Turns the panel into bare cell sets under one of four motions: bit 0 mirrors left to right, bit
// 1 top to bottom, and 3 does both. Cells are numbered y * width + x, so on 10 x 6 cell 0 goes to
// 9 under motion 1 and to 59 under motion 3. Cells with a negative owner belong to no piece and
// are left out.
Partition partition_of(const render::Panel& p, int motion) {
    std::map<int, std::set<int>> placements;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const int k = p.at(x, y).owner;
            // The four motions of a rectangle: as it is, the mirrors, the half turn.
            const int ix = motion & 1 ? p.width - 1 - x : x;
            const int iy = motion & 2 ? p.height - 1 - y : y;
            if (k >= 0) placements[k].insert(iy * p.width + ix);
        }
    Partition partition;
    // The owner numbers are dropped here, so two tilings that list the same placements in another
    // order become equal.
    for (auto& [k, cells] : placements) partition.insert(cells);
    return partition;
}

// The smallest of the four images in the order of std::set. Tilings that are mirrors or half turns
// of each other have the same four images and so the same least one, which makes it a name for
// their class. Quarter turns are not tried, as a board with unequal sides has none.
Partition least_image(const render::Panel& p) {
    Partition least = partition_of(p, 0);
    for (int motion = 1; motion < 4; ++motion) least = std::min(least, partition_of(p, motion));
    return least;
}

TEST_F(Solving, TheSixByTenShowsItsDistinctTilingsOneByOneBothWaysAndByKey) {
    load_sample("pentominoes-6x10");
    const QImage before = board();
    click("SolveButton");
    EXPECT_EQ(child<QPushButton>("SolveButton")->text(), "Stop");
    // 9356 is 4 times 2339: each distinct tiling has four different images on this board, so none
    // is its own mirror or half turn.
    ASSERT_TRUE(wait_for_status("Solution 1 of 2339 distinct (9356 with turns and mirrors)"));
    EXPECT_EQ(child<QPushButton>("SolveButton")->text(), "SOLVE");
    EXPECT_FALSE(child("SolveProgress")->isVisible());
    const QImage first = board();
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 6; ++y) {
            // Open cells are white before the search, so any other colour in the middle of a cell
            // shows that the tiling covers it.
            EXPECT_EQ(cell(before, x, y), QColor(Qt::white));
            EXPECT_NE(cell(first, x, y), QColor(Qt::white)) << x << "," << y;
        }

    // Page Down on the board canvas walks through every class once.
    std::set<Partition> classes{least_image(shown())};
    // Tiling 1 is in the set already, and 2338 presses lead to number 2339. The set reaches 2339
    // entries only if no class turns up twice.
    for (int n = 2; n <= 2339; ++n) {
        key("Picture2", Qt::Key_PageDown);
        classes.insert(least_image(shown()));
    }
    EXPECT_EQ(status(), "Solution 2339 of 2339 distinct (9356 with turns and mirrors)");
    EXPECT_EQ(classes.size(), 2339u) << "no two tilings shown are turns or mirrors of each other";
    key("Picture2", Qt::Key_PageDown);
    EXPECT_EQ(status(), "Solution 1 of 2339 distinct (9356 with turns and mirrors)") << "round";
    key("Picture1", Qt::Key_PageUp);
    EXPECT_EQ(status(), "Solution 2339 of 2339 distinct (9356 with turns and mirrors)");

    struct Step {
        std::function<void()> action;
        int expected;
    };
    // The steps depend on their order, each starting where the one before it ended.
    // PreviousSolutionButton gives 2338 only because LastSolutionButton came just before it.
    const Step steps[] = {
        {[&] { key("Picture2", Qt::Key_Home); }, 1},
        {[&] { click("NextSolutionButton"); }, 2},
        {[&] { click("LastSolutionButton"); }, 2339},
        {[&] { click("PreviousSolutionButton"); }, 2338},
        {[&] { click("FirstSolutionButton"); }, 1},
        {[&] { key("Picture2", Qt::Key_End); }, 2339},
        {[&] {
             auto* field = child<QLineEdit>("SolutionNumber");
             field->selectAll();
             QTest::keyClicks(field, "1234");
             QTest::keyClick(field, Qt::Key_Return);
         },
         1234},
    };
    for (const Step& s : steps) {
        s.action();
        EXPECT_EQ(status(), QString("Solution %1 of 2339 distinct (9356 with turns and mirrors)")
                                .arg(s.expected));
    }
    // A field keeps its keys: Home in the piece number field stays there.
    key("Text4", Qt::Key_Home);
    EXPECT_EQ(status(), "Solution 1234 of 2339 distinct (9356 with turns and mirrors)");

    // Every turn and mirror: the class on view unfolds into its four tilings.
    const Partition on_view = least_image(shown());
    // Kept as drawn, under motion 0, while on_view names the whole class. The first tells which
    // image is on view, the second only which class.
    const Partition first_of_class = partition_of(shown(), 0);
    child<QCheckBox>("EveryTilingBox")->click();
    // The number is read from the field, not worked out, and the status must agree with it. The
    // class has a different number in the longer list.
    const int at = child<QLineEdit>("SolutionNumber")->text().toInt();
    EXPECT_EQ(status(), QString("Solution %1 of 9356 with turns and mirrors (2339 distinct)").arg(at));
    std::set<Partition> images;
    // The four images lie side by side in the long list. Starting from number n, four steps visit
    // n to n + 3 and leave the view on n + 4, in the next class, so one step back is needed to
    // reach the last image.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(least_image(shown()), on_view);
        images.insert(partition_of(shown(), 0));
        click("NextSolutionButton");
    }
    EXPECT_EQ(images.size(), 4u);
    click("PreviousSolutionButton");  // the last image of the class
    EXPECT_NE(partition_of(shown(), 0), first_of_class);
    child<QCheckBox>("EveryTilingBox")->click();
    EXPECT_EQ(status(), "Solution 1234 of 2339 distinct (9356 with turns and mirrors)");
    // Switching back must show the tiling the class had before, not the image last on view, which
    // differs from it as checked above.
    EXPECT_EQ(partition_of(shown(), 0), first_of_class) << "the tiling kept for the class";
}

// One page and what the strip must say about it once the search has ended. The status is compared
// in full, so a change of wording in the strip needs a change here.
struct Outcome {
    const char* label;
    std::string page;
    QString status;
    bool shown;  // a tiling or the cells of a reason over the board
};

// GoogleTest calls this to print a parameter; without it a failure would show the raw bytes of the
// struct.
void PrintTo(const Outcome& c, std::ostream* os) { *os << c.label; }

class Outcomes : public Solving, public ::testing::WithParamInterface<Outcome> {};

TEST_P(Outcomes, SayWhatTheSearchFound) {
    load_page("puzzle", GetParam().page);
    click("SolveButton");
    ASSERT_TRUE(wait_for_status(GetParam().status));
    EXPECT_EQ(solution_shown(), GetParam().shown);
}

// In a piece row the second value is the number of copies and the third the cells of one copy,
// followed by the cells as pairs from 0. "4,3,2,0,0,1,0" is three dominoes, 6 cells, against the 8
// that stay open on 3 x 3 with one hole. Holes are pairs counted from 1, so "2,2" is the middle.
INSTANTIATE_TEST_SUITE_P(
    Pages, Outcomes,
    ::testing::Values(
        Outcome{"unique", Ring, "Unique solution (2 with turns and mirrors)", true},
        Outcome{"no symmetry", Notched, "Solution 1 of 2 (no symmetry: every tiling is distinct)", true},
        Outcome{"area mismatch", saved_page(3, 3, "2,2", {"4,3,2,0,0,1,0"}),
                "The board has 8 open cells but the pieces cover 6.", false},
        // Three L trominoes never tile 3 x 3, and no simple reason shows it.
        Outcome{"no tiling", saved_page(3, 3, "", {"8,3,3,0,0,1,0,0,1"}), "No solution", false},
        // The two diagonals of 2 x 2 as pieces, whose cells do not touch.
        Outcome{"pieces apart", saved_page(2, 2, "", {"1,1,2,0,0,1,1", "1,1,2,1,0,0,1"}),
                "Unique solution (1 with turns and mirrors)", true}));

TEST_F(Solving, ACellNoPieceCoversIsCrossHatchedInBlackAndWhite) {
    // Dominoes that lie only as drawn, across; the hole beside the corner
    // cuts it off.
    load_page("puzzle", saved_page(4, 2, "2,1", {"1,2,2,0,0,1,0", "1,1,3,0,0,1,0,2,0"}));
    click("SolveButton");
    // The areas agree, so they cannot be the reason given: 4 x 2 less one hole leaves 7 cells, and
    // two dominoes and a piece of three cover 2 * 2 + 3 = 7. Cell (0, 0) has the hole to its
    // right, and no piece may stand upright.
    ASSERT_TRUE(wait_for_status("1 open cell that no piece can cover, shown on the board."));
    ASSERT_TRUE(solution_shown());
    const QImage shown = board();
    // Black and white marks show on any colour below, a hole's included.
    std::set<QRgb> marks;
    const int side = static_cast<int>(window->form().P.Lato_Shape);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) marks.insert(shown.pixel(canvas_border + x, canvas_border + y));
    // The whole corner cell is scanned because the hatch is made of thin marks; a single pixel
    // could hit either colour. Both must occur in it.
    EXPECT_TRUE(marks.count(QColor(Qt::black).rgb()) && marks.count(QColor(Qt::white).rgb()));
    for (auto [x, y] : {std::pair{2, 0}, {3, 0}, {0, 1}}) EXPECT_EQ(cell(shown, x, y), QColor(Qt::white));
    EXPECT_FALSE(child("NextSolutionButton")->isEnabled());
}

// A board on which counting cells by colour proves that there is no tiling, with the exact reason
// and the colour class that gets marked.
struct Colouring {
    const char* label;
    std::string page;
    QString reason;
    int shown;  // (x + y) % 2 of the cells in the warning colour
};

void PrintTo(const Colouring& c, std::ostream* os) { *os << c.label; }

class Colourings : public Solving, public ::testing::WithParamInterface<Colouring> {};

// Searches that would take for ever without the proof.
TEST_P(Colourings, ProveThereIsNoTilingAndShowTheCellsOfOneColour) {
    load_page("puzzle", GetParam().page);
    click("SolveButton");
    ASSERT_TRUE(wait_for_status(GetParam().reason));
    ASSERT_TRUE(solution_shown());
    const QImage shown = board();
    // A marked cell is cross-hatched; an unmarked open one stays white inside.
    const int side = static_cast<int>(window->form().P.Lato_Shape);
    auto marked = [&](int x, int y) {
        // Three pixels along each edge are left out, so that the lines between cells do not count
        // as marks.
        for (int dy = 3; dy < side - 3; ++dy)
            for (int dx = 3; dx < side - 3; ++dx)
                if (shown.pixelColor(canvas_border + side * x + dx, canvas_border + side * y + dy) != QColor(Qt::white))
                    return true;
        return false;
    };
    // Columns 0 and 7 are skipped because the chessboard has its holes in two corners there, and a
    // hole is not white. On the 15 x 14 board this looks at a part only, which is enough to tell
    // the two colours apart.
    for (int y = 0; y < 8; ++y)
        for (int x = 1; x < 7; ++x) EXPECT_EQ(marked(x, y), (x + y) % 2 == GetParam().shown) << x << ", " << y;
}

// The removed corners (0, 0) and (7, 7) both have an even x + y, leaving 30 cells of that colour
// and 32 of the other, while 31 dominoes need 31 of each. The hexominoes fill 35 * 6 = 210 cells,
// 105 of each colour, but their pieces cannot balance: they differ by 2 at least.
INSTANTIATE_TEST_SUITE_P(
    Boards, Colourings,
    ::testing::Values(
        Colouring{"the mutilated chessboard", saved_page(8, 8, "1,1,8,8", {"8,31,2,0,0,1,0"}),
                  "checkerboard: the open cells are 30 white and 32 black; the pieces cover equal "
                  "numbers of each",
                  1},
        // As many cells of each colour: the white ones are shown.
        Colouring{"the 35 hexominoes on 15 x 14", hexominoes_15x14_page(),
                  "checkerboard: the open cells are 105 white and 105 black; the pieces cover 2 to "
                  "22 more of one colour than of the other, in steps of 4",
                  0}));

// What a command does to the tilings on view: they stay while the puzzle
// stays as it was.
struct Command {
    const char* label;
    // Takes the fixture as an argument because the table is built before any window exists; the
    // test passes itself in.
    std::function<void(Solving&)> run;
    bool keeps;
};

void PrintTo(const Command& c, std::ostream* os) { *os << c.label; }

class EveryCommand : public Solving, public ::testing::WithParamInterface<Command> {};

TEST_P(EveryCommand, KeepsTheTilingsExactlyWhileThePuzzleIsUnchanged) {
    load_page("ring", Ring);
    const QImage before = board();
    click("SolveButton");
    const QString solved = "Unique solution (2 with turns and mirrors)";
    ASSERT_TRUE(wait_for_status(solved));
    const QImage tiled = board();
    GetParam().run(*this);
    // Once the puzzle has changed, the old tiling no longer belongs to it. The view, the status
    // and the export of the tiling must go together.
    if (!GetParam().keeps) {
        EXPECT_FALSE(solution_shown());
        EXPECT_EQ(status(), "");
        EXPECT_FALSE(child<QAction>("ExportTiling")->isEnabled());
        return;
    }
    // The view comes back as soon as the panel over the board is hidden.
    if (child("Text1")->isVisible()) click("Command11");
    EXPECT_TRUE(solution_shown());
    EXPECT_EQ(status(), solved);
    EXPECT_EQ(board(), tiled);
    // Guards the comparison above: two equal pictures would also come from a board that never
    // showed the tiling.
    EXPECT_NE(board(), before);
}

// The rows marked false change the pieces, the size or the holes. Those marked true only redraw,
// show text, save, or load what is already there. Command7 appears in both: it drops the tilings
// when Text7 holds a new size and keeps them when nothing was edited.
INSTANTIATE_TEST_SUITE_P(
    Commands, EveryCommand,
    ::testing::Values(
        Command{"more copies", [](Solving& t) { t.click("Command13"); }, false},
        Command{"R&R", [](Solving& t) { t.click("Command9"); }, false},
        Command{"reset", [](Solving& t) { t.click("Command8"); }, false},
        Command{"a new board size",
                [](Solving& t) {
                    auto* field = t.child<QLineEdit>("Text7");
                    field->selectAll();
                    QTest::keyClicks(field, "4");
                    t.click("Command7");
                },
                false},
        Command{"a click that makes a hole",
                [](Solving& t) { EXPECT_NE(t.click_corner_cell(Qt::LeftButton), 0); }, false},
        Command{"load another puzzle",
                [](Solving& t) { t.load_page("other", saved_page(2, 2, "", {"4,2,2,0,0,1,0"})); },
                false},
        Command{"redraw", [](Solving& t) { t.click("Command7"); }, true},
        Command{"next piece", [](Solving& t) { t.click("Command3"); }, true},
        Command{"preview", [](Solving& t) { t.click("Command2"); }, true},
        Command{"help", [](Solving& t) { t.click("Command1"); }, true},
        Command{"cancel text", [](Solving& t) { t.click("Command11"); }, true},
        Command{"a click that leaves an open cell open",
                [](Solving& t) { EXPECT_EQ(t.click_corner_cell(Qt::RightButton), 0); }, true},
        Command{"a save, then its file picked in the list",
                [](Solving& t) {
                    t.click("Command5");  // the list shows the folder's pages again
                    auto* list = t.child<QListWidget>("File1");
                    ASSERT_GT(list->count(), 0);
                    list->setCurrentRow(0);
                },
                true},
        Command{"save", [](Solving& t) { t.click("Command5"); }, true},
        Command{"load the same puzzle again", [](Solving& t) { t.click("Command6"); }, true}));

TEST_F(Solving, SolveReadsStopWhileItSearchesAndStopKeepsWhatWasFound) {
    load_page("dominoes", dominoes_12x12);
    click("SolveButton");
    // Only the start of the text is compared, as the number found grows while the search runs.
    ASSERT_TRUE(wait_for_status([](const QString& s) { return s.startsWith("Solution 1 of "); }));
    EXPECT_TRUE(status().endsWith(" so far")) << status().toStdString();
    EXPECT_EQ(child<QPushButton>("SolveButton")->text(), "Stop");
    EXPECT_TRUE(child("SolveProgress")->isVisible());
    EXPECT_FALSE(child("CountOnlyBox")->isEnabled());
    EXPECT_TRUE(solution_shown());
    click("SolveButton");
    ASSERT_TRUE(wait_for_status([](const QString& s) { return s.startsWith("Stopped: "); }));
    EXPECT_TRUE(status().endsWith(" found, showing 1")) << status().toStdString();
    EXPECT_EQ(child<QPushButton>("SolveButton")->text(), "SOLVE");
    EXPECT_TRUE(solution_shown()) << "the tilings found stay";
    // The tilings found before the stop can still be stepped through, so the view moves from 1 to
    // 2.
    click("NextSolutionButton");
    EXPECT_TRUE(status().endsWith(" found, showing 2")) << status().toStdString();

    click("SolveButton");  // a new search, left running
    ASSERT_TRUE(wait_for_status([](const QString& s) { return s.startsWith("Solution 1 of "); }));
    window.reset();  // waits for the workers, which must stop
}

// Memory for the tilings runs out while the search goes on: the strip says
// so, keeps the tilings it has and counts on; the puzzle stays.
TEST_F(Solving, RunningOutOfMemoryForTilingsKeepsThoseFoundAndCountsOn) {
    load_page("dominoes", dominoes_12x12);
    const Puzzle before = window->form().P;
    // "Solution 1 of N distinct ...": N found so far.
    const auto counted = [&] { return status().section(' ', 3, 3).toULongLong(); };
    click("SolveButton");
    // Waits until some thousands are found, so there are tilings to keep when memory runs short.
    ASSERT_TRUE(wait_for_status([&](const QString& s) { return s.startsWith("Solution 1 of ") && counted() > 5000; }));
    {
        // Allocations fail only while this object lives. The braces end that as soon as the
        // message has appeared, and the rest of the test runs with memory as usual.
        const FailingAllocations short_of_memory(512 << 10);
        ASSERT_TRUE(wait_for_status([](const QString& s) { return s.contains("; out of memory, "); }));
    }
    // Read after the message, so a count 100000 higher can come only from a search that went on
    // without storing tilings.
    const unsigned long long at_first = counted();
    ASSERT_TRUE(wait_for_status([&](const QString&) { return counted() > at_first + 100000; }))
        << "the search counts on";
    click("SolveButton");
    ASSERT_TRUE(wait_for_status([](const QString& s) { return s.startsWith("Stopped: "); }));
    EXPECT_TRUE(status().contains("; out of memory, ")) << status().toStdString();
    EXPECT_TRUE(solution_shown());
    click("NextSolutionButton");
    EXPECT_TRUE(status().contains("showing 2")) << status().toStdString();
    EXPECT_TRUE(same_puzzle(before, window->form().P));
}

TEST_F(Solving, F5StartsAndStopsTheSearchWhereverTheFocusIs) {
    load_page("dominoes", dominoes_12x12);
    child("Text6")->setFocus();
    // The key goes to the widget that has the focus, as from a keyboard. It is tried from a text
    // field, which handles many keys itself, and then from a canvas.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    ASSERT_TRUE(wait_for_status([](const QString& s) { return s.startsWith("Solution 1 of "); }));
    EXPECT_EQ(child<QPushButton>("SolveButton")->text(), "Stop");
    child("Picture1")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    ASSERT_TRUE(wait_for_status([](const QString& s) { return s.startsWith("Stopped: "); }));
    EXPECT_EQ(child<QPushButton>("SolveButton")->text(), "SOLVE");
}

// Closing the window ends the program at once, whatever the search is
// doing: counting, or still cutting a big board into its subtrees.
class ClosingMidSearch : public Solving, public ::testing::WithParamInterface<const char*> {};

TEST_P(ClosingMidSearch, EndsWithinASecond) {
    // 8000 pieces of 5 cells make 40000, exactly 200 * 200. The areas agree, so the search cannot
    // end at once on a mismatch and is still at work when the window closes.
    const std::string page = std::string(GetParam()) == "dominoes"
                                 ? dominoes_12x12
                                 : saved_page(200, 200, "", {"8,8000,5,0,0,0,1,0,2,0,3,1,3"});
    load_page("big", page);
    click("SolveButton");
    // Any text will do: on the big board there may be no tiling yet, and the status only has to
    // show that the search has begun.
    ASSERT_TRUE(wait_for_status([](const QString& s) { return !s.isEmpty(); }));
    QElapsedTimer closing;
    closing.start();
    window->close();
    // Destroying the window belongs to the time measured, because a worker that does not stop
    // would hold up the program here and not in close().
    window.reset();  // waits for the workers
#if defined(__SANITIZE_ADDRESS__)
    const int allowed_ms = 5000;  // the sanitizers slow every step many times over
#else
    const int allowed_ms = 1000;
#endif
    EXPECT_LT(closing.elapsed(), allowed_ms);
}

// Test names may hold only letters, digits and underscores, so "L pentominoes" cannot serve as
// one. The first letter chooses: 'd' gives Counting, anything else BigBoard.
INSTANTIATE_TEST_SUITE_P(Searches, ClosingMidSearch, ::testing::Values("dominoes", "L pentominoes"),
                         [](const auto& info) { return info.param[0] == 'd' ? "Counting" : "BigBoard"; });

TEST_F(Solving, CountOnlyCountsAndKeepsNoTiling) {
    load_sample("pentominoes-6x10");
    child<QCheckBox>("CountOnlyBox")->click();
    click("SolveButton");
    ASSERT_TRUE(wait_for_status("Counted: 2339 distinct (9356 with turns and mirrors)"));
    EXPECT_FALSE(solution_shown());
    EXPECT_FALSE(child("NextSolutionButton")->isEnabled());
    // With no tiling kept there is nothing to step through or to put on a sheet, although the
    // count is complete.
    EXPECT_FALSE(child<QAction>("ExportSheet")->isEnabled());
}

TEST_F(Solving, ThreadsSetsTheCoresOfEachSearchEveryOneByDefault) {
    auto* threads = child<QSpinBox>("ThreadsBox");
    // hardware_concurrency() may return 0 when the number is not known, so the expected value is
    // at least 1.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    EXPECT_EQ(threads->value(), cores);
    EXPECT_EQ(threads->maximum(), cores);
    load_sample("dominoes-6x6");
    // Types the number, runs a whole search and gives the tooltip that names the threads used. The
    // box must be locked right after the click and free again once the final count is shown.
    auto searched_on = [&](int n) {
        threads->selectAll();
        QTest::keyClicks(threads, QString::number(n));
        EXPECT_EQ(threads->value(), n);
        click("SolveButton");
        EXPECT_FALSE(threads->isEnabled()) << "a search already running takes no new setting";
        EXPECT_TRUE(wait_for_status([](const QString& s) { return s.startsWith("Solution 1 of 930"); }));
        EXPECT_TRUE(threads->isEnabled());
        return child<QLabel>("SolveStatus")->toolTip();
    };
    EXPECT_EQ(searched_on(1), "Searched on 1 thread");
    // On a single core the box goes no higher than 1, so 2 could not be entered.
    if (cores > 1) {
        EXPECT_EQ(searched_on(2), "Searched on 2 threads");
    }
}

// Answers the dialogs an action opens, one after the other, as a user would.
class DialogAnswers {
public:
    // A modal dialog holds up the call that opened it, so the answers have to come from a timer
    // that fires inside the dialog's own event loop. The object must be made before the action is
    // triggered.
    explicit DialogAnswers(std::vector<std::function<void(QWidget*)>> answers) : answers_(std::move(answers)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            QWidget* dialog = QApplication::activeModalWidget();
            // Nothing to do while no dialog is open or no answer is left. A dialog that was just
            // answered may still be up at the next tick and must not use up the answer meant for
            // the one after it.
            if (!dialog || next_ >= answers_.size() || dialog == answered_) return;
            answered_ = dialog;
            // next_ moves on before the answer runs, so a tick that arrives during the answer does
            // not give it a second time.
            answers_[next_++](dialog);
        });
        poll_.start(20);
    }
    // True only if as many dialogs opened as there are answers; a question that was never asked
    // makes it false.
    bool all_answered() const { return next_ == answers_.size(); }

private:
    std::vector<std::function<void(QWidget*)>> answers_;
    std::size_t next_ = 0;
    // Only compared with the dialog now open, never followed, as the widget may be gone by then.
    QWidget* answered_ = nullptr;
    QTimer poll_;
};

// The save dialog, offered the puzzle's name, told to write `name`.
std::function<void(QWidget*)> save_as(const QString& offered, const QString& name, const QString& filter) {
    // Captured by value, because the answer runs after save_as has returned and its arguments are
    // gone.
    return [=](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith(offered)) << dialog->selectedFiles().value(0).toStdString();
        dialog->selectNameFilter(filter);
        // Typed into the name field, as a user does.
        auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(field, nullptr);
        field->setText(name);
        // QFileDialog::accept() is protected, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    };
}

// The cell size Export asks for, kept as offered or set to `side`; it
// checks what was offered.
std::function<void(QWidget*)> cell_size(int offered, int side = 0) {
    // side = 0 means the offered size is accepted as it is; either way the offer itself is checked
    // first.
    return [=](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->intValue(), offered);
        if (side > 0) dialog->setIntValue(side);
        dialog->accept();
    };
}

std::function<void(QWidget*)> answer(QMessageBox::StandardButton button) {
    return [=](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        box->button(button)->click();
    };
}

// The frames of an SVG file: the class of each <g>, and the data-piece of
// each piece path in it.
std::vector<std::pair<QString, std::vector<QString>>> svg_frames(const QString& name) {
    QFile file(name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    QXmlStreamReader xml(&file);
    std::vector<std::pair<QString, std::vector<QString>>> frames;
    // Reads start tags in file order. A <g> opens a new frame and a piece path goes into the last
    // one opened, so the pieces have to come after the <g> they belong to.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QString klass = xml.attributes().value("class").toString();
        if (xml.name() == QLatin1String("g")) frames.push_back({klass, {}});
        if (xml.name() == QLatin1String("path") && klass == "piece")
            frames.back().second.push_back(xml.attributes().value("data-piece").toString());
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return frames;
}

TEST_F(Solving, ExportWritesTheTilingOnViewASheetAndThePuzzleCardAndSaysSo) {
    load_sample("pentominoes-6x10");
    click("SolveButton");
    ASSERT_TRUE(wait_for_status("Solution 1 of 2339 distinct (9356 with turns and mirrors)"));
    click("NextSolutionButton");
    // A copy, to compare the exported picture with the tiling that was on view when it was
    // written.
    const render::Panel on_view = shown();
    {
        DialogAnswers answers({cell_size(32), save_as("pentominoes-6x10.svg", "tiling.png", "PNG picture (*.png)")});
        child<QAction>("ExportTiling")->trigger();
        EXPECT_TRUE(answers.all_answered());
    }
    EXPECT_EQ(status(), "Exported to tiling.png");
    const QImage png("tiling.png");
    ASSERT_FALSE(png.isNull());
    const render::Holes no_holes{10, 6, std::vector<std::uint8_t>(60)};
    // An empty 10 x 6 board of 60 cells, laid out as a sheet of one, gives the margin and the cell
    // side of the picture. The middle of cell (x, y) is then left + side * (x + 0.5) across and
    // top + side * (y + 0.5) down.
    const render::Frame frame = render::sheet_scene(1, no_holes, {}).frames[0];
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) {
            const Rgb c = on_view.at(x, y).colour;
            EXPECT_EQ(png.pixelColor(frame.left + frame.side * (x + 0.5), frame.top + frame.side * (y + 0.5)),
                      QColor(c.r, c.g, c.b)) << x << "," << y;
        }
    click("NextSolutionButton");
    EXPECT_EQ(status(), "Solution 3 of 2339 distinct (9356 with turns and mirrors)") << "the note goes";

    {
        // A sheet asks one question more, the number of tilings, and asks it first; the answers
        // have to stand in the order of the dialogs.
        DialogAnswers answers({[](QWidget* w) {
                                   auto* count = qobject_cast<QInputDialog*>(w);
                                   ASSERT_NE(count, nullptr);
                                   count->setIntValue(6);
                                   count->accept();
                               },
                               cell_size(32, 20), save_as("pentominoes-6x10.svg", "sheet.svg", "SVG picture (*.svg)")});
        child<QAction>("ExportSheet")->trigger();
        EXPECT_TRUE(answers.all_answered());
    }
    EXPECT_EQ(status(), "Exported to sheet.svg");
    EXPECT_NE(read_file("sheet.svg").find("<g class=\"tiling\" transform=\"translate(20 20)\">"), std::string::npos)
        << "cells of 20";
    const auto sheet = svg_frames("sheet.svg");
    ASSERT_EQ(sheet.size(), 6u);
    for (const auto& [klass, pieces] : sheet) {
        EXPECT_EQ(klass, "tiling");
        // A set drops repeats, so 12 entries mean that each frame shows twelve different pieces.
        EXPECT_EQ(std::set<QString>(pieces.begin(), pieces.end()).size(), 12u);
    }

    {
        // Export offers the size used last: the sheet was set to 20, so the card is offered 20.
        // Setting 32 here is why the next export is offered 32 again.
        DialogAnswers answers({cell_size(20, 32), save_as("pentominoes-6x10.svg", "card.svg", "SVG picture (*.svg)")});
        child<QAction>("ExportCard")->trigger();
        EXPECT_TRUE(answers.all_answered());
    }
    EXPECT_EQ(status(), "Exported to card.svg");
    const auto card = svg_frames("card.svg");
    // One frame for the board and one for each of the twelve pieces, the board first.
    ASSERT_EQ(card.size(), 13u);
    EXPECT_EQ(card[0].first, "board");
    EXPECT_EQ(card[12].first, "card-piece");

    // A disk that fills up: the status line says so, and the window goes on.
    {
        file_system::Faults plan;
        plan.bytes_before_write_fails = 100;
        // Writing fails after 100 bytes for as long as this object lives, so the export breaks off
        // partway through the file.
        file_system::ScopedFaults full(plan);
        DialogAnswers answers({cell_size(32), save_as("pentominoes-6x10.svg", "full.svg", "SVG picture (*.svg)")});
        child<QAction>("ExportCard")->trigger();
        EXPECT_TRUE(answers.all_answered());
    }
    EXPECT_TRUE(status().startsWith("Not exported: cannot write ") &&
                status().endsWith("full.svg: No space left on device"))
        << status().toStdString();
    // The part already written must not stay behind as a broken picture.
    EXPECT_FALSE(fs::exists("full.svg"));
    EXPECT_TRUE(solution_shown());
}

TEST_F(Solving, ExportAsksAboutTheFileItWritesAndNeverWritesOverThePage) {
    load_sample("pentominoes-8x8");
    const std::string page = read_file("pentominoes-8x8.htm");
    // The page's own name, typed with SVG chosen: the file written is
    // pentominoes-8x8.htm.svg, which does not exist yet, so nothing is asked.
    {
        DialogAnswers answers({cell_size(32), save_as("pentominoes-8x8.svg", "pentominoes-8x8.htm", "SVG picture (*.svg)")});
        child<QAction>("ExportCard")->trigger();
        EXPECT_TRUE(answers.all_answered());
    }
    EXPECT_EQ(status(), "Exported to pentominoes-8x8.htm.svg");
    EXPECT_EQ(read_file("pentominoes-8x8.htm"), page);
    // Again: now the question is about the file that would be replaced.
    write_file("pentominoes-8x8.htm.svg", "kept");
    QString asked;
    {
        DialogAnswers answers({cell_size(32),
                               save_as("pentominoes-8x8.svg", "pentominoes-8x8.htm", "SVG picture (*.svg)"),
                               [&](QWidget* w) {
                                   // The text is read before the button is pressed, because the
                                   // box closes with the answer.
                                   asked = qobject_cast<QMessageBox*>(w)->text();
                                   answer(QMessageBox::No)(w);
                               }});
        child<QAction>("ExportCard")->trigger();
        EXPECT_TRUE(answers.all_answered());
    }
    EXPECT_EQ(asked, "pentominoes-8x8.htm.svg already exists. Replace?");
    EXPECT_EQ(read_file("pentominoes-8x8.htm.svg"), "kept");
    // A picture's name that leads to the colour file is refused.
    fs::create_symlink("pentominoes-8x8.TQ", "colours.svg");
    const std::string colours = read_file("pentominoes-8x8.TQ");
    {
        DialogAnswers answers({cell_size(32), save_as("pentominoes-8x8.svg", "colours.svg", "SVG picture (*.svg)")});
        child<QAction>("ExportCard")->trigger();
        EXPECT_TRUE(answers.all_answered());
    }
    EXPECT_EQ(status(), "Not exported: a picture cannot be written over the colour file pentominoes-8x8.TQ");
    EXPECT_EQ(read_file("pentominoes-8x8.TQ"), colours);
    // The link must still be a link: putting a new file in its place would leave the colour file
    // whole and yet lose the link.
    EXPECT_TRUE(fs::is_symlink("colours.svg"));
}

TEST_F(Solving, ExportWritesABookletAndNamesByShapeGoIntoThePictures) {
    load_sample("pentominoes-6x10");
    click("SolveButton");
    ASSERT_TRUE(wait_for_status("Solution 1 of 2339 distinct (9356 with turns and mirrors)"));
    child<QComboBox>("NamesBox")->setCurrentIndex(1);
    {
        // The first dialog asks how many tilings go into the booklet and is accepted as offered;
        // the text below shows that this means twelve.
        DialogAnswers answers({[](QWidget* w) { qobject_cast<QInputDialog*>(w)->accept(); }, cell_size(32),
                               save_as("pentominoes-6x10.pdf", "booklet", "PDF document (*.pdf)")});
        child<QAction>("ExportBooklet")->trigger();
        EXPECT_TRUE(answers.all_answered());
    }
    EXPECT_EQ(status(), "Exported to booklet.pdf");
    QProcess text;
    // "-" sends the text to standard output. simplified() then joins the lines, so a phrase is
    // found even where the PDF breaks it.
    text.start("/usr/bin/pdftotext", {"booklet.pdf", "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    EXPECT_TRUE(words.contains("Solution 12 of 2339 distinct")) << words.toStdString();
    EXPECT_FALSE(words.contains("Solution 13 ")) << "the twelve tilings offered";
    {
        DialogAnswers answers({cell_size(32), save_as("pentominoes-6x10.svg", "card.svg", "SVG picture (*.svg)")});
        child<QAction>("ExportCard")->trigger();
        EXPECT_TRUE(answers.all_answered());
    }
    std::set<QString> names;
    for (const auto& [klass, pieces] : svg_frames("card.svg"))
        if (klass == "card-piece") names.insert(pieces.begin(), pieces.end());
    EXPECT_EQ(names, (std::set<QString>{"F", "I", "L", "N", "P", "T", "U", "V", "W", "X", "Y", "Z"}));
}

TEST_F(Solving, NamesByShapeSayWhenEveryPieceKeepsItsRowLetter) {
    // The I tetromino in row A and a domino in row I.
    std::vector<std::string> rows(9, "1,0,1,0,0");
    // Nine rows run from A to I, and those left as they were have no copies. The bar of four and
    // two dominoes fill the 4 x 2 board. By shape the bar would be called I, which is already the
    // letter of the dominoes' row, so the names are not used at all.
    rows[0] = "1,1,4,0,0,1,0,2,0,3,0";
    rows[8] = "1,2,2,0,0,1,0";
    load_page("clash", saved_page(4, 2, "", rows));
    child<QComboBox>("NamesBox")->setCurrentIndex(1);
    EXPECT_EQ(status(), "Names by shape not used: rows A and I would both show as I");
    child<QComboBox>("NamesBox")->setCurrentIndex(0);
    EXPECT_NE(status(), "Names by shape not used: rows A and I would both show as I");
}

TEST_F(Solving, APieceRowKeepsItsColourInEveryTilingAndTheCheckBoxesRedrawIt) {
    load_sample("pentominoes-6x10");
    click("SolveButton");
    ASSERT_TRUE(wait_for_status("Solution 1 of 2339 distinct (9356 with turns and mirrors)"));
    // The colour of each row, as the window shows it in the middle of its cells.
    auto colours_by_row = [&] {
        const QImage image = board();
        std::map<int, std::set<QRgb>> by_row;
        // owner is the number of a placement in this one tiling, and rows[] leads from it to the
        // piece row, which is the same in each tiling. The colours read from the pixels are
        // gathered under that row.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x) by_row[shown().rows[shown().at(x, y).owner]].insert(cell(image, x, y).rgb());
        return by_row;
    };
    const auto first = colours_by_row();
    click("NextSolutionButton");
    EXPECT_EQ(colours_by_row(), first);
    ASSERT_EQ(first.size(), 12u);
    std::set<QRgb> distinct;
    for (const auto& [row, colours] : first) {
        // One colour in the set means that the cells of the piece look the same; the picture is
        // then checked against piece_colour for the row.
        EXPECT_EQ(colours.size(), 1u) << "row " << row;
        const Rgb expected = render::piece_colour(row);
        EXPECT_EQ(*colours.begin(), qRgb(expected.r, expected.g, expected.b)) << "row " << row;
        distinct.insert(*colours.begin());
    }
    EXPECT_EQ(distinct.size(), 12u);

    // Off, touching pieces differ, as before rows had colours.
    child<QCheckBox>("ColourByPieceBox")->click();
    const render::Panel& p = shown();
    // Compares each cell with its right neighbour, so x stops one short of the last column.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x + 1 < 10; ++x)
            if (p.at(x, y).owner != p.at(x + 1, y).owner) {
                EXPECT_NE(p.at(x, y).colour, p.at(x + 1, y).colour);
            }
    EXPECT_NE(colours_by_row(), first);

    const QImage without = board();
    child<QCheckBox>("LettersBox")->click();
    EXPECT_TRUE(shown().letters);
    EXPECT_NE(board(), without);
}

TEST_F(Solving, HolesUnderATilingAreHatchedInTheirPaletteColour) {
    load_sample("pentominoes-8x8");
    click("SolveButton");
    ASSERT_TRUE(wait_for_status([](const QString& s) { return s.startsWith("Solution 1 of "); }));
    const QImage image = board();
    const int side = static_cast<int>(window->form().P.Lato_Shape);
    int holes = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const render::CellPaint& c = shown().at(x, y);
            if (c.fill != render::Fill::hole) continue;
            ++holes;
            // The colour, the hatch and the smoothed edges between them.
            const Rgb hatch = render::hatch_colour(c.colour);
            std::set<QRgb> pure;
            for (int dy = 3; dy < side - 3; ++dy)
                for (int dx = 3; dx < side - 3; ++dx) {
                    const QRgb p = image.pixel(canvas_border + side * x + dx, canvas_border + side * y + dy);
                    // Smoothing mixes the two colours along the edges of the hatch, so a pixel may
                    // be anything between them, but nothing else.
                    EXPECT_TRUE(blend_of(qRed(p), qGreen(p), qBlue(p), hatch, c.colour)) << x << "," << y;
                    if (p == qRgb(c.colour.r, c.colour.g, c.colour.b) || p == qRgb(hatch.r, hatch.g, hatch.b))
                        pure.insert(p);
                }
            // Both pure colours must occur. A hole filled plainly, or one drawn only in mixed
            // tones, would give fewer than 2.
            EXPECT_EQ(pure.size(), 2u) << x << "," << y;
        }
    // The board has 64 cells, and twelve pieces of five cover 60 of them.
    EXPECT_EQ(holes, 4);
}

TEST_F(Solving, SolveDoesNothingWhileACommandRuns) {
    load_sample("pentominoes-6x10");
    auto* solve = child<QPushButton>("SolveButton");
    // A press that reaches the button while LOAD pauses for events.
    int fired = 0;
    QTimer storm;
    QObject::connect(&storm, &QTimer::timeout, [&] {
        ++fired;
        solve->click();
    });
    storm.start(0);
    click("Command6");  // LOAD again
    storm.stop();
    EXPECT_GT(fired, 0);
    // A search started by mistake would report a little later; the wait gives it time to show in
    // the status.
    QTest::qWait(100);
    EXPECT_EQ(status(), "");
    EXPECT_FALSE(solution_shown());
}

// The choices of the playable page's dialog: its title and the Hints box.
std::function<void(QWidget*)> playable_choices(const QString& offered, const QString& title, bool hints) {
    // Checks the title offered before replacing it. The dialog comes as a plain QWidget, so accept
    // is called by name.
    return [=](QWidget* w) {
        ASSERT_EQ(w->objectName(), "PlayablePageDialog");
        auto* heading = w->findChild<QLineEdit*>("PlayableTitle");
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->text(), offered);
        heading->setText(title);
        w->findChild<QCheckBox*>("PlayableHints")->setChecked(hints);
        QMetaObject::invokeMethod(w, "accept");
    };
}

TEST_F(Solving, ExportWritesThePlayablePageTilewrightSolveWritesForThePuzzle) {
    load_sample("pentominoes-8x8");
    {
        DialogAnswers answers({playable_choices("pentominoes-8x8", "Corners, four", true),
                               save_as("pentominoes-8x8-play.html", "play.html", "Web page (*.html *.htm)")});
        child<QAction>("ExportPlayable")->trigger();
        EXPECT_TRUE(answers.all_answered());
    }
    EXPECT_EQ(status(), "Exported to play.html");
    // The command reads the same page in the test's folder, with the same title and hints, so both
    // files must match byte for byte. The quotes keep the title with its space as one argument for
    // the shell.
    const std::string command = std::string(TILEWRIGHT_SOLVE) +
                                " --play cli.html --title 'Corners, four' --hints pentominoes-8x8.htm";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string page = read_file("play.html");
    // Makes sure the hints are really in the page; two pages that both lacked them would also be
    // equal.
    EXPECT_NE(page.find("\"solution\":["), std::string::npos);
    EXPECT_EQ(page, read_file("cli.html")) << "the editor and tilewright-solve write one page";

    // A board the pieces cannot tile has no hints to give; the page is not written.
    write_file("none.htm", tetrominoes_4x5_page());
    write_file("none.TQ", "");
    load("none.htm");
    {
        DialogAnswers answers({playable_choices("none", "None", true),
                               save_as("none-play.html", "none.html", "Web page (*.html *.htm)")});
        child<QAction>("ExportPlayable")->trigger();
        EXPECT_TRUE(answers.all_answered());
    }
    EXPECT_TRUE(status().startsWith("Not exported: there is no tiling for the hints: ")) << status().toStdString();
    EXPECT_FALSE(fs::exists("none.html"));
    {
        // Cancelling the first dialog ends the export, so a single answer is enough and no file
        // name is asked for.
        DialogAnswers answers({[](QWidget* w) { QMetaObject::invokeMethod(w, "reject"); }});
        child<QAction>("ExportPlayable")->trigger();
        EXPECT_TRUE(answers.all_answered());
    }
    EXPECT_FALSE(fs::exists("none.html"));
}

TEST_F(Solving, ThePlayablePageNeverTakesThePagesPlaceAndAsksBeforeReplacingTheFileItWrites) {
    load_sample("pentominoes-8x8");
    const std::string page = read_file("pentominoes-8x8.htm");
    auto export_as = [&](const QString& name, std::vector<std::function<void(QWidget*)>> more = {}) {
        // The title and the file name go in front of any further answers, as a question about
        // replacing the file can come only after the name is known.
        more.insert(more.begin(), {playable_choices("pentominoes-8x8", "Play", false),
                                   save_as("pentominoes-8x8-play.html", name, "Web page (*.html *.htm)")});
        DialogAnswers answers(std::move(more));
        child<QAction>("ExportPlayable")->trigger();
        EXPECT_TRUE(answers.all_answered());
    };
    // Refused outright, with no question to answer: the list has just the two usual answers, and
    // the page must be unchanged afterwards.
    export_as("pentominoes-8x8.htm");
    EXPECT_EQ(status(), "Not exported: a playable page cannot be written over the page pentominoes-8x8.htm");
    EXPECT_EQ(read_file("pentominoes-8x8.htm"), page);

    // "play" is written as play.html, and the question is about that file.
    write_file("play.html", "kept");
    QString asked;
    export_as("play", {[&](QWidget* w) {
                  asked = qobject_cast<QMessageBox*>(w)->text();
                  answer(QMessageBox::No)(w);
              }});
    EXPECT_EQ(asked, "play.html already exists. Replace?");
    EXPECT_EQ(read_file("play.html"), "kept");
}

}  // namespace
