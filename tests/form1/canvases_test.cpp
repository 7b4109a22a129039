/*
 * Checks the geometry and painting of the piece and board canvases. Preparing a canvas works out
 * the cell side from its size and the grid's and draws the empty grid; the hit test divides a
 * pointer position by that side and leaves the cell in the shared settings, where the paint calls
 * find it. The order is therefore prepare, locate, paint, and several tests set the cell by hand
 * in place of the middle step.
 */
#include "support/editor_fixture.h"

namespace {

struct SideCase {
    Form1::Canvas canvas;
    int width, height;  // inner size of the canvas
    double max_x, max_y;
    double side;
};

void PrintTo(const SideCase& c, std::ostream* os) {
    *os << (c.canvas == Form1::Canvas::Piece ? "piece " : "board ") << c.width << "x"
        << c.height << " with " << c.max_x << " x " << c.max_y;
}

class CellSide : public ::testing::TestWithParam<SideCase> {};

// The side is the usable width over the columns, rounded down; if the rows would then be too tall,
// it is the usable height over the rows instead. The canvas is replaced before the preparation
// because the side depends on its size.
TEST_P(CellSide, FitsTheWholeGridWithinTheCanvas) {
    const SideCase& c = GetParam();
    Form1 f;
    if (c.canvas == Form1::Canvas::Piece) {
        f.Picture1 = CanvasImage(c.width, c.height);
        f.P.Max_X_Pezzo = c.max_x;
        f.P.Max_Y_Pezzo = c.max_y;
        f.Prepara_Base_Pezzo();
        EXPECT_EQ(f.P.Lato_Pezzo, c.side);
    } else {
        f.Picture2 = CanvasImage(c.width, c.height);
        f.P.Max_X_Shape = c.max_x;
        f.P.Max_Y_Shape = c.max_y;
        f.Prepara_Base_Shape();
        EXPECT_EQ(f.P.Lato_Shape, c.side);
    }
}

using C = Form1::Canvas;
// On the piece canvas 5 x 3 gives 188 / 5 = 37, and 37 * 3 = 111 fits in 132. For 1 x 100 the
// width allows 188, far too tall for 100 rows, so the height decides: 132 / 100 = 1.
INSTANTIATE_TEST_SUITE_P(Sizes, CellSide, ::testing::Values(
    SideCase{C::Piece, picture1_width, picture1_height, 5, 3, 37},
    SideCase{C::Piece, picture1_width, picture1_height, 1, 100, 1},
    SideCase{C::Piece, picture1_width, picture1_height, 100, 100, 1},
    SideCase{C::Piece, picture1_width, picture1_height, 2.5, 1, 75},
    SideCase{C::Shape, picture2_width, picture2_height, 10, 6, 40},
    SideCase{C::Shape, picture2_width, picture2_height, 200, 200, 1},
    // Exactly as tall as the usable height keeps the width-based side.
    SideCase{C::Shape, 101, 61, 10, 6, 10},
    SideCase{C::Piece, 101, 61, 10, 6, 10}));

struct HitCase {
    double x, y;
    bool found;
    // Unused when found is false, as the cursor must then keep its earlier values.
    double cell_x, cell_y;
};

void PrintTo(const HitCase& c, std::ostream* os) { *os << "(" << c.x << ", " << c.y << ")"; }

// The piece canvas of start-up: 5 x 3 cells of 37 pixels, a grid of 185 x 111.
class HitTest : public StartedForm, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTest, FindsTheCellUnderThePointerOrLeavesTheCursorAlone) {
    const HitCase& c = GetParam();
    // No cell has the number -7, so a miss that still wrote to the cursor would show.
    f.P.Cella_X = -7;
    f.P.Cella_Y = -7;
    // The positions of the cases are worked out for this side; with another one they would test
    // nothing useful.
    ASSERT_EQ(f.P.Lato_Pezzo, 37);
    EXPECT_EQ(f.Trova_Cella(c.x, c.y, Form1::Canvas::Piece), c.found);
    EXPECT_EQ(f.P.Cella_X, c.found ? c.cell_x : -7);
    EXPECT_EQ(f.P.Cella_Y, c.found ? c.cell_y : -7);
}

