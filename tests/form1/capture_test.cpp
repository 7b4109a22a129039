/*
 * Checks how the cells drawn on the form's grid become a row of the piece table, and how the two
 * totals are worked out. The capture tests write cells straight into the grid, call
 * Ricalcola_Il_Pezzo and read back the row that Text4 names, with its R&R, copies, count and
 * coordinate pairs. The parameterized tests fill the table or the board directly and call one
 * label method, so a wrong caption points at the sum and not at the capture.
 */
#include <utility>
#include <vector>

#include "support/editor_fixture.h"

namespace {

using Cells = std::vector<std::pair<int, int>>;

// What the table holds for one row: R&R, copies and the listed cells.
struct Row {
    int rr, copies;
    Cells cells;
    bool operator==(const Row&) const = default;
};

void PrintTo(const Row& r, std::ostream* os) {
    *os << "R&R " << r.rr << ", copies " << r.copies << ", cells";
    for (auto [x, y] : r.cells) *os << " (" << x << "," << y << ")";
}

Row row_of(const Puzzle& p, int r) {
    Row row{p.Dati_Pezzi(r, 1), p.Dati_Pezzi(r, 2), {}};
    // The count in column 3 sets how many pairs are read; pair k sits in columns 4 + 2k and 5 +
    // 2k, so leftovers beyond the count do not show up here.
    for (int k = 0; k < p.Dati_Pezzi(r, 3); ++k)
        row.cells.emplace_back(p.Dati_Pezzi(r, 4 + 2 * k), p.Dati_Pezzi(r, 5 + 2 * k));
    return row;
}

class Capture : public StartedForm {
protected:
    void fill(const Cells& cells) {
        // Marks cells as filled without a click, so nothing reaches the table until the test calls
        // the capture itself.
        for (auto [x, y] : cells) f.P.Griglia_Pezzo(x, y) = -1;
    }
};

TEST_F(Capture, FreshPieceGetsRr8AndListsItsCellsByXThenY) {
    f.Text4.set_text("3");
    f.Text9.set_text("2");
    fill({{2, 0}, {0, 1}, {0, 0}});
    f.Ricalcola_Il_Pezzo();
    EXPECT_EQ(f.Text10.text(), "8");
    EXPECT_EQ(row_of(f.P, 3), (Row{8, 2, {{0, 0}, {0, 1}, {2, 0}}}));
    EXPECT_EQ(f.Label2.text(), "PIECES (6)");
}

TEST_F(Capture, KeepsAShownRrAndReadsTheRoundedPieceNumber) {
    f.Text4.set_text("3.5");  // halves go to the even row
    f.Text10.set_text("2");
    fill({{1, 1}});
    f.Ricalcola_Il_Pezzo();
    EXPECT_EQ(f.Text10.text(), "2");
    EXPECT_EQ(row_of(f.P, 4), (Row{2, 0, {{1, 1}}}));
}

TEST_F(Capture, DropsCellsBeyondThePieceSize) {
    // Columns run 0 to 4 and rows 0 to 2, so (4, 2) is the last cell inside, while (5, 0) and (0,
    // 3) each miss by one.
    fill({{4, 2}, {5, 0}, {0, 3}, {50, 50}});  // the piece is 5 x 3
    f.Ricalcola_Il_Pezzo();
    EXPECT_EQ(row_of(f.P, 1).cells, (Cells{{4, 2}}));
}

TEST_F(Capture, AnEmptiedPieceKeepsItsOldPairsBeyondTheCount) {
    fill({{1, 0}, {3, 2}});
    f.Ricalcola_Il_Pezzo();
    f.P.Griglia_Pezzo.fill(0);
    f.Ricalcola_Il_Pezzo();
    // Read column by column, because row_of stops at the count of 0. The pairs were stored as 1,
    // 0, 3, 2 in columns 4 to 7.
    EXPECT_EQ(f.P.Dati_Pezzi(1, 3), 0);
    EXPECT_EQ(f.P.Dati_Pezzi(1, 4), 1);
    EXPECT_EQ(f.P.Dati_Pezzi(1, 7), 2);
}

TEST_F(Capture, AGridWithMoreCellsThanARowHoldsKeepsTheFirstInWalkOrder) {
    f.P.Max_X_Pezzo = 15;
    f.P.Max_Y_Pezzo = 14;  // 210 cells
    for (int x = 0; x < 15; ++x)
        for (int y = 0; y < 14; ++y) f.P.Griglia_Pezzo(x, y) = -1;
    // The last of the 198 pairs, k = 197, ends in column 399; the 77 just behind it shows whether
    // the capture writes too far.
    f.P.Dati_Pezzi(1, 400) = 77;
    f.Ricalcola_Il_Pezzo();
    ASSERT_EQ(f.P.Dati_Pezzi(1, 3), max_piece_cells);
    const Row row = row_of(f.P, 1);
    EXPECT_EQ(row.cells.back(), std::make_pair(14, 1));  // 14 full columns of 14, then 2
    EXPECT_EQ(f.P.Dati_Pezzi(1, 400), 77);
}

struct PiecesCase {
    const char* what;
    double pieces;
    std::vector<std::pair<int, int>> rows;  // cell count, copies of rows 1, 2, ...
    const char* caption;
};

void PrintTo(const PiecesCase& c, std::ostream* os) { *os << c.what; }

class PiecesTotal : public StartedForm, public ::testing::WithParamInterface<PiecesCase> {};

TEST_P(PiecesTotal, AddsCellsTimesCopiesOverThePieces) {
    const PiecesCase& c = GetParam();
    f.P.Num_Pezzi = c.pieces;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        f.P.Dati_Pezzi(i + 1, 3) = c.rows[i].first;
        f.P.Dati_Pezzi(i + 1, 2) = c.rows[i].second;
    }
    f.Label_Pezzi();
    EXPECT_EQ(f.Label2.text(), c.caption) << c.what;
}

