// tilewright-solve --make and --text as a user runs them: a puzzle drawn as
// text becomes the page SAVE writes, a page becomes that text again, and a
// text that is no puzzle is refused where it goes wrong.

#include <filesystem>

#include <gtest/gtest.h>

#include "program_run.h"
#include "support/saved_pages.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The tests write and read by relative names, and files_here() counts what is in the current
// folder, so each test depends on starting in an empty folder of its own.
class PuzzleText : public TempDirTest {
protected:
    static Outcome solve(std::vector<std::string> args) {
        args.insert(args.begin(), TILEWRIGHT_SOLVE);
        return run_program(args);
    }
    // Counts the entries of the current folder. After a run this includes its out.txt and err.txt,
    // so a caller has to add those two to the files it wrote itself.
    static std::size_t files_here() {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator("."), fs::directory_iterator{}));
    }
};

std::string sample(const std::string& name) { return std::string(TILEWRIGHT_RUN_FOLDER) + "/" + name; }

// The parameter is a sample's name without its ending, because the test needs both the .htm page
// and the .TQ colour file of that name.
class SamplePages : public PuzzleText, public ::testing::WithParamInterface<const char*> {};

TEST_P(SamplePages, GoToTextAndBackByteForByte) {
    const std::string page = sample(std::string(GetParam()) + ".htm");
    const Outcome text = solve({"--text", page});
    ASSERT_EQ(text.status, 0) << text.err;
    write_file("puzzle.txt", text.out);
    // Only the page is named here; its colour file is written beside it with the ending .TQ, which
    // is why made.TQ can be read below.
    const Outcome made = solve({"--make", "made.htm", "puzzle.txt"});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out + made.err, "");
    EXPECT_EQ(read_file("made.htm"), read_file(page));
    EXPECT_EQ(read_file("made.TQ"), read_file(sample(std::string(GetParam()) + ".TQ")));
    // And from standard input.
    const Outcome piped =
        run_program({"/bin/sh", "-c", "exec \"$0\" --make piped.htm - < puzzle.txt", TILEWRIGHT_SOLVE});
    // In the command above, sh takes the word after the script as $0, so the program's path needs
    // no quoting inside the script. exec puts the program in the shell's place, so this status is
    // the program's own.
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(read_file("piped.htm"), read_file(page));
}

