// SOLVE, Next solution and the tiling over the board, through the widgets.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "support/saved_pages.h"
#include "support/temp_dir.h"
#include "form1/layout.h"
#include "qt/side_panel.h"
#include "qt/solve_strip.h"
#include "window_fixture.h"

namespace {

namespace fs = std::filesystem;

// Searches here end in well under a second on a desktop; the sanitizers on
// a small machine take many times longer.
constexpr int Patience_Ms = 120000;

const fs::path Run_Folder = fs::path(__FILE__).parent_path().parent_path().parent_path() / "run";


// 3 x 3 with the middle a hole, four dominoes: two tilings.
const std::string Ring = saved_page(3, 3, "2,2", {"4,4,2,0,0,1,0"});
// Far more tilings than any test waits for.
const std::string Dominoes_12x12 = saved_page(12, 12, "", {"4,72,2,0,0,1,0"});

class Solving : public WindowInFolder {
public:  // the command table below drives the window through these
    // Types the name and presses LOAD, as a user does.
    void load(const std::string& name) {
        auto* field = child<QLineEdit>("Text6");
        field->selectAll();
        QTest::keyClicks(field, QString::fromStdString(name));
        click("Command6");
        ASSERT_EQ(window->form().ops().beeps, 0) << name;
    }
    void load_page(const std::string& name, const std::string& bytes) {
        write_file(name + ".htm", bytes);
        write_file(name + ".TQ", "");
        load(name);
    }
    void load_sample(const std::string& name) {
        for (const char* ext : {".htm", ".TQ"}) fs::copy_file(Run_Folder / (name + ext), name + ext);
        load(name);
    }

    QString status() { return child<QLabel>("SolveStatus")->text(); }
    bool wait_for_status(const std::function<bool(const QString&)>& done) {
        const bool reached = QTest::qWaitFor([&] { return done(status()); }, Patience_Ms);
        EXPECT_TRUE(reached) << status().toStdString();
        return reached;
    }
    bool wait_for_status(const QString& text) {
        return wait_for_status([&](const QString& s) { return s == text; });
    }
    bool solution_shown() { return child("SolutionOverlay")->isVisible(); }
    QImage board() { return child("Picture2")->grab().toImage(); }
    // The colour in the middle of board cell (x, y) as the widget shows it.
    QColor cell(const QImage& board, int x, int y) {
        const double side = window->form().P.Lato_Shape;
        return board.pixelColor(int(Canvas_Border + side * x + side / 2),
                                int(Canvas_Border + side * y + side / 2));
    }
};

TEST_F(Solving, TheStripLiesBelowTheDesignedAreaAndWaitsForSolve) {
    EXPECT_EQ(window->size(), QSize(Window_Width + SidePanel::Width, Window_Height + SolveStrip::Height));
    auto* strip = child("SolveStrip");
    EXPECT_EQ(strip->geometry(), QRect(0, Window_Height, Window_Width, SolveStrip::Height));
    for (QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w == strip || w->geometry().left() >= Window_Width) continue;  // the drawing panel
        EXPECT_LT(w->geometry().bottom(), Window_Height) << w->objectName().toStdString();
    }
    EXPECT_EQ(child<QPushButton>("SolveButton")->text(), "SOLVE");
    EXPECT_EQ(child<QPushButton>("NextSolutionButton")->text(), "Next solution");
    EXPECT_FALSE(child("NextSolutionButton")->isEnabled());
    EXPECT_EQ(status(), "");
    EXPECT_FALSE(solution_shown());
}

TEST_F(Solving, SolveTilesTheBoardNextShowsAnotherAndRedrawBringsTheBoardBack) {
    load_sample("pentominoes-6x10");
    const QImage before = board();
    click("SolveButton");
    ASSERT_TRUE(wait_for_status("Solution 1 of 9356"));
    EXPECT_TRUE(solution_shown());
    const QImage first = board();
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 6; ++y) {
            EXPECT_EQ(cell(before, x, y), QColor(Qt::white));
            EXPECT_NE(cell(first, x, y), QColor(Qt::white)) << x << "," << y;
        }
    EXPECT_TRUE(child("NextSolutionButton")->isEnabled());

    click("NextSolutionButton");
    EXPECT_EQ(status(), "Solution 2 of 9356");
    EXPECT_NE(board(), first);

    click("Command7");  // REDRAW
    EXPECT_FALSE(solution_shown());
    EXPECT_EQ(status(), "");
    EXPECT_FALSE(child("NextSolutionButton")->isEnabled());
    EXPECT_EQ(board(), before);
}

