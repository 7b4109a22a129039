// tilewright-solve on puzzles without a tiling: the reason why on standard
// error, before a search that could take for ever.

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "program_run.h"
#include "support/saved_pages.h"
#include "support/temp_dir.h"

namespace {

// Checks that the solver, given a page that cannot be tiled, reports zero solutions and explains
// why where it has a simple reason. Each case pairs a page with the exact text expected on both
// streams. The test writes the page, runs the program with a time limit, takes the time line off
// the end of standard error and compares the rest line by line.
struct ReasonCase {
    const char* label;
    std::string page;
    std::vector<std::string> err;  // standard error before the time line
    std::string out;
};

void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.label; }

// A newline at the end of the text adds no empty last element, while blank lines inside it are
// kept.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class Reasons : public TempDirTest, public ::testing::WithParamInterface<ReasonCase> {};

TEST_P(Reasons, StandardErrorSaysWhyThereIsNoTiling) {
    write_file("p.htm", GetParam().page);
    ProgramRun run({TILEWRIGHT_SOLVE, "p.htm"});
    const Outcome outcome = run.wait(std::chrono::seconds(30));
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_EQ(outcome.out, GetParam().out);
    std::vector<std::string> err = lines_of(outcome.err);
    // Fatal, because back() and pop_back() are undefined on an empty vector.
    ASSERT_FALSE(err.empty());
    // The time differs from run to run, so its prefix is checked and the line is dropped before
    // the exact comparison.
    EXPECT_EQ(err.back().rfind("time: ", 0), 0u) << outcome.err;
    err.pop_back();
    // Comparing the whole list also fails on extra lines; a case with an empty list demands that
    // no reason is given.
    EXPECT_EQ(err, GetParam().err);
}

// In the drawings the first open cell is '*' whichever colour it has: the 4 white cells in the
// first case, the 32 black ones on the chessboard. In the case without cells the areas agree, 5 +
// 11 = 16, so the straight piece of 5 on a board 4 wide is the reason left to find.
INSTANTIATE_TEST_SUITE_P(
    Pages, Reasons,
    ::testing::Values(
        // Dominoes that lie, or lie turned half round: one cell of each
        // column colour every time.
        ReasonCase{"a colouring, with its cells",
                   saved_page(3, 2, "", {"2,3,2,0,0,1,0"}),
                   {"tilewright-solve: p.htm has no tiling: column stripes: the open cells are 4 "
                    "white and 2 black; the pieces cover equal numbers of each",
                    "*o*", "*o*"},
                   "solutions: 0\n"},
        ReasonCase{"the mutilated chessboard", saved_page(8, 8, "1,1,8,8", {"8,31,2,0,0,1,0"}),
                   {"tilewright-solve: p.htm has no tiling: checkerboard: the open cells are 30 "
                    "white and 32 black; the pieces cover equal numbers of each",
                    ".*o*o*o*", "*o*o*o*o", "o*o*o*o*", "*o*o*o*o", "o*o*o*o*", "*o*o*o*o",
                    "o*o*o*o*", "*o*o*o*."},
                   "solutions: 0\n"},
        ReasonCase{"the 35 hexominoes on 15 x 14", hexominoes_15x14_page(),
                   [] {
                       // Eleven of the 35 hexominoes cover 4 cells of one colour and 2 of the
                       // other. Eleven differences of 2, added or subtracted, give 2, 6, ... up to
                       // 22 but never 0, which the even board of 105 and 105 would need.
                       std::vector<std::string> err = {
                           "tilewright-solve: p.htm has no tiling: checkerboard: the open cells are "
                           "105 white and 105 black; the pieces cover 2 to 22 more of one colour "
                           "than of the other, in steps of 4"};
                       // Rows of 15 cells alternate between 8 and 7 stars, so 14 rows hold 7 x 8 +
                       // 7 x 7 = 105.
                       for (int y = 0; y < 14; ++y)
                           err.push_back(y % 2 == 0 ? "*o*o*o*o*o*o*o*" : "o*o*o*o*o*o*o*o");
                       return err;
                   }(),
                   "solutions: 0\n"},
        // A reason about no cells: the line alone.
        ReasonCase{"a reason without cells",
                   saved_page(4, 4, "", {"8,1,5,0,0,1,0,2,0,3,0,4,0", "8,11,1,0,0"}),
                   {"tilewright-solve: p.htm has no tiling: Piece 1 fits nowhere on the board."},
                   "solutions: 0\n"},
        // Three L trominoes never tile 3 x 3, but nothing simple shows it.
        ReasonCase{"no simple reason", saved_page(3, 3, "", {"8,3,3,0,0,1,0,0,1"}), {},
                   "solutions: 0\n"}));

}  // namespace