// Each far edge is exclusive: 184 is still in column 4, while 185 = 5 * 37 is outside, and
// likewise 110 and 111 downwards. The -0.5 case guards against rounding towards zero, which would
// turn a pointer above the grid into row 0.
INSTANTIATE_TEST_SUITE_P(Pointers, HitTest, ::testing::Values(
    HitCase{184, 10, true, 4, 0}, HitCase{185, 10, false, 0, 0},
    HitCase{37, 10, true, 1, 0}, HitCase{0, 0, true, 0, 0}, HitCase{-3, 10, false, 0, 0},
    HitCase{10, 110, true, 0, 2}, HitCase{10, 111, false, 0, 0},
    HitCase{10, -0.5, false, 0, 0}, HitCase{36.9, 73.9, true, 0, 1},
    HitCase{500, 500, false, 0, 0}));

TEST_F(StartedForm, TheHitTestFollowsEachCanvasItsOwnSettings) {
    ASSERT_EQ(f.P.Lato_Shape, 40);
    EXPECT_TRUE(f.Trova_Cella(399, 239, Form1::Canvas::Shape));
    EXPECT_EQ(f.P.Cella_X, 9);
    EXPECT_EQ(f.P.Cella_Y, 5);
    EXPECT_FALSE(f.Trova_Cella(400, 0, Form1::Canvas::Shape));
    EXPECT_FALSE(f.Trova_Cella(0, 240, Form1::Canvas::Shape));
    // A typed but unapplied size changes nothing until the redraw.
    f.Text7.set_text("5");
    // The hit test works from the sizes applied at the last redraw, not from the text box, so it
    // agrees with the grid still on screen.
    EXPECT_TRUE(f.Trova_Cella(399, 0, Form1::Canvas::Shape));
}

TEST_F(StartedForm, GridLinesLieOnTheMultiplesOfTheSideAndCellsAreWhite) {
    const CanvasImage& c = f.Picture1;  // 5 x 3 cells of 37
    // Five columns need six lines, the last at 185 closing the grid; the sample at 111 shows that
    // the lines reach the bottom one.
    for (int i = 0; i <= 5; ++i)
        for (int y : {0, 20, 111}) EXPECT_EQ(c.pixel(37 * i, y), Black) << i << "," << y;
    for (int j = 0; j <= 3; ++j)
        for (int x : {0, 20, 185}) EXPECT_EQ(c.pixel(x, 37 * j), Black) << x << "," << j;
    EXPECT_EQ(c.pixel(18, 18), White);
    // The first pixel inside cell (1, 1), just past the lines at 37; (184, 110) below is the last
    // one inside the grid.
    EXPECT_EQ(c.pixel(38, 38), White);
    EXPECT_EQ(c.pixel(184, 110), White);
    EXPECT_EQ(c.pixel(186, 20), White);  // right of the grid
    EXPECT_EQ(c.pixel(20, 112), White);  // below it
}

TEST_F(StartedForm, AFractionalWidthRulesHalfACellBeyondTheLastVerticalLine) {
    redraw_with(f.Text2, "2.5");  // 188 / 2.5 = 75.2; 75 * 3 > 132, so 132 / 3 = 44
    ASSERT_EQ(f.P.Lato_Pezzo, 44);
    const CanvasImage& c = f.Picture1;
    for (int x : {0, 44, 88}) EXPECT_EQ(c.pixel(x, 20), Black) << x;
    EXPECT_EQ(c.pixel(110, 20), White);  // no line at 2.5 cells
    EXPECT_EQ(c.pixel(110, 44), Black);    // the horizontal lines run there
    EXPECT_EQ(c.pixel(111, 44), White);
    // The half column can be hit like a whole one: 100 lies before the limit of 2.5 * 44 = 110,
    // and 100 / 44 rounds down to column 2.
    EXPECT_TRUE(f.Trova_Cella(100, 20, Form1::Canvas::Piece));
    EXPECT_EQ(f.P.Cella_X, 2);
}

