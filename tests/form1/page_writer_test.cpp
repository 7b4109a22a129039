/*
 * Runs Command2_Click on puzzles set up by hand and compares the page text it leaves in Text1 with
 * the expected text. The table-driven cases go through PageWriter, which copies the model first
 * and checks that the click has not changed it. The byte tests cover a page spelled out in full, a
 * second run, the largest puzzle and a piece count beyond the table. The progress tests hook
 * DoEvents, which the click calls while it builds, to record the half-built page or to change the
 * form under it.
 */
#include "form1/form1.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/pages.h"

namespace {

// Stores a piece row: R&R, copies, count, then the pairs.
void piece(Form1& f, int p, const std::vector<int>& entries) {
    // Entry i lands in column i + 1, as column 0 is unused: {8, 1, 2, 0, 0, 1, 0} fills columns 1
    // to 7, with the first pair in columns 4 and 5. Columns past the list keep what they held.
    for (std::size_t i = 0; i < entries.size(); ++i)
        f.P.Dati_Pezzi(p, long(i) + 1) = std::int16_t(entries[i]);
}

// The default puzzle with its fields as the redraw leaves them.
void default_puzzle(Form1& f) { f.Resetta(); }

// setup gets a newly built form, so each one calls Resetta before its own changes. parameter_lines
// are in page order and carry no line ends.
struct PageCase {
    const char* name;
    std::function<void(Form1&)> setup;
    std::vector<std::string> parameter_lines;
};

// A row that is all zeros gives R&R, copies and count and no pairs after them.
std::vector<std::string> blank_lines(int pieces) {
    std::vector<std::string> lines;
    for (int p = 1; p <= pieces; ++p) lines.push_back(piece_line(p, "0,0,0"));
    return lines;
}

// A row that claims 250 cells: columns 4..400 all hold values, and only the
// 198 complete pairs in columns 4..399 may reach the page.
void too_long_line(Form1& f) {
    // 250 cells would need columns 4 to 503, but a row ends at column 400.
    piece(f, 1, {4, 2, 250});
    // Neighbouring columns get different values, so a skipped or shifted column shows up in the
    // comparison.
    for (int c = 4; c <= Max_Colonne_Dati; ++c) f.P.Dati_Pezzi(1, c) = std::int16_t(c % 97);
    // Column 400 could only be the x of a 199th pair, whose y would need column 401. No c % 97
    // gives 9999, so it stands out if it reaches the page.
    f.P.Dati_Pezzi(1, 400) = 9999;
}

std::string too_long_list() {
    // The page states the count of pairs it really lists, 198, and not the 250 in the row.
    std::string list = "4,2,198";
    for (int c = 4; c <= 399; ++c) list.append(",").append(std::to_string(c % 97));
    return list;
}

const PageCase Cases[] = {
    {"DefaultPuzzleAfterReset", default_puzzle,
     concat({"<PARAM NAME=PuzzleWidth VALUE=10>", "<PARAM NAME=PuzzleHeight VALUE=6>",
             "<PARAM NAME=Holes VALUE=\"\">", "<PARAM NAME=NumPieces VALUE=12>"},
            blank_lines(12))},
    {"BoardThreeByTwoWithTwoPieces",
     [](Form1& f) {
         f.Resetta();
         f.P.Max_X_Shape = 3, f.P.Max_Y_Shape = 2, f.P.Num_Pezzi = 2;
         // The width and height lines are copied from these two fields, while the model's sizes
         // limit the hole list, so a case has to set both.
         f.Text7.set_text("3"), f.Text8.set_text("2");
         // Holes are listed one-based with x as the outer loop: (0, 1) gives "1,2" and then (2, 0)
         // gives "3,1". The numbers 1 and 5 stored in the cells do not appear.
         f.P.Griglia_Shape(0, 1) = 1;
         f.P.Griglia_Shape(2, 0) = 5;
         piece(f, 1, {8, 1, 2, 0, 0, 1, 0});
     },
     {"<PARAM NAME=PuzzleWidth VALUE=3>", "<PARAM NAME=PuzzleHeight VALUE=2>",
      "<PARAM NAME=Holes VALUE=\"1,2,3,1\">", "<PARAM NAME=NumPieces VALUE=2>",
      piece_line(1, "8,1,2,0,0,1,0"), piece_line(2, "0,0,0")}},
    {"CornerHolesOneBasedAndHolesBeyondTheBoardLeftOut",
     [](Form1& f) {
         f.Resetta();
         f.P.Num_Pezzi = 1;
         // The last cell of the 10 by 6 board. It is set before (0, 0) but listed after it, as the
         // list follows the board.
         f.P.Griglia_Shape(9, 5) = 8;
         f.P.Griglia_Shape(0, 0) = 1;
         f.P.Griglia_Shape(10, 0) = 1;   // one column too far
         f.P.Griglia_Shape(3, 6) = 1;    // one row too far
         f.P.Griglia_Shape(200, 200) = 1;
     },
     {"<PARAM NAME=PuzzleWidth VALUE=10>", "<PARAM NAME=PuzzleHeight VALUE=6>",
      "<PARAM NAME=Holes VALUE=\"1,1,10,6\">", "<PARAM NAME=NumPieces VALUE=1>",
      piece_line(1, "0,0,0")}},
    {"FractionalSizesAndFieldsCopiedAsTheyStand",
     [](Form1& f) {
         f.Resetta();
         // Written as 7.5, but the piece loop ends at 7, the last whole number within it.
         f.P.Num_Pezzi = 7.5;
         // Cell x counts when x + 1 <= 2.5, so 0 and 1, and cell y when y + 1 <= 1.5, so only 0.
         // That leaves (1, 0), written "2,1".
         f.P.Max_X_Shape = 2.5, f.P.Max_Y_Shape = 1.5;
         f.Text7.set_text(" 10"), f.Text8.set_text("abc");
         f.P.Griglia_Shape(1, 0) = 2;
         f.P.Griglia_Shape(2, 0) = 2;  // x 2 is not covered by 2.5
         f.P.Griglia_Shape(0, 1) = 2;  // y 1 is not covered by 1.5
     },
     concat({"<PARAM NAME=PuzzleWidth VALUE= 10>", "<PARAM NAME=PuzzleHeight VALUE=abc>",
             "<PARAM NAME=Holes VALUE=\"2,1\">", "<PARAM NAME=NumPieces VALUE=7.5>"},
            blank_lines(7))},
    {"CountsOutsideTheRowAndLeftoverPairs",
     [](Form1& f) {
         f.Resetta();
         f.P.Num_Pezzi = 3;
         too_long_line(f);
         // A negative count is written as it stands and no pair follows, so 5,5 stays out.
         piece(f, 2, {2, 1, -3, 5, 5});
         piece(f, 3, {8, 2, 0, 7, 7});  // emptied piece: its old pairs stay behind
     },
     {"<PARAM NAME=PuzzleWidth VALUE=10>", "<PARAM NAME=PuzzleHeight VALUE=6>",
      "<PARAM NAME=Holes VALUE=\"\">", "<PARAM NAME=NumPieces VALUE=3>",
      piece_line(1, too_long_list()), piece_line(2, "2,1,-3"), piece_line(3, "8,2,0")}},
    {"NegativeAndWideEntriesWrittenAsTheyStand",
     [](Form1& f) {
         f.Resetta();
         f.P.Num_Pezzi = 1;
         piece(f, 1, {-1, 32767, 1, -32768, 100});
     },
     {"<PARAM NAME=PuzzleWidth VALUE=10>", "<PARAM NAME=PuzzleHeight VALUE=6>",
      "<PARAM NAME=Holes VALUE=\"\">", "<PARAM NAME=NumPieces VALUE=1>",
      piece_line(1, "-1,32767,1,-32768,100")}},
    {"NoPieces",
     [](Form1& f) {
         f.Resetta();
         // The first piece number, 1, is already above 0.5, so no piece line is written.
         f.P.Num_Pezzi = 0.5;
     },
     {"<PARAM NAME=PuzzleWidth VALUE=10>", "<PARAM NAME=PuzzleHeight VALUE=6>",
      "<PARAM NAME=Holes VALUE=\"\">", "<PARAM NAME=NumPieces VALUE=0.5>"}},
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class PageWriter : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageWriter, BuildsThePageInThePanelAndLeavesTheModelAlone) {
    Form1 f;
    GetParam().setup(f);
    const Puzzle before = f.P;

    f.Command2_Click();

    EXPECT_EQ(f.Text1.text(), page_of(GetParam().parameter_lines));
    EXPECT_TRUE(f.P == before);
}

INSTANTIATE_TEST_SUITE_P(Puzzles, PageWriter, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The puzzle that the reader's worked example loads back: every byte of the
// page and of the file the save stores from it.
TEST(PageWriterBytes, PageAndStoredFileOfTheTenBySixExample) {
    const std::string page =
        "<HTML>\r\n"
        "<BODY>\r\n"
        "<center><p><b><font SIZE=+2>Quorvane</font></b><br><i>(with a little help from "
        "Ostelmir)</i></p>\r\n"
        "<P><HR>\r\n"
        "\r\n"
        "<APPLET CODE=\"Tessarin.class\" archive=\"vandrel.jar\" WIDTH=400 HEIGHT=300 "
        "ALIGN=bottom>\r\n"
        "\r\n"
        "<PARAM NAME=PuzzleWidth VALUE=10>\r\n"
        "<PARAM NAME=PuzzleHeight VALUE=6>\r\n"
        "<PARAM NAME=Holes VALUE=\"3,1,5,4\">\r\n"
        "<PARAM NAME=NumPieces VALUE=1>\r\n"
        "<PARAM NAME=\"Piece1\" VALUE=\"8,1,2,0,0,1,0\">\r\n"
        "\r\n"
        "<HR></P></center>\r\n"
        "</BODY>\r\n"
        "</HTML>\r\n";
    Form1 f;
    f.Resetta();
    f.P.Num_Pezzi = 1;
    // With the next line this gives "3,1,5,4" in the page: (2, 0) and (4, 3), each plus one.
    f.P.Griglia_Shape(2, 0) = 3;
    f.P.Griglia_Shape(4, 3) = 7;
    piece(f, 1, {8, 1, 2, 0, 0, 1, 0});

    f.Command2_Click();

    EXPECT_EQ(f.Text1.text(), page);
    // The save stores the panel's text and one more line end, so the file
    // ends in an empty line after </HTML>.
    const std::string stored = f.Text1.text() + "\r\n";
    EXPECT_TRUE(stored.ends_with("\r\n</BODY>\r\n</HTML>\r\n\r\n"));
}

TEST(PageWriterBytes, RunningTwiceReplacesTheEarlierPanelText) {
    Form1 f;
    f.Resetta();
    f.Text1.set_text("help text that was shown\r\n");

    f.Command2_Click();
    const std::string first = f.Text1.text();
    // A run raises the generation by exactly one, although the panel's text grows in steps while
    // the page is built.
    const auto generation = f.Text1.generation();
    f.Command2_Click();

    EXPECT_EQ(first, page_of(concat({"<PARAM NAME=PuzzleWidth VALUE=10>",
                                    "<PARAM NAME=PuzzleHeight VALUE=6>",
                                    "<PARAM NAME=Holes VALUE=\"\">",
                                    "<PARAM NAME=NumPieces VALUE=12>"},
                                   blank_lines(12))));
    EXPECT_EQ(f.Text1.text(), first);
    EXPECT_EQ(f.Text1.generation(), generation + 1);
}

// The largest page the model allows: every board cell a hole and 1000
// pieces of 198 cells.
TEST(PageWriterBytes, LargestPuzzle) {
    Form1 f;
    f.Resetta();
    f.P.Max_X_Shape = f.P.Max_Y_Shape = Max_Griglia_Shape;
    f.Text7.set_text("200"), f.Text8.set_text("200");
    // The fill also reaches index 200, one past the board's last column and row, so the list must
    // stop at "200,200", which is cell (199, 199).
    f.P.Griglia_Shape.fill(1);
    f.P.Num_Pezzi = Max_Pezzi;
    for (long p = 1; p <= Max_Pezzi; ++p) {
        f.P.Dati_Pezzi(p, 1) = 8, f.P.Dati_Pezzi(p, 2) = 100, f.P.Dati_Pezzi(p, 3) = 198;
        // The last pair, k = 197, takes columns 398 and 399. Each x comes twice with the same y,
        // and such duplicates are written too.
        for (int k = 0; k < 198; ++k)
            f.P.Dati_Pezzi(p, 4 + 2 * k) = std::int16_t(k / 2), f.P.Dati_Pezzi(p, 5 + 2 * k) = 99;
    }
    std::string holes;
    for (int x = 1; x <= 200; ++x)
        for (int y = 1; y <= 200; ++y)
            holes.append(holes.empty() ? "" : ",")
                .append(std::to_string(x))
                .append(",")
                .append(std::to_string(y));
    std::string cells = "8,100,198";
    for (int k = 0; k < 198; ++k) cells.append(",").append(std::to_string(k / 2)).append(",99");
    std::vector<std::string> lines = {"<PARAM NAME=PuzzleWidth VALUE=200>",
                                      "<PARAM NAME=PuzzleHeight VALUE=200>",
                                      "<PARAM NAME=Holes VALUE=\"" + holes + "\">",
                                      "<PARAM NAME=NumPieces VALUE=1000>"};
    for (int p = 1; p <= Max_Pezzi; ++p) lines.push_back(piece_line(p, cells));

    f.Command2_Click();

    EXPECT_EQ(f.Text1.text(), page_of(lines));
}

TEST(PageWriterBytes, MorePiecesThanTheTableHoldsFail) {
    Form1 f;
    f.Resetta();
    // The click does not limit the count: row 1001 fails the table's bounds check and the
    // IndexError leaves the click.
    f.P.Num_Pezzi = Max_Pezzi + 1;
    EXPECT_THROW(f.Command2_Click(), IndexError);
}

// Sees the window while the page is built: what the user watches at every
// pause for window events.
class Osservatore : public WindowOps {
public:
    struct Istante {
        std::string piece_field;
        std::string panel;
        bool busy;
        bool panel_visible;
    };
    void DoEvents() override {
        WindowOps::DoEvents();
        // The state is recorded before meddle runs, so seen holds what the build itself showed at
        // this pause.
        seen.push_back({form->Text4.text(), form->Text1.text(), form->busy_pointer(),
                        form->Text1.visible()});
        if (meddle) meddle(*form);
    }
    Form1* form = nullptr;
    std::vector<Istante> seen;
    std::function<void(Form1&)> meddle;
};

class PageWriterProgress : public ::testing::Test {
protected:
    PageWriterProgress() {
        // Must be set before the first DoEvents, which dereferences it.
        ops.form = &f;
        f.Resetta();
        // The leading space would be lost if the field were given back as a number and not as its
        // old text.
        f.Text4.set_text(" 2.5");
    }
    // Declared before f, which takes its address: it is built first and destroyed last.
    Osservatore ops;
    Form1 f{&ops};
};

TEST_F(PageWriterProgress, ShowsEachPieceThenGivesThePieceFieldBack) {
    const auto shown = f.Text1.times_shown();

    f.Command2_Click();

    // One pause after the sizes, one after the holes, then one for each of the 12 pieces.
    ASSERT_EQ(ops.do_events, 2 + 12);
    std::vector<std::string> expected_field = {" 2.5", " 2.5"};
    for (int p = 1; p <= 12; ++p) expected_field.push_back(std::to_string(p));
    for (std::size_t i = 0; i < ops.seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ops.seen[i].piece_field, expected_field[i]);
        EXPECT_TRUE(ops.seen[i].busy);
        EXPECT_TRUE(ops.seen[i].panel_visible);
        // Each recorded panel is a beginning of the final page, so text once shown is not
        // rewritten.
        EXPECT_TRUE(f.Text1.text().starts_with(ops.seen[i].panel));
    }
    EXPECT_TRUE(ops.seen[0].panel.ends_with("<PARAM NAME=PuzzleHeight VALUE=6>\r\n"));
    EXPECT_TRUE(ops.seen[1].panel.ends_with("<PARAM NAME=Holes VALUE=\"\">\r\n"));
    EXPECT_TRUE(ops.seen[13].panel.ends_with(piece_line(12, "0,0,0") + "\r\n"));
    EXPECT_EQ(f.Text4.text(), " 2.5");
    EXPECT_FALSE(f.busy_pointer());
    EXPECT_EQ(ops.busy_shown, 1);
    EXPECT_FALSE(ops.busy_now);
    EXPECT_TRUE(f.Text1.visible());
    EXPECT_EQ(f.Text1.times_shown(), shown + 1);
}

TEST_F(PageWriterProgress, SizesAndFieldsChangedDuringAPauseDoNotBreakThePage) {
    Form1 reference;
    reference.Resetta();
    reference.Command2_Click();
    int pause = 0;
    ops.meddle = [&pause](Form1& form) {
        ++pause;
        form.Text4.set_text("99");
        // The first pause comes after the width line is written, so this text is too late to reach
        // the page.
        form.Text7.set_text("77");
        if (pause >= 3) form.P.Num_Pezzi = 1;  // the piece loop has its bound already
    };

    f.Command2_Click();

    EXPECT_EQ(f.Text1.text(), reference.Text1.text());
    EXPECT_EQ(ops.do_events, 2 + 12);
    EXPECT_EQ(f.Text4.text(), " 2.5");
}

}  // namespace
