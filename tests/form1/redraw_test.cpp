/*
 * Drives a started form through its handlers and checks what a redraw leaves behind: field texts,
 * cell totals, canvas pixels, the chosen colour and the hidden panel. Tests change the model or a
 * field first, then trigger a redraw by button or by lost focus, and read the result back from the
 * form. The last tests build the form on their own WindowOps, to watch the pointer calls and the
 * program's end.
 */
#include <functional>
#include <string>
#include <vector>

#include "support/editor_fixture.h"

namespace {

using Startup = StartedForm;

TEST_F(Startup, ShowsTheDefaultPuzzleEmptyAndDrawn) {
    EXPECT_EQ(f.Label1.text(), "SHAPE (60)");
    EXPECT_EQ(f.Label2.text(), "PIECES (0)");
    EXPECT_EQ(f.Text10.text(), "0");
    EXPECT_EQ(f.Text9.text(), "0");
    EXPECT_EQ(f.Text4.text(), "1");
    const TextBox* fields[] = {&f.Text2, &f.Text3, &f.Text5, &f.Text7, &f.Text8};
    const char* texts[] = {"5", "3", "12", "10", "6"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(fields[i]->text(), texts[i]);
    EXPECT_FALSE(f.Text1.visible());
    EXPECT_EQ(f.P.Colore_Corrente, 1);
    EXPECT_EQ(f.Picture3.back(), light_blue);

    // These sides place the corners tested below: 5 * 37 = 185 and 3 * 37 = 111, 10 * 40 = 400 and
    // 6 * 40 = 240. With other sides the pixel checks would look in the wrong places, hence
    // ASSERT.
    ASSERT_EQ(f.P.Lato_Pezzo, 37);
    ASSERT_EQ(f.P.Lato_Shape, 40);
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 3; ++y) EXPECT_EQ(piece_cell(x, y), White);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 6; ++y) EXPECT_EQ(board_cell(x, y), White);
    EXPECT_EQ(f.Picture1.pixel(185, 111), Black);  // the far corner of a 5 x 3 grid
    EXPECT_EQ(f.Picture2.pixel(400, 240), Black);  // and of a 10 x 6 board
    EXPECT_EQ(f.Picture2.pixel(401, 100), White);
    EXPECT_FALSE(f.busy_pointer());
}

struct FieldCase {
    int field;  // 0..4: Text2, Text3, Text5, Text7, Text8
    const char* typed;
    const char* applied;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of FieldCase.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.field << " \"" << c.typed << '"'; }

class RedrawFields : public StartedForm, public ::testing::WithParamInterface<FieldCase> {
protected:
    TextBox& field(int i) {
        TextBox* fields[] = {&f.Text2, &f.Text3, &f.Text5, &f.Text7, &f.Text8};
        return *fields[i];
    }
    // Keeps the same order as field(), so one index picks a text box and the number behind it.
    double setting(int i) const {
        const double settings[] = {f.P.Max_X_Pezzo, f.P.Max_Y_Pezzo, f.P.Num_Pezzi,
                                   f.P.Max_X_Shape, f.P.Max_Y_Shape};
        return settings[i];
    }
};

TEST_P(RedrawFields, KeepEachSettingWithinItsRangeAndRewriteItsField) {
    const FieldCase& c = GetParam();
    redraw_with(field(c.field), c.typed);
    EXPECT_EQ(field(c.field).text(), c.applied);
    EXPECT_EQ(setting(c.field), Numero_Da_Testo(c.applied));
}