TEST_F(StartedForm, PreparingThePieceCanvasEmptiesTheWholePieceGridButNotTheBoard) {
    // This cell lies far outside the 5 x 3 shown, so clearing just the visible part would leave it
    // set.
    f.P.Griglia_Pezzo(50, 50) = -1;
    f.P.Griglia_Pezzo(0, 0) = -1;
    f.P.Griglia_Shape(150, 150) = 4;
    f.P.Griglia_Shape(1, 1) = 2;
    f.Prepara_Base_Pezzo();
    f.Prepara_Base_Shape();
    EXPECT_EQ(f.P.Griglia_Pezzo, PieceGrid{});
    EXPECT_EQ(f.P.Griglia_Shape(150, 150), 4);
    EXPECT_EQ(f.P.Griglia_Shape(1, 1), 2);
    EXPECT_EQ(board_cell(1, 1), White);  // the redraw paints holes, not the preparation
}

TEST_F(StartedForm, NeighbouringBoxesShareTheirEdge) {
    // One copy gives the blue fill; with none the boxes would be red.
    f.Text9.set_text("1");
    for (int x : {0, 1}) {
        f.P.Cella_X = x;
        f.P.Cella_Y = 0;
        f.Disegna(-1);
    }
    const CanvasImage& c = f.Picture1;
    EXPECT_EQ(c.pixel(36, 18), light_blue);
    // The first box ends on pixel 37 and the second begins on it, so the line between neighbours
    // stays one pixel wide whichever is painted last.
    EXPECT_EQ(c.pixel(37, 18), Black);
    EXPECT_EQ(c.pixel(38, 18), light_blue);
    EXPECT_EQ(c.pixel(74, 18), Black);
    EXPECT_EQ(c.pixel(18, 37), Black);
    EXPECT_EQ(c.pixel(18, 38), White);
}

struct PieceFillCase {
    int flag;
    const char* copies;
    Rgb colour;
};

class PieceFill : public StartedForm, public ::testing::WithParamInterface<PieceFillCase> {};

// The copies are read from the text box at the moment of painting, so setting the text is enough
// and no redraw is needed.
TEST_P(PieceFill, FollowsTheCopiesShownWhenPainted) {
    const PieceFillCase& c = GetParam();
    f.Text9.set_text(c.copies);
    f.P.Cella_X = 2;
    f.P.Cella_Y = 1;
    f.Disegna(-1);  // first filled, so that an empty paint is seen to clear it
    f.Disegna(c.flag);
    EXPECT_EQ(piece_cell(2, 1), c.colour);
}

// A flag other than 0 fills, whatever its sign, and 0 clears to white regardless of the copies. An
// empty box counts as no copies and so gives red.
INSTANTIATE_TEST_SUITE_P(Copies, PieceFill, ::testing::Values(
    PieceFillCase{-1, "0", Red}, PieceFillCase{-1, "1", light_blue},
    PieceFillCase{1, "100", light_blue}, PieceFillCase{-1, "", Red},
    PieceFillCase{0, "1", White}, PieceFillCase{0, "0", White}));

struct HoleFillCase {
    int colour;
    int flag;
    Rgb painted;
};

class HoleFill : public StartedForm, public ::testing::WithParamInterface<HoleFillCase> {};

// The cell is filled before the call under test, so that the case with flag 0 has a colour to
// remove.
TEST_P(HoleFill, TakesTheSwatchOfTheCurrentColour) {
    const HoleFillCase& c = GetParam();
    f.P.Colore_Corrente = static_cast<std::uint8_t>(c.colour);
    f.P.Cella_X = 3;
    f.P.Cella_Y = 4;
    f.Disegna2(-1);
    f.Disegna2(c.flag);
    EXPECT_EQ(board_cell(3, 4), c.painted);
}

// Colours 1 to 8 have a swatch, so 0 and 9 are the nearest values without one, and 255 is the
// largest the field can hold.
INSTANTIATE_TEST_SUITE_P(Colours, HoleFill, ::testing::Values(
    HoleFillCase{1, -1, light_blue}, HoleFillCase{3, -1, Orange}, HoleFillCase{6, 1, Cyan},
    HoleFillCase{8, -1, Rgb{255, 0, 255}}, HoleFillCase{5, 0, White},
    // No swatch for these: grey keeps the hole visible.
    HoleFillCase{0, -1, Grey}, HoleFillCase{9, -1, Grey}, HoleFillCase{255, -1, Grey}));

}  // namespace
