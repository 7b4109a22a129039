// The designer's drawing tools: turns and mirrors of the current piece, the
// standard sets, and painting by dragging, each ending in the piece table and
// the totals as a click would.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/piece_row.h"
#include "support/editor_fixture.h"

namespace {

// Gives the cells in stored order, so a comparison with a Cells list checks the order as well.
Cells row_cells(const Form1& f, long row) {
    const ConstPieceRow piece = piece_row(f.P.Dati_Pezzi, row);
    Cells cells;
    for (int k = 0; k < piece.stored_cells(); ++k) cells.push_back({piece.x(k), piece.y(k)});
    return cells;
}

// ---- transforms on the current piece -----------------------------------------

class Transforms : public StartedForm {
protected:
    void SetUp() override {
        // The base has to start the form before a click can reach it. One copy is set before
        // drawing, so the cells come out light blue and count once each in the total.
        StartedForm::SetUp();
        f.Command3_Click();  // piece 2
        f.Command13_Click();
        for (const Cell c : l_) click_piece(c.x, c.y);
    }
    // Three wide and two tall, listed by x and then y, which is the order the capture stores; a
    // turn makes it two wide and three tall, which still fits.
    const Cells l_ = {{1, 0}, {1, 1}, {2, 1}, {3, 1}};  // within the 5 x 3 grid
};

TEST_F(Transforms, ATurnIsCapturedIntoTheCurrentPiece) {
    f.turn_piece();
    EXPECT_EQ(row_cells(f, 2), turned(l_));
    EXPECT_EQ(f.Text4.text(), "2");
    EXPECT_EQ(f.Label2.text(), "PIECES (4)");
    EXPECT_EQ(piece_cell(turned(l_)[0].x, turned(l_)[0].y), light_blue) << "drawn on the canvas";
    EXPECT_EQ(ops.beeps, 0);
    f.move_piece_to_corner();
    EXPECT_EQ(row_cells(f, 2), moved_to(turned(l_), 0, 0));
}

TEST_F(Transforms, AResultThatSticksOutMovesBackOrGrowsTheGrid) {
    f.mirror_piece();
    EXPECT_EQ(row_cells(f, 2), mirrored(l_));
    f.turn_piece();  // three tall: fits the grid's three rows once moved up
    EXPECT_EQ(bounds_of(row_cells(f, 2)).top, 0);
    EXPECT_EQ(f.Text3.text(), "3");

    click_piece(1, 2);  // now four wide
    f.Text2.set_text("2");
    f.Command7_Click();  // grid 2 x 3: the piece sticks out
    // Command7 went back to piece 1, so one step forward shows piece 2 again.
    f.Command3_Click();  // shows the cells at x = 1, three tall
    f.turn_piece();
    // A piece three tall becomes three wide, one more than the grid's two columns, so both the
    // field and the model's size have to grow.
    EXPECT_EQ(f.Text2.text(), "3");
    EXPECT_EQ(f.P.Max_X_Pezzo, 3);
    EXPECT_EQ(f.Text4.text(), "2") << "the piece stays current after REDRAW";
    EXPECT_EQ(bounds_of(row_cells(f, 2)).width, 3);
}

TEST_F(Transforms, ACopyPastesIntoAnotherPieceWithThatPiecesCopies) {
    f.paste_piece();
    EXPECT_EQ(ops.beeps, 1) << "nothing copied yet";
    EXPECT_FALSE(f.drawing_note.text().empty());
    f.copy_piece();
    f.Command3_Click();
    f.paste_piece();
    // The cells travel but the copies do not: piece 2 has one copy, yet piece 3 keeps its own 0.
    EXPECT_EQ(row_cells(f, 3), l_);
    EXPECT_EQ(f.P.Dati_Pezzi(3, 1), 8) << "captured for the first time: R&R 8";
    EXPECT_EQ(f.P.Dati_Pezzi(3, 2), 0);
}

TEST_F(Transforms, ATypedPieceNumberIsSettledFirstAsByEnter) {
    // Text set here is typed but not yet confirmed, so piece 2 is still the one on the canvas when
    // the turn starts.
    f.Text4.set_text("abc");
    f.turn_piece();
    EXPECT_EQ(f.Text4.text(), "1");
    EXPECT_EQ(row_cells(f, 2), l_) << "piece 2 untouched";
    EXPECT_EQ(f.P.Dati_Pezzi(1, 3), 0) << "piece 1 is empty: turning it changes nothing";
}

// ---- standard sets -----------------------------------------------------------

struct SetCase {
    int cells;
    const char* at;
    int pieces;  // Num of pieces afterwards
    const char* width;  // Piece max X afterwards
    const char* total;
};

class StandardSets : public StartedForm, public ::testing::WithParamInterface<SetCase> {};

TEST_P(StandardSets, GoInFromTheCurrentPieceGrowingWhatTheyNeed) {
    const SetCase c = GetParam();
    f.Text4.set_text(c.at);
    f.insert_set(c.cells);
    EXPECT_EQ(ops.beeps, 0);
    const long first = std::stol(c.at);
    const std::vector<Cells> shapes = free_polyominoes(c.cells);
    // Shape i goes to row first + i. Starting at 12, the five tetrominoes fill rows 12 to 16, so
    // the number of pieces must grow from 12 to 16.
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const long row = first + long(i);
        EXPECT_EQ(row_cells(f, row), shapes[i]) << row;
        EXPECT_EQ(f.P.Dati_Pezzi(row, 1), 8);
        EXPECT_EQ(f.P.Dati_Pezzi(row, 2), 1);
    }
    EXPECT_EQ(f.Text5.text(), std::to_string(c.pieces));
    EXPECT_EQ(f.P.Num_Pezzi, c.pieces);
    EXPECT_EQ(f.Text2.text(), c.width);
    EXPECT_EQ(f.Text4.text(), c.at) << "the first piece of the set is shown";
    EXPECT_EQ(f.Label2.text(), c.total);
}