// The upper limits are 100 for the piece grid, 1000 for the piece count and 200 for the board; the
// lower limit is 1. A leading number counts ("12abc" gives 12), text without one gives 1, and a
// fraction within the range stays, as 2.5 does.
INSTANTIATE_TEST_SUITE_P(Texts, RedrawFields, ::testing::Values(
    FieldCase{0, "0", "1"}, FieldCase{1, "-4", "1"}, FieldCase{2, "abc", "1"},
    FieldCase{3, "12abc", "12"}, FieldCase{4, "  7  ", "7"}, FieldCase{0, "05", "5"},
    FieldCase{2, "2.5", "2.5"}, FieldCase{0, "250", "100"}, FieldCase{1, "250", "100"},
    FieldCase{2, "5000", "1000"}, FieldCase{3, "300", "200"}, FieldCase{4, "300", "200"},
    FieldCase{0, "100", "100"}, FieldCase{2, "1000", "1000"}, FieldCase{3, "200", "200"},
    FieldCase{4, "", "1"}, FieldCase{3, "0.5", "1"}, FieldCase{1, "100.5", "100"}));

TEST_F(Startup, EverySettingsFieldRedrawsWhenItLosesTheFocus) {
    const std::function<void()> leave[] = {
        [&] { f.Text2_LostFocus(); }, [&] { f.Text3_LostFocus(); }, [&] { f.Text5_LostFocus(); },
        [&] { f.Text7_LostFocus(); }, [&] { f.Text8_LostFocus(); }};
    for (const auto& lose_focus : leave) {
        // Each pass dirties the state again, so a handler that did not redraw would fail on its
        // own pass.
        f.Text4.set_text("3");
        f.Picture4_Click(5);
        f.Text1.show();
        lose_focus();
        EXPECT_EQ(f.Text4.text(), "1");
        EXPECT_EQ(f.P.Colore_Corrente, 1);
        EXPECT_EQ(f.Picture3.back(), light_blue);
        EXPECT_FALSE(f.Text1.visible());
    }
}

TEST_F(Startup, RedrawShowsPieceOneAndTheTotals) {
    f.P.Dati_Pezzi(1, 1) = 4;
    f.P.Dati_Pezzi(1, 2) = 2;
    f.P.Dati_Pezzi(1, 3) = 1;
    f.P.Dati_Pezzi(1, 4) = 3;
    f.P.Dati_Pezzi(1, 5) = 2;
    // The total is column 2 times column 3, summed over the pieces: 2 * 1 for piece 1 and 1 * 5
    // for piece 7 make 7.
    f.P.Dati_Pezzi(7, 2) = 1;
    f.P.Dati_Pezzi(7, 3) = 5;
    f.P.Griglia_Shape(9, 5) = 2;
    f.Text4.set_text("7");
    f.Command7_Click();
    EXPECT_EQ(f.Text10.text(), "4");
    EXPECT_EQ(f.Text9.text(), "2");
    EXPECT_EQ(piece_cell(3, 2), light_blue);
    EXPECT_EQ(f.Label1.text(), "SHAPE (59)");
    EXPECT_EQ(f.Label2.text(), "PIECES (7)");
}

TEST_F(Startup, RedrawPaintsEveryHoleInItsOwnColour) {
    // Swatch indexes start at 0 and colour numbers at 1, so swatch 2 stores 3.
    f.Picture4_Click(2);
    click_board(1, 0);
    f.Picture4_Click(5);
    click_board(2, 4);
    f.P.Griglia_Shape(5, 5) = 9;  // only a colour file brings such a number
    f.Command7_Click();
    EXPECT_EQ(board_cell(1, 0), Orange);
    EXPECT_EQ(board_cell(2, 4), Cyan);
    EXPECT_EQ(board_cell(5, 5), Grey);
    EXPECT_EQ(board_cell(0, 0), White);
    EXPECT_EQ(f.Picture3.back(), light_blue);
    EXPECT_EQ(f.P.Colore_Corrente, 1);
    EXPECT_EQ(f.Label1.text(), "SHAPE (57)");
}

