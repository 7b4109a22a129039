/*
 * Drives the board by mouse releases and palette picks and checks that the stored grid, the
 * painted cell and the count in the label agree. A pick sets the current colour, and a left click
 * stores that number in the cell and paints it; another button puts back 0, an open cell. The
 * count starts at 60, for 10 x 6 cells, and drops by one for each hole.
 */
#include "support/editor_fixture.h"

namespace {

using BoardEditor = StartedForm;

TEST_F(BoardEditor, ALeftClickMakesAHoleInTheCurrentColour) {
    click_board(0, 0);
    EXPECT_EQ(f.P.Griglia_Shape(0, 0), 1);
    EXPECT_EQ(board_cell(0, 0), light_blue);
    EXPECT_EQ(f.Label1.text(), "SHAPE (59)");
}

TEST_F(BoardEditor, APalettePickSetsTheSwatchAndTheColourOfNewHoles) {
    f.Picture4_Click(2);
    // Picks count from 0 and stored colours from 1, so pick 2 is stored as 3; 0 is left free to
    // mean an open cell.
    EXPECT_EQ(f.Picture3.back(), Orange);
    click_board(4, 2);
    EXPECT_EQ(f.P.Griglia_Shape(4, 2), 3);
    EXPECT_EQ(board_cell(4, 2), Orange);

    f.Picture4_Click(4);
    click_board(4, 2);  // a hole of another colour takes the current one
    EXPECT_EQ(f.P.Griglia_Shape(4, 2), 5);
    EXPECT_EQ(board_cell(4, 2), Green);
    EXPECT_EQ(f.Label1.text(), "SHAPE (59)");
}

TEST_F(BoardEditor, APickRepaintsNothing) {
    click_board(1, 1);
    f.Picture4_Click(7);
    EXPECT_EQ(board_cell(1, 1), light_blue);
    EXPECT_EQ(f.P.Colore_Corrente, 8);
}

class OtherBoardButtons : public StartedForm, public ::testing::WithParamInterface<int> {};

TEST_P(OtherBoardButtons, OpenAHoleAndRecountTheBoard) {
    click_board(3, 3);
    click_board(3, 3, GetParam());
    EXPECT_EQ(f.P.Griglia_Shape(3, 3), 0);
    EXPECT_EQ(board_cell(3, 3), White);
    EXPECT_EQ(f.Label1.text(), "SHAPE (60)");

    // A text the form would not write itself shows that the label is set again even when the cell
    // does not change.
    f.Label1.set_text("stale");
    click_board(3, 3, GetParam());  // already open: nothing but the count
    EXPECT_EQ(f.Label1.text(), "SHAPE (60)");
}

INSTANTIATE_TEST_SUITE_P(Buttons, OtherBoardButtons, ::testing::Values(right_button, middle_button));

TEST_F(BoardEditor, AReleaseOffTheBoardChangesNothing) {
    const auto pixels = f.Picture2.revision();
    // With 10 x 6 cells of 40 pixels, 400 and 240 are the first positions past the right and
    // bottom edges.
    for (auto [x, y] : {std::pair{400.0, 10.0}, {10.0, 240.0}, {-2.0, 10.0}, {10.0, -1.0}})
        f.Picture2_MouseUp(left_button, 0, x, y);
    EXPECT_EQ(f.Picture2.revision(), pixels);
    EXPECT_EQ(f.P.Griglia_Shape, BoardGrid{});
    EXPECT_EQ(f.Label1.text(), "SHAPE (60)");
}

}  // namespace
