// The Variants dialog through the real widgets: it counts beside the window,
// shows a row's first tiling, applies a variant as one undo step that saves
// as tilewright-solve --write writes it and that the next row applied
// replaces, and says when a change made elsewhere leaves its list out of date.
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "qt/solution_overlay.h"
#include "qt/variant_preview.h"
#include "qt/variants_dialog.h"
#include "support/saved_pages.h"
#include "window_fixture.h"

namespace {

namespace fs = std::filesystem;

class Variants : public WindowInFolder {
protected:
    void SetUp() override {
        WindowInFolder::SetUp();
        for (const char* ext : {".htm", ".TQ"})
            fs::copy_file(std::string(TILEWRIGHT_RUN_FOLDER) + "/pentominoes-8x8" + ext,
                          std::string("pentominoes-8x8") + ext);
        QTest::keyClicks(child("Text6"), "pentominoes-8x8");
        click("Command6");  // LOAD
        // A copy taken before any variant is applied, the measure for every undo below.
        loaded_ = window->form().P;
        click("VariantsButton");
        dialog_ = window->findChild<VariantsDialog*>("VariantsDialog");
        ASSERT_NE(dialog_, nullptr);
        ASSERT_TRUE(dialog_->isVisible());
    }

    template <typename T = QWidget>
    T* part(const char* name) {
        auto* w = dialog_->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString status() { return part<QLabel>("VariantStatus")->text(); }
    bool idle() { return part<QPushButton>("VariantStart")->text() == "Start"; }

    // Starts the family and waits until every variant is counted.
    void count(int family, bool wait = true) {
        part<QComboBox>("VariantFamily")->setCurrentIndex(family);
        QTest::mouseClick(part("VariantStart"), Qt::LeftButton);
        if (!wait) return;
        ASSERT_TRUE(QTest::qWaitFor([&] { return idle(); }, 30000));
    }

    // The table's viewport takes the mouse, and visualRect gives the cell in the viewport's
    // coordinates. The row has to be scrolled into view.
    void double_click_row(int row) {
        auto* table = part<QTableView>("VariantTable");
        const QRect cell = table->visualRect(table->model()->index(row, 2));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }

    void select_row(int row) {
        auto* table = part<QTableView>("VariantTable");
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(row, 2)).center());
    }
    VariantPreview* preview() { return part<VariantPreview>("VariantPreview"); }
    void wait_for_preview() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !preview()->searching(); }, 30000));
    }

    Puzzle loaded_;
    VariantsDialog* dialog_ = nullptr;
};

// A file that cannot be opened reads as empty, so two missing files compare equal. Binary mode
// keeps line ends as they were written.
std::string file_bytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(Variants, AVariantAppliedIsOneStepThatSavesAsWriteWritesIt) {
    part<QComboBox>("VariantPiece")->setCurrentText("I");  // the F pentomino
    count(2);  // each placement of it, up to the board's symmetries
    EXPECT_TRUE(status().startsWith("24 of 24 variants counted: 5 unique")) << status().toStdString();
    auto* table = part<QTableView>("VariantTable");
    ASSERT_EQ(table->model()->rowCount(), 24);
    EXPECT_EQ(table->model()->index(0, 0).data().toString(), "1");

    double_click_row(0);
    Form1& f = window->form();
    EXPECT_FALSE(same_puzzle(f.P, loaded_));
    EXPECT_FALSE(status().startsWith("Out of date")) << status().toStdString();
    child<QLineEdit>("Text6")->selectAll();
    QTest::keyClicks(child("Text6"), "applied");
    click("Command5");  // SAVE

    fs::create_directory("out");
    const std::string command = std::string(TILEWRIGHT_SOLVE) +
                                " --variants place:I --write out pentominoes-8x8.htm > list.txt 2> err.txt";
    ASSERT_EQ(std::system(command.c_str()), 0) << file_bytes("err.txt");
    EXPECT_EQ(file_bytes("applied.htm"), file_bytes("out/pentominoes-8x8-1.htm"));
    EXPECT_EQ(file_bytes("applied.TQ"), file_bytes("out/pentominoes-8x8-1.TQ"));
    EXPECT_NE(file_bytes("applied.TQ"), "");

    click("UndoButton");
    EXPECT_TRUE(same_puzzle(f.P, loaded_));
    EXPECT_FALSE(status().startsWith("Out of date")) << status().toStdString();

    // Enter applies the row in hand as well.
    table->setFocus();
    table->setCurrentIndex(table->model()->index(1, 0));
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_FALSE(same_puzzle(f.P, loaded_));
    click("UndoButton");
    EXPECT_TRUE(same_puzzle(f.P, loaded_));
}

