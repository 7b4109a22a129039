// Undo and redo: every command that changes the puzzle is one step, and
// undoing it gives back the model, the fields and what the canvases show.

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/page_format.h"
#include "samples/largest_puzzle.h"
#include "support/editor_fixture.h"
#include "support/seen.h"
#include "support/temp_dir.h"

namespace {

// Exposes the click helpers and the form, because the command cases are lambdas outside the class
// and cannot reach protected members. Commands that should be recorded go through run; setup such
// as draw_something is called without it and adds no step.
class Undo : public StartedForm {
public:
    using StartedForm::click_board;
    using StartedForm::click_piece;
    Form1& form() { return f; }

protected:
    // A puzzle with something on every part: a piece with copies shown as
    // piece 2, holes of two colours, sizes off their defaults.
    void draw_something() {
        f.Text2.set_text("4");
        // Command7 applies the typed width before Command3 moves on to piece 2. Several cases rely
        // on the cells and holes drawn from here on, such as the hole at (3, 2) that is
        // recoloured.
        f.Command7_Click();
        f.Command3_Click();
        click_piece(1, 1);
        click_piece(2, 1);
        f.Command13_Click();
        f.Picture4_Click(2);
        click_board(3, 2);
        f.Picture4_Click(5);
        click_board(4, 4);
    }
    void run(const std::function<void()>& command) { f.recorded(before_, command); }
    Puzzle before_;
};

struct CommandCase {
    // Also becomes the test's name once everything but letters and digits is taken out.
    const char* name;
    std::function<void(Undo&)> command;
};

class UndoEveryCommand : public Undo, public ::testing::WithParamInterface<CommandCase> {};

const std::vector<CommandCase>& command_cases() {
    // Each command must change the puzzle that draw_something leaves. The pentominoes need a grid
    // five wide where it is four, so that single step has to carry a size change as well as twelve
    // rows.
    static const std::vector<CommandCase> cases = {
        {"piece cell", [](Undo& t) { t.click_piece(0, 0); }},
        {"piece cell cleared", [](Undo& t) { t.click_piece(1, 1, right_button); }},
        {"board cell", [](Undo& t) { t.click_board(7, 5); }},
        {"hole recoloured", [](Undo& t) { t.form().Picture4_Click(7); t.click_board(3, 2); }},
        {"size applied", [](Undo& t) { t.form().Text7.set_text("13"); t.form().Command7_Click(); }},
        {"fewer pieces", [](Undo& t) { t.form().Text5.set_text("1"); t.form().Text5_LostFocus(); }},
        {"copies up", [](Undo& t) { t.form().Command13_Click(); }},
        {"copies set", [](Undo& t) { t.form().set_copies(7); }},
        {"R&R down", [](Undo& t) { t.form().Command10_Click(); }},
        {"RESET", [](Undo& t) { t.form().Command8_Click(); }},
        {"turn", [](Undo& t) { t.form().turn_piece(); }},
        {"pentominoes", [](Undo& t) { t.form().insert_set(5); }},
        {"drag", [](Undo& t) { t.form().drag_paint(Form1::Canvas::Shape, left_button, 1, 1, 300, 1); }},
        {"variant", [](Undo& t) { t.form().apply_variant({{0, 0}, {9, 5}}, {2}); }},
    };
    return cases;
}

TEST_P(UndoEveryCommand, IsOneStepThatUndoesAndRedoesExactly) {
    draw_something();
    // Taken after the unrecorded drawing, so undoing the one step must come back to exactly this
    // state.
    const Seen before(f);
    run([&] { GetParam().command(*this); });
    // Without this check a command that did nothing would pass the undo part unnoticed.
    ASSERT_FALSE(same_puzzle(before.puzzle, f.P)) << "the case changes the puzzle";
    const Seen after(f);
    ASSERT_EQ(f.history.steps(), 1u);

    run([&] { f.undo(); });
    expect_same(Seen(f), before);
    EXPECT_FALSE(f.history.can_undo());
    run([&] { f.redo(); });
    expect_same(Seen(f), after);
    EXPECT_EQ(f.history.steps(), 1u) << "undo and redo record nothing";
}

INSTANTIATE_TEST_SUITE_P(Commands, UndoEveryCommand, ::testing::ValuesIn(command_cases()),
                         [](const auto& info) {
                             std::string name;
                             // GoogleTest does not accept spaces and signs in parameter names, so
                             // "R&R down" becomes RRdown. The cast matters because isalnum is
                             // undefined for negative char values.
                             for (const char c : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

TEST_F(Undo, CommandsThatLeaveThePuzzleAloneAreNoSteps) {
    draw_something();
    // Among these are moves between pieces, a size that was already applied, a colour choice, a
    // copy, and a release at x = 4, past the last column of a grid four wide.
    const std::vector<std::function<void()>> commands = {
        [&] { f.Command3_Click(); },  [&] { f.Command4_Click(); }, [&] { f.Command2_Click(); },
        [&] { f.Command11_Click(); }, [&] { f.Command7_Click(); }, [&] { f.Picture4_Click(4); },
        [&] { f.copy_piece(); },      [&] { click_piece(4, 2, right_button); },
    };
    for (const auto& command : commands) run(command);
    EXPECT_EQ(f.history.steps(), 0u);
}

TEST_F(Undo, BringsBackTheFieldAsItStoodBeforeTheTyping) {
    struct Case {
        TextBox Form1::*field;
        void (Form1::*leave)();
        const char* typed;
    };
    const Case cases[] = {
        {&Form1::Text2, &Form1::Text2_LostFocus, "4"}, {&Form1::Text3, &Form1::Text3_LostFocus, "6"},
        {&Form1::Text5, &Form1::Text5_LostFocus, "3"}, {&Form1::Text7, &Form1::Text7_LostFocus, "7"},
        {&Form1::Text8, &Form1::Text8_LostFocus, "9"},
    };
    run([] {});  // the window has started: its fields are settled
    for (const Case& c : cases) {
        TextBox& field = f.*c.field;
        const std::string shown = field.text();
        SCOPED_TRACE(shown);
        // Set outside run, as typing is no command; the step begins when the field is left.
        field.set_text(c.typed);  // typed, then Tab
        run([&] { (f.*c.leave)(); });
        run([&] { f.undo(); });
        EXPECT_EQ(field.text(), shown);
        // If undo restored the model but left the typed text, this call would apply it again as a
        // new step and drop the redo.
        run([&] { (f.*c.leave)(); });  // the next Tab applies nothing
        ASSERT_TRUE(f.history.can_redo()) << "leaving the field again applied the typed text";
        run([&] { f.redo(); });
        EXPECT_EQ(field.text(), c.typed);
        // Takes the change back so that the next field starts from the settled form; the check
        // after the loop depends on it.
        run([&] { f.undo(); });
    }
    EXPECT_FALSE(f.history.can_undo());
}

TEST_F(Undo, ANewStepAfterUndoingDropsTheStepsUndone) {
    run([&] { click_piece(0, 0); });
    run([&] { click_piece(1, 0); });
    run([&] { f.undo(); });
    // The undone click on (1, 0) can no longer be redone; the two steps left are the clicks on (0,
    // 0) and (2, 0).
    run([&] { click_piece(2, 0); });
    EXPECT_FALSE(f.history.can_redo());
    EXPECT_EQ(f.history.steps(), 2u);
    run([&] { f.undo(); });
    EXPECT_NE(f.P.Griglia_Pezzo(0, 0), 0);
    EXPECT_EQ(f.P.Griglia_Pezzo(1, 0), 0);
}

TEST_F(Undo, KeepsTheLastThousandStepsAndCellStepsCostLittle) {
    // Left fills and right empties, so each of the 1001 clicks changes the cell and counts as a
    // step; the first one falls out at the limit of 1000.
    for (int i = 0; i < 1001; ++i) run([&] { click_piece(0, 0, i % 2 == 0 ? left_button : right_button); });
    EXPECT_EQ(f.history.steps(), History::max_steps);
    // A hundred steps of one cell each stay within kilobytes; a copy of the
    // piece table alone is 800 KB.
    EXPECT_LT(f.history.bytes() / 10, 64u * 1024);
    int undone = 0;
    while (f.history.can_undo()) {
        run([&] { f.undo(); });
        ++undone;
    }
    EXPECT_EQ(undone, 1000);
    EXPECT_NE(f.P.Griglia_Pezzo(0, 0), 0) << "back to the first step's result, not before it";
}

TEST_F(Undo, AStrokeFromPressToReleaseIsOneStep) {
    const double side = f.P.Lato_Shape;
    run([&] { f.stroke_starts(Form1::Canvas::Shape, left_button, side / 2, side / 2); });
    // Cell 0 from the press, 1 to 4 from the moves and 5 from the release make six holes, and 60 -
    // 6 = 54.
    for (int x = 1; x < 5; ++x) run([&] { f.stroke_moves(Form1::Canvas::Shape, (x + 0.5) * side, side / 2); });
    // A move over the other canvas is not part of the stroke.
    run([&] { f.stroke_moves(Form1::Canvas::Piece, 180, 1); });
    EXPECT_EQ(f.P.Dati_Pezzi(1, 3), 0);
    run([&] { f.stroke_ends(left_button, 5.5 * side, side / 2); });
    EXPECT_FALSE(f.stroking());
    EXPECT_EQ(f.Label1.text(), "SHAPE (54)");
    EXPECT_EQ(f.history.steps(), 1u);
    run([&] { f.undo(); });
    EXPECT_EQ(f.Label1.text(), "SHAPE (60)");
    run([&] { f.redo(); });
    EXPECT_EQ(f.Label1.text(), "SHAPE (54)");
}

TEST_F(Undo, AVariantAppliedInPlaceOfTheLastReplacesItsStep) {
    draw_something();
    const Seen start(f);
    run([&] { f.apply_variant({{0, 0}}, {}, true); });
    EXPECT_TRUE(f.variant_on_view());
    // The third argument asks to replace the variant on view, so the new step takes the place of
    // the old one and a single undo leads back to the start.
    run([&] { f.apply_variant({{9, 5}}, {2}, true); });
    EXPECT_EQ(f.P.Griglia_Shape(0, 0), 0) << "the first variant was taken back";
    EXPECT_NE(f.P.Griglia_Shape(9, 5), 0);
    const Seen second(f);
    EXPECT_EQ(f.history.steps(), 1u);
    run([&] { f.undo(); });
    expect_same(Seen(f), start);
    EXPECT_FALSE(f.variant_on_view());
    run([&] { f.redo(); });
    expect_same(Seen(f), second);
    EXPECT_TRUE(f.variant_on_view()) << "redone, the variant is on view again";
}

TEST_F(Undo, AVariantAfterAnotherChangeTakesNothingBack) {
    run([&] { f.apply_variant({{0, 0}}, {}, true); });
    run([&] { click_board(4, 4); });
    EXPECT_FALSE(f.variant_on_view());
    // The click in between took the variant off view, so asking to replace has nothing to act on
    // and this becomes a third step.
    run([&] { f.apply_variant({{9, 5}}, {}, true); });
    EXPECT_NE(f.P.Griglia_Shape(0, 0), 0);
    EXPECT_NE(f.P.Griglia_Shape(4, 4), 0);
    EXPECT_EQ(f.history.steps(), 3u);
    // Without the wish to replace, a variant on view stays under the next.
    run([&] { f.apply_variant({{9, 4}}, {}); });
    EXPECT_NE(f.P.Griglia_Shape(9, 5), 0);
    EXPECT_EQ(f.history.steps(), 4u);
}

class UndoFiles : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        f.Form_Load();
    }
    // The page text for the model and the two board fields as they stand, so one string comparison
    // covers everything a page holds.
    std::string page() const { return page_text(f.P, f.Text7.text(), f.Text8.text()); }
    void run(const std::function<void()>& command) { f.recorded(before_, command); }
    Puzzle before_;
    void load(const char* name) {
        f.Text6.set_text(name);
        run([&] { f.Command6_Click(); });
    }
    void save(const char* name) {
        f.Text6.set_text(name);
        run([&] { f.Command5_Click(); });
    }

    // Declared before f, which is given its address: members are built in this order and destroyed
    // in reverse.
    WindowOps ops;
    Form1 f{&ops};
};

TEST_F(UndoFiles, UndoingALoadOfTheLargestPuzzleAndAResetGivesEachPageBack) {
    build_largest_puzzle(f);
    f.Command7_Click();
    const std::string largest = page();
    f.Text6.set_text("largest");
    f.Command5_Click();
    ASSERT_EQ(ops.beeps, 0);
    f.Command8_Click();
    f.Text9.set_text("3");
    // Goes straight into the grid, so Ricalcola_Il_Pezzo must follow to bring the cell into the
    // table.
    f.P.Griglia_Pezzo(1, 2) = -1;
    f.Ricalcola_Il_Pezzo();
    f.P.Griglia_Shape(4, 4) = 6;
    f.Command7_Click();
    const std::string small = page();

    load("largest");
    ASSERT_EQ(page(), largest);
    run([&] { f.undo(); });
    EXPECT_EQ(page(), small);
    EXPECT_EQ(f.P.Griglia_Shape(4, 4), 6);
    run([&] { f.redo(); });
    EXPECT_EQ(page(), largest);

    run([&] { f.Command8_Click(); });
    run([&] { f.undo(); });
    EXPECT_EQ(page(), largest);
    EXPECT_EQ(f.Label1.text(), "SHAPE (0)");
}

TEST_F(UndoFiles, ModifiedMeansChangedSinceTheLastSaveOrLoad) {
    EXPECT_FALSE(f.history.modified()) << "a fresh start";
    run([&] { f.Command13_Click(); });
    EXPECT_TRUE(f.history.modified());
    run([&] { f.undo(); });
    EXPECT_FALSE(f.history.modified());
    run([&] { f.redo(); });
    save("one");
    EXPECT_FALSE(f.history.modified());
    run([&] { f.Command13_Click(); });
    run([&] { f.Command13_Click(); });
    EXPECT_TRUE(f.history.modified());
    run([&] { f.undo(); });
    run([&] { f.undo(); });
    EXPECT_FALSE(f.history.modified()) << "back where it was saved";
    run([&] { f.undo(); });
    // The copies are back at the saved 1, yet this counts as modified: the mark follows the step
    // in the history, not the contents, and a new step drops the undone steps that held it.
    run([&] { f.Command13_Click(); });
    EXPECT_TRUE(f.history.modified());
    run([&] { f.undo(); });
    EXPECT_TRUE(f.history.modified()) << "the saved state is gone from the history";

    load("one");
    EXPECT_FALSE(f.history.modified());
    f.Text6.set_text("no such page");
    run([&] { f.Command6_Click(); });
    EXPECT_FALSE(f.history.modified()) << "a load that finds no page leaves the puzzle as it was";
}

}  // namespace