TEST_F(Solving, HolesStayAsDrawnAndTheTextPanelMakesWay) {
    load_page("ring", Ring);
    const QImage before = board();
    click("Command1");  // HELP: the panel covers the board
    ASSERT_TRUE(child("Text1")->isVisible());
    click("SolveButton");
    EXPECT_FALSE(child("Text1")->isVisible());
    ASSERT_TRUE(wait_for_status("Solution 1 of 2"));
    const QImage solved = board();
    EXPECT_EQ(cell(solved, 1, 1), cell(before, 1, 1)) << "the hole";
    EXPECT_NE(cell(before, 1, 1), QColor(Qt::white));
    // The four dominoes of a tiling tell each other apart.
    std::set<QRgb> colours;
    for (auto [x, y] : {std::pair{0, 0}, {2, 0}, {0, 2}, {2, 2}}) colours.insert(cell(solved, x, y).rgb());
    EXPECT_EQ(colours.size(), 4u);
}

struct Command {
    const char* label;
    std::function<void(Solving&)> run;
    bool board_unchanged;
};

void PrintTo(const Command& c, std::ostream* os) { *os << c.label; }

class EveryCommand : public Solving, public ::testing::WithParamInterface<Command> {};

TEST_P(EveryCommand, EndsTheSolutionView) {
    load_page("ring", Ring);
    const QImage before = board();
    click("SolveButton");
    ASSERT_TRUE(wait_for_status("Solution 1 of 2"));
    GetParam().run(*this);
    EXPECT_FALSE(solution_shown());
    EXPECT_EQ(status(), "");
    EXPECT_FALSE(child("NextSolutionButton")->isEnabled());
    if (GetParam().board_unchanged) {
        EXPECT_EQ(board(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, EveryCommand,
    ::testing::Values(
        Command{"redraw", [](Solving& t) { t.click("Command7"); }, true},
        Command{"next piece", [](Solving& t) { t.click("Command3"); }, true},
        Command{"more copies", [](Solving& t) { t.click("Command13"); }, true},
        Command{"reset", [](Solving& t) { t.click("Command8"); }, false},
        Command{"preview", [](Solving& t) { t.click("Command2"); }, false},
        Command{"load", [](Solving& t) { t.click("Command6"); }, true},
        Command{"a click on the board",
                [](Solving& t) {
                    // It reaches the board through the tiling and makes a hole.
                    QTest::mouseClick(t.child("Picture2"), Qt::LeftButton, {}, QPoint(20, 20));
                    EXPECT_NE(t.window->form().P.Griglia_Shape(0, 0), 0);
                },
                false}));

struct Unsolvable {
    const char* label;
    std::string page;
    QString status;
};

void PrintTo(const Unsolvable& c, std::ostream* os) { *os << c.label; }

class Unsolvables : public Solving, public ::testing::WithParamInterface<Unsolvable> {};

TEST_P(Unsolvables, SayWhyAndShowNoTiling) {
    load_page("puzzle", GetParam().page);
    click("SolveButton");
    ASSERT_TRUE(wait_for_status(GetParam().status));
    EXPECT_FALSE(solution_shown());
    EXPECT_FALSE(child("NextSolutionButton")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Pages, Unsolvables,
    ::testing::Values(
        Unsolvable{"area mismatch", saved_page(3, 3, "2,2", {"4,3,2,0,0,1,0"}),
                   "The board has 8 open cells but the pieces cover 6."},
        Unsolvable{"no tiling", tetrominoes_4x5_page(), "No solution"}));

TEST_F(Solving, SolveAgainCancelsAndClosingStopsTheSearch) {
    load_page("dominoes", Dominoes_12x12);
    click("SolveButton");
    ASSERT_TRUE(wait_for_status([](const QString& s) { return s.startsWith("Solution 1 (solving… "); }));
    EXPECT_TRUE(solution_shown());
    click("SolveButton");
    ASSERT_TRUE(wait_for_status([](const QString& s) { return s.startsWith("Cancelled: "); }));
    EXPECT_TRUE(status().endsWith(" found (showing 1)")) << status().toStdString();
    EXPECT_TRUE(solution_shown()) << "the tiling found stays";
    click("NextSolutionButton");
    EXPECT_TRUE(status().endsWith(" found (showing 2)")) << status().toStdString();

    click("SolveButton");  // a new search, left running
    ASSERT_TRUE(wait_for_status([](const QString& s) { return s.startsWith("Solution 1 (solving… "); }));
    window.reset();  // waits for the workers, which must stop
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
    QTest::qWait(100);
    EXPECT_EQ(status(), "");
    EXPECT_FALSE(solution_shown());
}

}  // namespace