TEST_F(Variants, AnOutOfDateListAppliesNothingAndStopEndsASweep) {
    count(1);  // one piece left out: every area disagrees
    EXPECT_TRUE(status().startsWith("12 of 12 variants counted: 0 unique, 12 with none")) << status().toStdString();
    auto* table = part<QTableView>("VariantTable");
    EXPECT_EQ(table->model()->index(0, 3).data().toString().toStdString(),
              "The board has 60 open cells but the pieces cover 55.");

    click("Command13");  // a copy more of the current piece
    const Puzzle changed = window->form().P;
    EXPECT_TRUE(status().startsWith("Out of date")) << status().toStdString();
    double_click_row(0);
    EXPECT_TRUE(same_puzzle(window->form().P, changed));
    click("UndoButton");

    // The middle opened, four holes to add: tens of thousands of variants.
    const double side = window->form().P.Lato_Shape;
    for (int x : {3, 4})
        for (int y : {3, 4})
            QTest::mouseClick(child("Picture2"), Qt::RightButton, {},
                              QPoint(int((x + 0.5) * side) + 2, int((y + 0.5) * side) + 2));
    ASSERT_EQ(window->form().P.Griglia_Shape(3, 3), 0);
    part<QSpinBox>("VariantK")->setValue(4);
    count(0, false);
    // Listed apart from the window, then counted: Stop once the count is under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return status().contains(" variants counted"); }, 30000));
    QTest::mouseClick(part("VariantStart"), Qt::LeftButton);  // Stop
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle(); }, 5000));
    EXPECT_TRUE(status().startsWith("Stopped. ")) << status().toStdString();
}

TEST_F(Variants, ARowAppliedAfterAnotherReplacesItAndOneUndoGivesThePuzzleBeforeBoth) {
    part<QComboBox>("VariantPiece")->setCurrentText("I");  // the F pentomino
    count(2);
    Form1& f = window->form();
    double_click_row(0);
    const Puzzle first = f.P;
    double_click_row(1);
    EXPECT_FALSE(same_puzzle(f.P, first));
    EXPECT_FALSE(status().startsWith("Out of date")) << status().toStdString();
    auto* table = part<QTableView>("VariantTable");
    EXPECT_EQ(table->model()->rowCount(), 24) << "the rows stay";
    click("UndoButton");
    EXPECT_TRUE(same_puzzle(f.P, loaded_));
    click("RedoButton");
    double_click_row(2);
    click("UndoButton");
    EXPECT_TRUE(same_puzzle(f.P, loaded_)) << "a redone row is taken back too";
}

TEST_F(Variants, APlacementAppliedKeepsItsPieceAndTheTitlesAsTheyWere) {
    auto* piece = part<QComboBox>("VariantPiece");
    piece->setCurrentIndex(piece->findText("D"));
    count(2);
    auto* header = part<QTableView>("VariantTable")->horizontalHeader();
    // The first title, whose column keeps its width.
    const auto shown = [&] {
        return header->grab(QRect(0, 0, header->sectionSize(0), header->height())).toImage();
    };
    const QImage titles = shown();
    double_click_row(0);
    EXPECT_EQ(window->form().P.Dati_Pezzi(4, 2), 0) << "D's one copy is placed";
    EXPECT_EQ(piece->currentText(), "D");
    EXPECT_TRUE(shown() == titles) << "no title turns bold";
}