TEST_F(Startup, HolesBeyondASmallerBoardSurviveAndComeBack) {
    f.Picture4_Click(2);
    click_board(8, 1);
    // Five columns leave 5 * 6 = 30 cells, and the hole at column 8 lies outside, so it is not
    // subtracted. Back at ten columns it counts again: 60 - 1 = 59.
    redraw_with(f.Text7, "5");
    EXPECT_EQ(f.P.Griglia_Shape(8, 1), 3);
    EXPECT_EQ(f.Label1.text(), "SHAPE (30)");
    for (int x = 0; x < f.Picture2.width(); ++x)
        for (int y = 0; y < f.Picture2.height(); ++y)
            ASSERT_NE(f.Picture2.pixel(x, y), Orange) << x << "," << y;
    redraw_with(f.Text7, "10");
    EXPECT_EQ(board_cell(8, 1), Orange);
    EXPECT_EQ(f.Label1.text(), "SHAPE (59)");
}

TEST_F(Startup, RedrawHidesThePanelAndKeepsItsText) {
    f.Text1.set_text("help text");
    f.Text1.show();
    f.Command7_Click();
    EXPECT_FALSE(f.Text1.visible());
    EXPECT_EQ(f.Text1.text(), "help text");
}

TEST_F(Startup, ResetEmptiesThePuzzleButKeepsTheFileNameAndPanelText) {
    click_piece(1, 1);
    f.Command13_Click();
    click_board(2, 2);
    redraw_with(f.Text8, "9");
    f.Text6.set_text("mine.htm");
    f.Text1.set_text("page");
    f.Command8_Click();
    EXPECT_EQ(f.P.Dati_Pezzi, PieceTable{});
    EXPECT_EQ(f.P.Griglia_Shape, BoardGrid{});
    EXPECT_EQ(f.Text8.text(), "6");
    EXPECT_EQ(f.P.Max_Y_Shape, 6);
    EXPECT_EQ(f.Text6.text(), "mine.htm");
    EXPECT_EQ(f.Text1.text(), "page");
    EXPECT_EQ(board_cell(2, 2), White);
    EXPECT_EQ(piece_cell(1, 1), White);
    EXPECT_EQ(f.Label1.text(), "SHAPE (60)");
    EXPECT_EQ(f.Label2.text(), "PIECES (0)");
}

// Records every change of the pointer; can be told to fail as a broken
// toolkit call would.
struct PointerOps : WindowOps {
    // The change is recorded before the throw, so a failing call still shows up in the list. The
    // flag affects only the switch to busy.
    void BusyPointer(bool busy) override {
        WindowOps::BusyPointer(busy);
        changes.push_back(busy);
        if (busy && fail_on_busy) throw Failure("no pointer");
    }
    std::vector<bool> changes;
    bool fail_on_busy = false;
};

TEST(BusyPointer, ShowsWhileRedrawAndResetRun) {
    // Declared before the form, which is given its address, so it is destroyed after the form.
    PointerOps ops;
    Form1 f{&ops};
    f.Form_Load();
    EXPECT_EQ(ops.changes, (std::vector<bool>{true, false}));
    ops.changes.clear();
    f.Command8_Click();
    // Reset turns the pointer busy and redraws inside that span, so the calls nest: two on, then
    // two off.
    EXPECT_EQ(ops.changes, (std::vector<bool>{true, true, false, false}));
    EXPECT_FALSE(f.busy_pointer());
}

TEST(BusyPointer, AFailingStepDoesNotStopTheRedraw) {
    PointerOps ops;
    ops.fail_on_busy = true;
    Form1 f{&ops};
    // The exception from the pointer call must stay inside Form_Load, and the labels and the board
    // must still be drawn after it.
    ASSERT_NO_THROW(f.Form_Load());
    EXPECT_EQ(f.Label1.text(), "SHAPE (60)");
    EXPECT_EQ(f.Label2.text(), "PIECES (0)");
    EXPECT_EQ(f.P.Lato_Shape, 40);
    EXPECT_EQ(f.Picture2.pixel(400, 240), Black);
    EXPECT_EQ(ops.changes.back(), false);
}

TEST(Closing, EndsTheProgram) {
    WindowOps ops;
    Form1 f{&ops};
    f.Form_Load();
    f.Form_Unload();
    // This is a count, so ending twice would fail too.
    EXPECT_EQ(ops.ended, 1);
}

}  // namespace