// Each total is shapes times cells at one copy: 1 x 2, 5 x 4, 12 x 5 and 35 x 6. The straight
// hexomino needs six columns, hence the width 6 in the last case.
INSTANTIATE_TEST_SUITE_P(Sets, StandardSets,
                         ::testing::Values(SetCase{2, "1", 12, "5", "PIECES (2)"},
                                           SetCase{4, "12", 16, "5", "PIECES (20)"},
                                           SetCase{5, "1", 12, "5", "PIECES (60)"},
                                           SetCase{6, "1", 35, "6", "PIECES (210)"}));

class SetNote : public StartedForm {
protected:
    void run(const std::function<void()>& command) { f.recorded(before_, command); }
    Puzzle before_;
};

TEST_F(SetNote, ReadsWellForOnePiece) {
    run([&] { f.insert_set(2); });
    EXPECT_EQ(f.drawing_note.text(), "The domino is piece A.");
}

TEST_F(SetNote, GoesWhenALaterCommandChangesThePiecesItNames) {
    const char* const note = "The 12 pentominoes are pieces A to L.";
    struct Case {
        const char* name;
        std::function<void(Form1&)> command;
        bool stays;
    };
    const Case cases[] = {
        {"RESET", [](Form1& f) { f.Command8_Click(); }, false},
        {"cut to 6 pieces", [](Form1& f) { f.Text5.set_text("6"); f.Text5_LostFocus(); }, false},
        {"copies of piece C", [](Form1& f) { f.Text4.set_text("3"); f.Text4_KeyPress(13); f.Command13_Click(); }, false},
        {"a hole", [](Form1& f) { f.Picture2_MouseUp(left_button, 0, 5, 5); }, true},
        {"more pieces, one drawn", [](Form1& f) {
             f.Text5.set_text("20");
             f.Text5_LostFocus();
             // Piece 13 is M, the first one behind the L that the note ends with; the 20 pieces
             // set before keep the number from being settled back to 12.
             f.Text4.set_text("13");
             f.Text4_KeyPress(13);
             f.Picture1_MouseUp(left_button, 0, 5, 5);
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One form serves all the cases, so RESET clears what the last case left before the set
        // goes in again.
        run([&] { f.Command8_Click(); });
        run([&] { f.insert_set(5); });
        ASSERT_EQ(f.drawing_note.text(), note);
        run([&] { c.command(f); });
        EXPECT_EQ(f.drawing_note.text(), c.stays ? note : "");
    }
}

TEST_F(StartedForm, ASetBeyondTheLastPieceOfTheTableIsRefused) {
    f.Text5.set_text("1000");
    f.Command7_Click();
    f.Text4.set_text("990");
    // The 35 shapes from 990 on would end at 990 + 34 = 1024. The refusal leaves no partial
    // result: row 990 stays empty and the grid does not widen to 6.
    f.insert_set(6);
    EXPECT_EQ(ops.beeps, 1);
    EXPECT_EQ(f.drawing_note.text(), "The 35 hexominoes need pieces 990 to 1024; the table ends at 1000.");
    EXPECT_EQ(f.P.Dati_Pezzi(990, 3), 0);
    EXPECT_EQ(f.P.Max_X_Pezzo, 5);
}

// ---- painting by dragging ------------------------------------------------------

TEST_F(StartedForm, ADragPaintsEveryCellThePointerCrossesAsReleasesThere) {
    const double side = f.P.Lato_Shape;  // 40
    // One fast move, diagonally from cell (0, 0) to cell (3, 2).
    f.drag_paint(Form1::Canvas::Shape, left_button, side / 2, side / 2, side * 3.5, side * 2.5);
    int holes = 0;
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 6; ++y) holes += f.P.Griglia_Shape(x, y) != 0;
    // The line passes through columns 0 to 3, so at least four cells are painted; how many more
    // depends on how the corners between cells are taken.
    EXPECT_GE(holes, 4);
    EXPECT_EQ(f.P.Griglia_Shape(0, 0), 1);
    EXPECT_EQ(f.P.Griglia_Shape(3, 2), 1);
    EXPECT_EQ(f.Label1.text(), "SHAPE (" + std::to_string(60 - holes) + ")");
    EXPECT_EQ(board_cell(3, 2), light_blue);

    f.drag_paint(Form1::Canvas::Shape, right_button, 0, side * 2.5, side * 10, side * 2.5);
    EXPECT_EQ(f.P.Griglia_Shape(3, 2), 0);

    const double piece = f.P.Lato_Pezzo;
    f.drag_paint(Form1::Canvas::Piece, left_button, 1, piece * 1.5, piece * 5 - 1, piece * 1.5);
    EXPECT_EQ(f.P.Dati_Pezzi(1, 3), 5) << "a whole row of the piece, captured";
    EXPECT_EQ(f.Text10.text(), "8");
    // Runs down column 2, which holds one cell of the painted row, so the count goes from 5 to 4.
    f.drag_paint(Form1::Canvas::Piece, right_button, piece * 2.5, 0, piece * 2.5, piece * 3);
    EXPECT_EQ(f.P.Dati_Pezzi(1, 3), 4);
}

}  // namespace