TEST_F(Variants, SelectingARowShowsItsFirstTilingOrWhyItHasNone) {
    count(2);
    select_row(0);
    wait_for_preview();
    EXPECT_TRUE(same_puzzle(window->form().P, loaded_)) << "a preview changes nothing";
    const render::Panel& tiling = preview()->panel();
    EXPECT_EQ(preview()->caption(), "The first tiling found.");
    ASSERT_EQ(tiling.width, 8);
    int open = 0;
    for (const render::CellPaint& cell : tiling.cells) open += cell.fill == render::Fill::open;
    EXPECT_EQ(open, 0) << "every cell is a piece or a hole";
    EXPECT_TRUE(tiling.letters);

    count(1);  // every area disagrees
    select_row(0);
    wait_for_preview();
    EXPECT_EQ(preview()->caption(), "No tiling: The board has 60 open cells but the pieces cover 55.");
    EXPECT_EQ(preview()->panel().at(0, 0).fill, render::Fill::open);
}

TEST_F(Variants, AGivensRowLaysItsPieceAsHoles) {
    count(3);  // one given piece of the first tiling
    ASSERT_GT(part<QTableView>("VariantTable")->model()->rowCount(), 0) << status().toStdString();
    double_click_row(0);
    Form1& f = window->form();
    int holes = 0, copies = 0;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) holes += f.P.Griglia_Shape(x, y) != 0;
    for (int row = 1; row <= 12; ++row) copies += f.P.Dati_Pezzi(row, 2);
    EXPECT_EQ(holes, 4 + 5) << "the piece given is laid as holes";
    EXPECT_EQ(copies, 11);
}

// The first tiling is searched for beside the window: here the search has
// no end, so a Start that searched on the window's thread would never return.
TEST_F(Variants, StartReturnsWhileTheFirstTilingIsSoughtAndStopLeavesTheDialogUsable) {
    std::ofstream("hexominoes.htm", std::ios::binary) << hexominoes_15x14_page();
    std::ofstream("hexominoes.TQ", std::ios::binary);
    child<QLineEdit>("Text6")->selectAll();
    QTest::keyClicks(child("Text6"), "hexominoes");
    click("Command6");  // LOAD
    ASSERT_EQ(window->form().ops().beeps, 0);

    part<QSpinBox>("VariantK")->setValue(1);
    count(3, false);  // givens: one piece of the first tiling
    EXPECT_EQ(part<QPushButton>("VariantStart")->text(), "Stop");
    EXPECT_TRUE(part("VariantProgress")->isVisible());
    EXPECT_EQ(status(), "Getting ready: looking for a tiling to give pieces from…");
    QTest::qWait(50);  // the search under way
    QTest::mouseClick(part("VariantStart"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle(); }, 5000));
    EXPECT_EQ(status(), "Stopped. The variants had not been listed yet.");
    EXPECT_EQ(part<QTableView>("VariantTable")->model()->rowCount(), 0);

    part<QSpinBox>("VariantK")->setValue(1);
    count(1);  // one piece left out: every area disagrees
    EXPECT_TRUE(status().startsWith("35 of 35 variants counted: 0 unique, 35 with none")) << status().toStdString();
}

// The tiling a designer is looking at is the one the pieces are given from.
TEST_F(Variants, GivensComeFromTheTilingOnViewInTheStrip) {
    click("SolveButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QPushButton>("SolveButton")->text() == "SOLVE"; }, 30000));
    click("LastSolutionButton");  // not the first tiling, which the dialog would find itself
    const render::Panel& on_view = child<SolutionOverlay>("SolutionOverlay")->panel();
    ASSERT_EQ(on_view.width, 8);

    count(3);
    EXPECT_TRUE(status().endsWith("Pieces given as in the tiling on view in the strip")) << status().toStdString();
    QAbstractItemModel* rows = part<QTableView>("VariantTable")->model();
    ASSERT_EQ(rows->rowCount(), 12);
    std::set<int> owners;
    for (int row = 0; row < 12; ++row) {
        // "givens L x,y x,y ...": the cells of one placement on view.
        const QStringList words = rows->index(row, 2).data().toString().split(' ');
        ASSERT_EQ(words.size(), 2 + 5) << words.join(' ').toStdString();
        std::set<int> owner;
        for (const QString& cell : words.mid(2)) {
            const int x = cell.section(',', 0, 0).toInt() - 1, y = cell.section(',', 1, 1).toInt() - 1;
            owner.insert(on_view.at(x, y).owner);
        }
        EXPECT_EQ(owner.size(), 1u) << words.join(' ').toStdString();
        owners.insert(*owner.begin());
    }
    EXPECT_EQ(owners.size(), 12u) << "each piece of the tiling once";
}

}  // namespace
