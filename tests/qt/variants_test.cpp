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

#include "qt/variant_preview.h"
#include "qt/variants_dialog.h"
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

    // Starts the family and waits until every variant is counted.
    void count(int family, bool wait = true) {
        part<QComboBox>("VariantFamily")->setCurrentIndex(family);
        QTest::mouseClick(part("VariantStart"), Qt::LeftButton);
        if (!wait) return;
        ASSERT_TRUE(QTest::qWaitFor([&] { return part<QPushButton>("VariantStart")->text() == "Start"; }, 30000));
    }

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
    QTest::mouseClick(part("VariantStart"), Qt::LeftButton);  // Stop
    ASSERT_TRUE(QTest::qWaitFor([&] { return part<QPushButton>("VariantStart")->text() == "Start"; }, 5000));
    EXPECT_TRUE(status().startsWith("Stopped.")) << status().toStdString();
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

}  // namespace