// The last case adds 32767 x 32767 and -32768 x -32768, 1073676289 + 1073741824, which still fits
// a signed 32-bit number; negative values are not cut to zero.
INSTANTIATE_TEST_SUITE_P(Rows, PiecesTotal, ::testing::Values(
    PiecesCase{"empty table", 12, {}, "PIECES (0)"},
    PiecesCase{"a piece without copies adds nothing", 12, {{5, 0}, {3, 2}}, "PIECES (6)"},
    PiecesCase{"7.5 pieces count rows 1 to 7", 7.5,
               {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 100}}, "PIECES (7)"},
    PiecesCase{"rows above the number of pieces keep out", 2, {{1, 1}, {1, 1}, {9, 9}},
               "PIECES (2)"},
    PiecesCase{"one loaded area above 16 bits", 3, {{198, 200}}, "PIECES (39600)"},
    PiecesCase{"largest loaded areas", 2, {{32767, 32767}, {-32768, -32768}},
               "PIECES (2147418113)"}));

struct ShapeCase {
    double width, height;
    std::vector<std::pair<int, int>> holes;
    const char* caption;
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.width << " x " << c.height << " with " << c.holes.size() << " holes";
}

class ShapeTotal : public StartedForm, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeTotal, CountsOpenCellsOfTheBoard) {
    const ShapeCase& c = GetParam();
    f.P.Max_X_Shape = c.width;
    f.P.Max_Y_Shape = c.height;
    for (auto [x, y] : c.holes) f.P.Griglia_Shape(x, y) = 3;
    f.Label_Shape();
    EXPECT_EQ(f.Label1.text(), c.caption);
}

// The caption is width times height less the holes on the board. With 2.5 x 4 just one of the two
// holes is taken off: x = 2 begins a column the width covers only in part.
INSTANTIATE_TEST_SUITE_P(Boards, ShapeTotal, ::testing::Values(
    ShapeCase{10, 6, {}, "SHAPE (60)"},
    ShapeCase{10, 6, {{0, 0}, {9, 5}}, "SHAPE (58)"},
    ShapeCase{10, 6, {{10, 0}, {0, 6}, {200, 200}}, "SHAPE (60)"},
    ShapeCase{2.5, 4, {}, "SHAPE (10)"},
    ShapeCase{2.5, 4, {{1, 3}, {2, 0}}, "SHAPE (9)"},
    ShapeCase{200, 200, {{199, 199}}, "SHAPE (39999)"},
    ShapeCase{1.1, 3, {}, "SHAPE (3.3)"},
    ShapeCase{1.1, 3, {{0, 1}}, "SHAPE (2.3)"}));

}  // namespace
