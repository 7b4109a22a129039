/*
 * Drives the piece editor as a user would, by mouse releases, typed numbers and the step buttons,
 * and compares the table row, the working grid and the pixels drawn, which have to agree. A click
 * changes the grid and captures it into the row of the current piece, which keeps cells in walk
 * order, by x and then y. A change of piece or a redraw goes the other way and rebuilds the grid
 * from the row. Some tests write rows by hand to show what numbers out of range do on that way
 * back.
 */
#include <functional>
#include <vector>

#include "support/editor_fixture.h"

namespace {

class PieceEditor : public StartedForm {
protected:
    // Row r as R&R, copies, count, then the pairs.
    std::vector<int> row(int r, int pairs) const {
        // Reads a fixed number of columns whatever the stored count says, so a test sees the count
        // and the pairs apart from each other.
        std::vector<int> v;
        for (int c = 1; c <= 3 + 2 * pairs; ++c) v.push_back(f.P.Dati_Pezzi(r, c));
        return v;
    }
};

TEST_F(PieceEditor, AFreshPieceIsRedUntilItHasCopies) {
    click_piece(2, 1);
    EXPECT_EQ(piece_cell(2, 1), Red);
    EXPECT_EQ(f.Text10.text(), "8");
    EXPECT_EQ(row(1, 1), (std::vector<int>{8, 0, 1, 2, 1}));
    EXPECT_EQ(f.Label2.text(), "PIECES (0)");

    f.Command13_Click();
    EXPECT_EQ(f.Text9.text(), "1");
    EXPECT_EQ(piece_cell(2, 1), light_blue);
    EXPECT_EQ(f.Label2.text(), "PIECES (1)");
}

TEST_F(PieceEditor, CellsAreStoredInWalkOrderWhateverTheClickOrder) {
    for (auto [x, y] : {std::pair{2, 0}, {0, 1}, {0, 0}}) click_piece(x, y);
    EXPECT_EQ(row(1, 3), (std::vector<int>{8, 0, 3, 0, 0, 0, 1, 2, 0}));
}

struct ButtonCase {
    int button;
    // False leaves the cell empty from the start: the button must then change nothing in the grid
    // but run the capture all the same.
    bool start_filled;
};

class OtherButtons : public PieceEditor, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(OtherButtons, EmptyTheCellAndStillCapture) {
    if (GetParam().start_filled) click_piece(1, 1);
    click_piece(3, 0);
    // A capture keeps an R&R already shown and puts 8 in place of 0, so the field has to be 0 for
    // a second capture to be noticed.
    f.Text10.set_text("0");  // shows that the capture runs again
    click_piece(1, 1, GetParam().button);
    EXPECT_EQ(piece_cell(1, 1), White);
    EXPECT_EQ(f.P.Griglia_Pezzo(1, 1), 0);
    EXPECT_EQ(f.Text10.text(), "8");
    EXPECT_EQ(row(1, 1), (std::vector<int>{8, 0, 1, 3, 0}));
}

INSTANTIATE_TEST_SUITE_P(Buttons, OtherButtons, ::testing::Values(
    ButtonCase{right_button, true}, ButtonCase{middle_button, true},
    ButtonCase{right_button, false}));

TEST_F(PieceEditor, AReleaseOffTheGridChangesNothing) {
    const auto pixels = f.Picture1.revision();
    for (auto [x, y] : {std::pair{185.0, 10.0}, {10.0, 111.0}, {-1.0, 10.0}, {10.0, -40.0}})
        f.Picture1_MouseUp(left_button, 0, x, y);
    EXPECT_EQ(f.Picture1.revision(), pixels);
    EXPECT_EQ(f.Text10.text(), "0");
    EXPECT_EQ(f.P.Dati_Pezzi, PieceTable{});
}

TEST_F(PieceEditor, The199thCellIsRefusedWithABeep) {
    f.Text2.set_text("15");
    f.Text3.set_text("14");  // 210 cells
    f.Command7_Click();
    // Stops at 198 clicks: 14 full columns of 14 and two cells of column 14, so (14, 13) is still
    // free for the click that must be refused.
    int clicked = 0;
    for (int x = 0; x < 15 && clicked < max_piece_cells; ++x)
        for (int y = 0; y < 14 && clicked < max_piece_cells; ++y, ++clicked) click_piece(x, y);
    ASSERT_EQ(f.P.Dati_Pezzi(1, 3), max_piece_cells);
    const PieceTable before = f.P.Dati_Pezzi;
    const auto pixels = f.Picture1.revision();

    click_piece(14, 13);
    EXPECT_EQ(ops.beeps, 1);
    EXPECT_EQ(f.P.Griglia_Pezzo(14, 13), 0);
    EXPECT_EQ(piece_cell(14, 13), White);
    EXPECT_EQ(f.Picture1.revision(), pixels);
    EXPECT_EQ(f.P.Dati_Pezzi, before);

    // A filled cell clicked again is no new cell; freeing one makes room.
    click_piece(0, 0);
    EXPECT_EQ(ops.beeps, 1);
    click_piece(0, 0, right_button);
    click_piece(14, 13);
    EXPECT_EQ(ops.beeps, 1);
    EXPECT_EQ(f.P.Dati_Pezzi(1, 3), max_piece_cells);
    // Last in walk order, the new cell is pair 197 and lands in columns 4 + 394 and 5 + 394.
    EXPECT_EQ(f.P.Dati_Pezzi(1, 398), 14);
    EXPECT_EQ(f.P.Dati_Pezzi(1, 399), 13);
}

TEST_F(PieceEditor, CellsBeyondANarrowerGridShowUntilTheNextCapture) {
    click_piece(4, 0);
    click_piece(0, 0);
    f.Command13_Click();
    // The row still holds (4, 0) because a redraw does not capture. The click on (1, 1) does, and
    // it walks just the three columns, which drops that cell.
    redraw_with(f.Text2, "3");  // 3 x 3 cells of 44: x = 4 lies at 176..220
    EXPECT_EQ(f.Picture1.pixel(180, 22), light_blue);
    EXPECT_EQ(f.P.Dati_Pezzi(1, 3), 2);
    click_piece(1, 1);
    EXPECT_EQ(row(1, 2), (std::vector<int>{8, 1, 2, 0, 0, 1, 1}));
}

// Rows only a loaded page can hold.
struct OddRowCase {
    const char* what;
    // Written to column 3 as it is, so it may disagree with the number of cells listed.
    int count;
    std::vector<std::pair<int, int>> cells;
    std::vector<std::pair<int, int>> shown;
};

void PrintTo(const OddRowCase& c, std::ostream* os) { *os << c.what; }

class OddRows : public PieceEditor, public ::testing::WithParamInterface<OddRowCase> {};

TEST_P(OddRows, ShowTheCellsThatLieOnTheGrid) {
    const OddRowCase& c = GetParam();
    f.P.Dati_Pezzi(1, 2) = 1;
    f.P.Dati_Pezzi(1, 3) = c.count;
    for (std::size_t k = 0; k < c.cells.size(); ++k) {
        f.P.Dati_Pezzi(1, 4 + 2 * k) = c.cells[k].first;
        f.P.Dati_Pezzi(1, 5 + 2 * k) = c.cells[k].second;
    }
    ASSERT_NO_THROW(f.Ridisegna_Pezzo());
    PieceGrid expected;
    for (auto [x, y] : c.shown) expected(x, y) = -1;
    EXPECT_EQ(f.P.Griglia_Pezzo, expected);
    for (auto [x, y] : c.shown) {
        // The grid reaches to index 100, past what the canvas can show at this cell size; cells
        // out there are checked in the grid alone.
        if (f.P.Lato_Pezzo * (x + 1) >= f.Picture1.width()) continue;  // off the canvas
        EXPECT_EQ(piece_cell(x, y), light_blue) << x << "," << y;
    }
}

// An index runs from 0 to 100, so -1 and 101 are the first ones outside. With a count of 30000 the
// unused pairs of the row read as (0, 0), a cell that is filled already.
INSTANTIATE_TEST_SUITE_P(Rows, OddRows, ::testing::Values(
    OddRowCase{"cells off the grid", 4, {{-1, 0}, {101, 3}, {5000, 5000}, {2, 2}}, {{2, 2}}},
    OddRowCase{"negative count", -5, {{1, 1}}, {}},
    OddRowCase{"count above a row's room", 30000, {{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}},
    OddRowCase{"the grid's far corner", 1, {{100, 100}}, {{100, 100}}}));

TEST_F(PieceEditor, ANumberBeyondTheTableShowsAnEmptyPiece) {
    // Filled so that falling back to the table's last row would show up as an R&R of 4.
    f.P.Dati_Pezzi(1000, 1) = 4;
    f.P.Dati_Pezzi(1000, 3) = 1;
    f.Text5.set_text("5000");  // typed, not applied
    // 1000.6 rounds to 1001, just past the table, and keeps its text since it lies below the 5000
    // in Text5; the huge number is brought down to that 5000.
    for (auto [typed, kept] : {std::pair{"1000.6", "1000.6"}, {"3000", "3000"},
                               {"99999999999999", "5000"}}) {
        f.Text4.set_text(typed);
        ASSERT_NO_THROW(f.Text4_KeyPress(13)) << typed;
        EXPECT_EQ(f.Text4.text(), kept);
        EXPECT_EQ(f.Text10.text(), "0");
        EXPECT_EQ(f.Text9.text(), "0");
        EXPECT_EQ(f.P.Griglia_Pezzo, PieceGrid{});
    }
}

TEST_F(PieceEditor, ButtonsOnANumberBeyondTheTableChangeNothing) {
    f.Text4.set_text("1001");
    f.Text10.set_text("4");
    f.Text9.set_text("3");
    const PieceTable before = f.P.Dati_Pezzi;
    for (auto click : {&Form1::Command9_Click, &Form1::Command10_Click}) {
        ASSERT_NO_THROW((f.*click)());
        EXPECT_EQ(f.Text10.text(), "4");
    }
    for (auto click : {&Form1::Command13_Click, &Form1::Command12_Click}) {
        // The first button has already replaced the text with 0, so it is set again for the
        // second.
        f.Text9.set_text("3");
        ASSERT_NO_THROW((f.*click)());
        EXPECT_EQ(f.Text9.text(), "0");  // the empty piece it shows
    }
    EXPECT_EQ(f.P.Dati_Pezzi, before);
    f.Picture1_MouseUp(left_button, 0, 10, 10);  // its failure path ignores the release
    EXPECT_EQ(f.P.Dati_Pezzi, before);
}

struct GoToCase {
    const char* typed;
    const char* shown;
    int row;
};

void PrintTo(const GoToCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

using Confirm = void (Form1::*)();

class GoToPiece : public PieceEditor,
                  public ::testing::WithParamInterface<std::tuple<GoToCase, int>> {};

TEST_P(GoToPiece, SettlesTheNumberAndShowsThatPiece) {
    const auto& [c, how] = GetParam();
    for (int r = 1; r <= 12; ++r) f.P.Dati_Pezzi(r, 2) = r;  // copies tell the rows apart
    f.Text4.set_text(c.typed);
    // Enter, leaving the field and a double click must settle the number alike; how picks one of
    // them.
    const std::function<void()> confirm[] = {
        [&] { f.Text4_KeyPress(13); }, [&] { f.Text4_LostFocus(); }, [&] { f.Text4_DblClick(); }};
    confirm[how]();
    EXPECT_EQ(f.Text4.text(), c.shown);
    EXPECT_EQ(f.Text9.text(), Testo_Numero(c.row));
}

// Fractions stay as typed and are rounded to find the row: 3.7 gives 4, and 2.5 gives 2 because
// halves go to the even number. Texts that read below 1 become 1, and 99 stops at the 12 pieces.
INSTANTIATE_TEST_SUITE_P(Texts, GoToPiece, ::testing::Combine(::testing::Values(
    GoToCase{"0", "1", 1}, GoToCase{"abc", "1", 1}, GoToCase{"99", "12", 12},
    GoToCase{"3.7", "3.7", 4}, GoToCase{"2.5", "2.5", 2}, GoToCase{" 05x", "5", 5},
    GoToCase{"-3", "1", 1}), ::testing::Values(0, 1, 2)));

TEST_F(PieceEditor, OtherKeysInThePieceNumberAreTheFieldsOwn) {
    f.Text4.set_text("7x");
    f.Text4_KeyPress('7');
    EXPECT_EQ(f.Text4.text(), "7x");
}

TEST_F(PieceEditor, StepsStopAtTheFirstAndLastPieceAndStillRedraw) {
    struct Case {
        const char* from;
        Confirm click;
        const char* to;
    };
    const Case cases[] = {{"12", &Form1::Command3_Click, "12"}, {"1", &Form1::Command4_Click, "1"},
                          {"5", &Form1::Command3_Click, "6"}, {"5", &Form1::Command4_Click, "4"},
                          {"2.5", &Form1::Command3_Click, "3.5"}};
    for (const Case& c : cases) {
        f.Text4.set_text(c.from);
        // The row is empty, so this stray cell vanishes only if the click rebuilds the grid, even
        // where the number cannot move.
        f.P.Griglia_Pezzo(0, 0) = -1;
        const auto pixels = f.Picture1.revision();
        (f.*c.click)();
        EXPECT_EQ(f.Text4.text(), c.to) << c.from;
        EXPECT_GT(f.Picture1.revision(), pixels) << c.from;
        EXPECT_EQ(f.P.Griglia_Pezzo(0, 0), 0) << c.from;
    }
}

TEST_F(PieceEditor, RrStepsByDoublingAndHalvingOneStepAClick) {
    struct Case {
        const char* from;
        Confirm click;
        const char* to;
    };
    const Case cases[] = {
        {"1", &Form1::Command9_Click, "2"},  {"2", &Form1::Command9_Click, "4"},
        {"4", &Form1::Command9_Click, "8"},  {"8", &Form1::Command9_Click, "8"},
        {"8", &Form1::Command10_Click, "4"}, {"4", &Form1::Command10_Click, "2"},
        {"2", &Form1::Command10_Click, "1"}, {"1", &Form1::Command10_Click, "1"},
        {"0", &Form1::Command9_Click, "0"},  {"0", &Form1::Command10_Click, "0"},
        {"3", &Form1::Command9_Click, "3"}};
    for (const Case& c : cases) {
        f.Text4.set_text("2");
        f.Text10.set_text(c.from);
        // None of the cases stores this value, so a row still at -1 proves that the button wrote
        // nothing; 0 and 3 are off the doubling ladder and stay as they are.
        f.P.Dati_Pezzi(2, 1) = -1;
        (f.*c.click)();
        EXPECT_EQ(f.Text10.text(), c.to) << c.from;
        const int stored = c.to == std::string_view(c.from) ? -1 : Numero_Da_Testo(c.to);
        EXPECT_EQ(f.P.Dati_Pezzi(2, 1), stored) << c.from;
    }
}

TEST_F(PieceEditor, CopiesStepWithinZeroToTheMostAndAlwaysRedraw) {
    struct Case {
        int from;
        Confirm click;
        int to;
    };
    const Case cases[] = {{0, &Form1::Command13_Click, 1}, {99, &Form1::Command13_Click, 100},
                          {100, &Form1::Command13_Click, 100}, {1, &Form1::Command12_Click, 0},
                          {0, &Form1::Command12_Click, 0}};
    for (const Case& c : cases) {
        f.P.Dati_Pezzi(3, 2) = c.from;
        f.P.Dati_Pezzi(3, 3) = 2;  // cells (0, 0) and (1, 0)
        // Column 6 is the x of the second pair; the other columns of both pairs are 0 already.
        f.P.Dati_Pezzi(3, 6) = 1;
        f.Text4.set_text("3");
        // Brings the row into the fields first, so the click steps from c.from.
        f.Ridisegna_Pezzo();
        (f.*c.click)();
        EXPECT_EQ(f.Text9.text(), Testo_Numero(c.to)) << c.from;
        EXPECT_EQ(f.P.Dati_Pezzi(3, 2), c.to) << c.from;
        EXPECT_EQ(piece_cell(1, 0), c.to ? light_blue : Red) << c.from;
        EXPECT_EQ(f.Label2.text(), "PIECES (" + Testo_Numero(2 * c.to) + ")") << c.from;
    }
}

}  // namespace