INSTANTIATE_TEST_SUITE_P(Run, SamplePages,
                         ::testing::Values("dominoes-6x6", "fixed-corners-4x6", "pentominoes-6x10",
                                           "pentominoes-8x8", "tetrominoes-5x8"),
                         [](const auto& info) {
                             // A test name may hold only letters, digits and underscores, so
                             // dominoes-6x6 becomes dominoes_6x6.
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

TEST_F(PuzzleText, MakesThePageAsTheEditorDrawsIt) {
    // Holes in two colours, a row never drawn, a piece drawn off its grid's
    // corner, one with no cells, and the defaults of copies and R&R.
    write_file("puzzle.txt",
               "; two L trominoes and a domino round two holes\n"
               "board\n"
               "....\n"
               ".3..\n"
               "...8\n"
               "\n"
               "piece r&r 1 copies 2\n"
               "#.\n"
               "##\n"
               "piece copies 0 r&r 0\n"
               "  piece\n"
               "...\n"
               ".##   \n"
               "piece copies 3\n");
    const Outcome made = solve({"--make", "p.htm", "puzzle.txt"});
    ASSERT_EQ(made.status, 0) << made.err;
    // Holes are column and row from 1: the 3 in the second row is 2,2 and the 8 in the third is
    // 4,3. A piece is its r&r, copies and number of cells, then column and row of each cell from
    // 0. The third piece thus gets the defaults 8 and 1 and keeps its place off the corner, 1,1
    // and 2,1; the indented "piece" and the blanks after its row change nothing.
    EXPECT_EQ(read_file("p.htm"), saved_page(4, 3, "2,2,4,3", {"1,2,3,0,0,0,1,1,1", "0,0,0", "8,1,2,1,1,2,1",
                                                               "8,3,0"}));
    // The colour file has one line per hole, the colour and then column and row from 0, so the
    // hole 4,3 in colour 8 is 8,3,2.
    EXPECT_EQ(read_file("p.TQ"), "3,1,1\r\n8,3,2\r\n");
    // Its text is the one --make reads back, drawn as the page holds it.
    const Outcome text = solve({"--text", "p.htm"});
    ASSERT_EQ(text.status, 0) << text.err;
    // What comes before the board is not compared. If no newline precedes "board", find gives
    // npos, and adding 1 wraps it to 0, so the text is compared whole. The defaults are written
    // out, and copies come before r&r even where the drawing had them the other way round.
    EXPECT_EQ(text.out.substr(text.out.find("\nboard\n") + 1),
              "board\n....\n.3..\n...8\n"
              "piece copies 2 r&r 1\n#.\n##\n"
              "piece copies 0 r&r 0\n"
              "piece copies 1 r&r 8\n...\n.##\n"
              "piece copies 3 r&r 8\n");
}

// One refused text. The message starts with line and column, both from 1, and is joined straight
// onto the colon after the file name.
struct BadText {
    const char* label;
    std::string text;
    std::string message;  // after "tilewright-solve: puzzle.txt:"
};

// GoogleTest calls this to show a parameter, so a failure names the case by its label and not by
// the bytes of the struct.
void PrintTo(const BadText& b, std::ostream* os) { *os << b.label; }

class BadTexts : public PuzzleText, public ::testing::WithParamInterface<BadText> {};

// Standard error is compared whole, so a second complaint about the same text would fail as well
// as a wrong position.
TEST_P(BadTexts, AreRefusedAtTheirLineAndColumnAndNothingIsWritten) {
    write_file("puzzle.txt", GetParam().text);
    const Outcome made = solve({"--make", "p.htm", "puzzle.txt"});
    EXPECT_EQ(made.status, 2);
    EXPECT_EQ(made.err, "tilewright-solve: puzzle.txt:" + GetParam().message + "\n");
    EXPECT_EQ(files_here(), 3u) << "something written";  // the text and the run's two
}

// A sound piece to end the board cases with, so that the board is all there is to refuse. It takes
// two lines, which counts where the fault is found at the end: after one comment line, "no board"
// is at 4:1.
const std::string Piece = "piece\n##\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, BadTexts,
    ::testing::Values(
        BadText{"a letter on the board", "board\n..\n.x\n" + Piece,
                "3:2: a board cell is \".\" (open) or 1 to 8 (a hole in that colour), not \"x\""},
        BadText{"colour 9", "board\n9.\n" + Piece,
                "2:1: a board cell is \".\" (open) or 1 to 8 (a hole in that colour), not \"9\""},
        BadText{"a short row", "board\n...\n..\n" + Piece, "3:3: this row has 2 cells; the first has 3"},
        BadText{"a long row", "board\n..\n...\n" + Piece, "3:3: this row has 3 cells; the first has 2"},
        BadText{"a board too wide", "board\n" + std::string(201, '.') + "\n" + Piece,
                "2:201: the board is wider than 200 cells"},
        BadText{"a board too tall", "board\n" + [] {
                    std::string rows;
                    for (int i = 0; i < 201; ++i) rows += ".\n";
                    return rows;
                }() + Piece,
                "202:1: the board is taller than 200 rows"},
        BadText{"a row after a blank line", "board\n..\n\n..\n" + Piece,
                "4:1: a row outside a drawing: start it with a line \"board\" or \"piece\""},
        BadText{"a second board", "board\n..\nboard\n..\n" + Piece, "3:1: a second board"},
        BadText{"words after board", "board 2 x 1\n..\n" + Piece, "1:6: \"board\" takes nothing after it"},
        BadText{"no board", "; nothing\n" + Piece, "4:1: no board: the text needs a line \"board\" and its rows"},
        BadText{"a board of no rows", "board\n\n" + Piece, "2:1: the board has no rows"},
        BadText{"no piece", "board\n..\n", "3:1: no piece: each piece starts with a line \"piece\""},
        BadText{"an R&R of 3", "board\n..\npiece copies 1 r&r 3\n##\n",
                "3:20: r&r is 1, 2, 4 or 8 (0 for a row never drawn)"},
        BadText{"too many copies", "board\n..\npiece copies 101\n##\n",
                "3:14: copies are a whole number from 0 to 100"},
        BadText{"copies not a number", "board\n..\npiece copies\n##\n",
                "3:13: copies are a whole number from 0 to 100"},
        BadText{"an unknown word", "board\n..\npiece turns 4\n##\n",
                "3:7: a piece takes \"copies N\" and \"r&r N\", not \"turns\""},
        BadText{"copies twice", "board\n..\npiece copies 1 copies 2\n##\n", "3:16: \"copies\" given twice"},
        BadText{"copies of a row never drawn", "board\n..\npiece r&r 0\n",
                "3:1: a row never drawn (r&r 0) has no copies: give copies 0"},
        BadText{"cells of a row never drawn", "board\n..\npiece r&r 0 copies 0\n##\n",
                "4:1: a row never drawn (r&r 0) has no cells"},
        BadText{"a hole in a piece", "board\n..\npiece\n#1\n",
                "4:2: a piece cell is \"#\" (a cell) or \".\" (none), not \"1\""},
        BadText{"a piece too wide", "board\n..\npiece\n" + std::string(100, '.') + "#\n",
                "4:101: a piece is at most 100 cells wide"},
        BadText{"a piece of 199 cells", "board\n..\npiece\n" + std::string(99, '#') + "\n" + std::string(99, '#') +
                                            "\n#\n",
                "6:1: a piece has at most 198 cells"}),
    [](const auto& info) {
        // Labels must stay distinct once each character other than a letter or digit is an
        // underscore, since GoogleTest needs unique names: "an R&R of 3" becomes an_R_R_of_3.
        std::string name = info.param.label;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST_F(PuzzleText, PagesTheTextCannotHoldAndFailuresToWriteAreRefused) {
    // A board of 4.5 columns covers 4 of them: text of 4 would save "4".
    std::string page = saved_page(4, 1, "", {"8,2,2,0,0,1,0"});
    // The 19 characters replaced are exactly the text searched for. If the page ever spelled its
    // width differently, replace would throw on npos and the test would not go on with an
    // unchanged page.
    page.replace(page.find("PuzzleWidth VALUE=4"), 19, "PuzzleWidth VALUE=4.5");
    write_file("half.htm", page);
    const Outcome half = solve({"--text", "half.htm"});
    EXPECT_EQ(half.status, 2);
    EXPECT_EQ(half.out, "");
    EXPECT_EQ(half.err,
              "tilewright-solve: half.htm cannot be shown as text: the page made from the text would not be the same\n");

    const Outcome gone = solve({"--text", "gone.htm"});
    EXPECT_EQ(gone.status, 2);
    EXPECT_EQ(gone.err, "tilewright-solve: cannot read gone.htm: No such file or directory\n");

    write_file("puzzle.txt", "board\n..\npiece\n##\n");
    // The folder "no" does not exist. The message names both files because --make writes the page
    // and its colour file as a pair.
    const Outcome nowhere = solve({"--make", "no/p.htm", "puzzle.txt"});
    EXPECT_EQ(nowhere.status, 2);
    EXPECT_EQ(nowhere.err, "tilewright-solve: cannot write no/p.htm and no/p.TQ\n");
    const Outcome no_text = solve({"--make", "p.htm", "gone.txt"});
    EXPECT_EQ(no_text.status, 2);
    EXPECT_EQ(no_text.err, "tilewright-solve: cannot read gone.txt: No such file or directory\n");
    // Neither the run with a missing folder nor the one with a missing text may leave a page here.
    EXPECT_FALSE(fs::exists("p.htm"));

    // /dev/full opens normally but fails each write as a full disk does, so the program has to
    // notice that its output was lost and not end with status 0.
    const Outcome full = run_program({"/bin/sh", "-c", "exec \"$0\" --text \"$1\" > /dev/full", TILEWRIGHT_SOLVE,
                                      sample("pentominoes-6x10.htm")});
    EXPECT_EQ(full.status, 2);
    EXPECT_EQ(full.err, "tilewright-solve: cannot write the text\n");
    const Outcome mixed = solve({"--make", "p.htm", "--count", "puzzle.txt"});
    EXPECT_EQ(mixed.status, 2);
    // Only the first line is compared, so anything printed after it is left open.
    EXPECT_EQ(mixed.err.substr(0, mixed.err.find('\n')), "tilewright-solve: --make takes no other option");
}

}  // namespace
