// tilewright-solve as a user runs it: on pages in a folder, reading its
// output, error messages and exit status.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "program_run.h"
#include "support/hostile_files.h"
#include "support/saved_pages.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Failures appends these lines to the message of a case marked `usage` and compares the result
// with the whole of standard error, so a change to the program's usage text, even in its spacing,
// has to be made here too. The help test compares only the first line.
const std::vector<std::string> usage_lines = {
    "usage: tilewright-solve [--count] [--distinct] [--first | --all | --limit N] [--threads N]",
    "                        [--svg FILE] [--png FILE] [--pdf FILE] [--paper a4|letter]",
    "                        [--cell N] [--letters] [--title TEXT] [--names row|shape]",
    "                        [--part K/N] [--checkpoint FILE [--checkpoint-every S]] PAGE.htm",
    "       tilewright-solve --card FILE [--cell N] [--title TEXT] [--names row|shape]",
    "                        [--paper a4|letter] PAGE.htm",
    "       tilewright-solve --play FILE.html [--title TEXT] [--hints] PAGE.htm",
    "       tilewright-solve --sum FILE...",
    "       tilewright-solve --variants FAMILY [--at-most M] [--write DIR] [--threads N]",
    "                        [--names row|shape] PAGE.htm",
    "       tilewright-solve --make PAGE.htm TEXT",
    "       tilewright-solve --text PAGE.htm"};

// Tests name the files they write by relative paths, while the samples live in a folder fixed when
// the test is built, so they need this full path.
std::string sample(const char* name) { return std::string(TILEWRIGHT_RUN_FOLDER) + "/" + name; }

// A saved page: the board, its holes (1-based pairs, as the page lists them)
// and one "R&R,copies,count,x,y,..." list per piece row.

// 3 x 3 with the middle a hole: two ways round, each with two dominoes lying
// (A, R&R 1) and two standing (B, R&R 1).
const std::string Ring = saved_page(3, 3, "2,2", {"1,2,2,0,0,1,0", "1,2,2,0,0,0,1"});
// Each row ends in a newline and the hole is a dot, the form split() rebuilds. The second tiling
// is the mirror image of the first, which is why a distinct count of the ring gives 1. A set is
// used because the order in which the two are found is not part of the test.
const std::set<std::string> ring_tilings = {"AAB\nB.B\nBAA\n", "BAA\nB.B\nAAB\n"};

// 4 x 2 and four dominoes, each a row of its own that may stand up: 5
// tilings, each with the 24 orders of the dominoes.
const std::string four_dominoes = saved_page(4, 2, "", std::vector<std::string>(4, "4,1,2,0,0,1,0"));

class SolveCommand : public TempDirTest {
protected:
    // Callers pass only the program's arguments. The vector is taken by value so that putting the
    // program's path in front leaves the caller's list, often a test parameter, unchanged.
    static Outcome solve(std::vector<std::string> args) {
        args.insert(args.begin(), TILEWRIGHT_SOLVE);
        return run_program(args);
    }
};

// The grids of the output, and its last line.
struct Output {
    // Rows keep their newlines and the blank line after a grid is dropped, so an element compares
    // directly with "AAB\nB.B\nBAA\n".
    std::vector<std::string> grids;
    // The last line that holds a colon; empty when the output has none.
    std::string summary;
};

// Goes through the output line by line: a blank line closes the grid collected so far, a line with
// a colon is taken as the summary, and any other line is a row. So "AAB\nB.B\nBAA\n\nsolutions:
// 1\n" gives one grid of three rows and the summary "solutions: 1".
Output split(const std::string& out) {
    Output o;
    std::istringstream lines(out);
    std::string grid;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) {
            // A blank line with no rows before it would add an empty grid, so a stray one shows up
            // as a wrong number of grids in the tests that compare it.
            o.grids.push_back(grid);
            grid.clear();
        } else if (line.find(':') != std::string::npos) {
            o.summary = line;
        } else {
            grid += line + "\n";
        }
    }
    // Rows left over here never reached `grids` and would otherwise vanish unnoticed. It has to be
    // EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    EXPECT_EQ(grid, "") << "a grid without the blank line after it";
    return o;
}

// Blank lines inside the text are kept as empty strings, while the newline at the very end adds
// none: "AB.\n\nsolutions: 1\n" gives three lines, the second one empty. Empty text gives no
// lines, so front() and back() need output to be there.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(SolveCommand, PrintsEveryTilingAsRowsOfLettersWithDotsForHoles) {
    write_file("ring.htm", Ring);
    const Outcome all = solve({"ring.htm"});
    EXPECT_EQ(all.status, 0) << all.err;
    const Output o = split(all.out);
    EXPECT_EQ(std::set<std::string>(o.grids.begin(), o.grids.end()), ring_tilings);
    // The set above would hide a tiling printed twice; the plain number of grids does not.
    EXPECT_EQ(o.grids.size(), 2u);
    EXPECT_EQ(o.summary, "solutions: 2");
    // A successful run writes its time to standard error and nothing else, which keeps standard
    // output free for the grids and the count.
    ASSERT_EQ(lines_of(all.err).size(), 1u) << all.err;
    EXPECT_EQ(all.err.rfind("time: ", 0), 0u) << all.err;

    const Outcome first = solve({"--first", "ring.htm"});
    EXPECT_EQ(first.status, 0);
    const Output one = split(first.out);
    // This stops the test when it fails, because the next line reads grids[0]. Either tiling may
    // come first, so that line asks only for membership in the set.
    ASSERT_EQ(one.grids.size(), 1u);
    EXPECT_TRUE(ring_tilings.count(one.grids[0])) << one.grids[0];
    EXPECT_EQ(one.summary, "solutions: 1");
}

// Each letter of the 4 x 2 board names one domino: two cells side by side.
std::string domino_fault(const std::string& grid) {
    // The size check comes first because the loops below index rows[y][x] for a board of exactly 4
    // x 2.
    const std::vector<std::string> rows = lines_of(grid);
    if (rows.size() != 2 || rows[0].size() != 4 || rows[1].size() != 4) return "not 4 x 2";
    // Four letters with two cells each make up all 8 cells, so once every letter passes there is
    // no room for a dot, a fifth letter or an uncovered cell.
    for (char letter : std::string("ABCD")) {
        std::vector<std::pair<int, int>> at;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                if (rows[y][x] == letter) at.emplace_back(x, y);
        if (at.size() != 2) return std::string(1, letter) + " does not cover two cells";
        // Two cells share a side exactly when their distances in x and y add up to 1. Cells (3,0)
        // and (0,1) follow one another in reading order, yet give 3 + 1 = 4 and are refused.
        if (std::abs(at[0].first - at[1].first) + std::abs(at[0].second - at[1].second) != 1)
            return std::string(1, letter) + " is not a domino";
    }
    // Empty means no fault, so a caller compares with "" and a failure prints the reason.
    return "";
}

TEST_F(SolveCommand, EveryGridCoversTheBoardOnceAndLimitStopsEarly) {
    write_file("dominoes.htm", four_dominoes);
    // All tilings are 5 x 24 = 120. The limits of 3 and 7 lie well below that, are written once as
    // two arguments and once with an equals sign, and the second must also hold exactly when two
    // threads find tilings at the same time.
    for (const auto& [args, expected] :
         std::vector<std::pair<std::vector<std::string>, std::size_t>>{
             {{"--all", "dominoes.htm"}, 120}, {{"--limit", "3", "dominoes.htm"}, 3},
             {{"--limit=7", "--threads", "2", "dominoes.htm"}, 7}}) {
        SCOPED_TRACE(args.front());
        const Outcome run = solve(args);
        EXPECT_EQ(run.status, 0) << run.err;
        const Output o = split(run.out);
        EXPECT_EQ(o.summary, "solutions: " + std::to_string(expected));
        EXPECT_EQ(o.grids.size(), expected);
        for (const std::string& grid : o.grids) EXPECT_EQ(domino_fault(grid), "") << grid;
        // A set drops repeats, so its size falls below the expected number as soon as one grid is
        // printed twice, which the count of grids alone would not show.
        EXPECT_EQ(std::set<std::string>(o.grids.begin(), o.grids.end()).size(), expected)
            << "a tiling printed twice";
    }
}

struct CountCase {
    const char* label;
    std::vector<std::string> args;  // "PAGE" stands for the page written
    // When this is empty no file is written and the arguments are passed on as they stand.
    std::string page;               // empty: the args name a sample
    std::string summary;
    int status;
};

// gtest finds this overload through the type's namespace and shows the label in place of the
// struct's contents, so it has to stay in the same namespace as CountCase. FailureCase has its own
// for the same reason.
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.label; }

class Counts : public SolveCommand, public ::testing::WithParamInterface<CountCase> {};

// The whole of standard output is compared, so a counted run must print no grids at all. The
// status is 0 when there is a tiling and 1 when there is none, which sets a puzzle without a
// solution apart from the failures that end with 2.
TEST_P(Counts, LastLineGivesTheNumberAndTheStatusWhetherThereWasOne) {
    const CountCase& c = GetParam();
    std::vector<std::string> args = c.args;
    if (!c.page.empty()) {
        // Dots in the folders and the name, which LOAD alone would cut at.
        fs::create_directories("my.puzzles/v1.2");
        write_file("my.puzzles/v1.2/the.puzzle.htm", c.page);
        // Only an argument equal to the whole word is replaced. The copy made above is what allows
        // it, as the parameter itself is const.
        std::replace(args.begin(), args.end(), std::string("PAGE"),
                     std::string("./my.puzzles/v1.2/the.puzzle.htm"));
    }
    const Outcome run = solve(args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, c.summary + "\n");
}

// Several numbers check one another. The 6 x 10 board has 4 symmetries and 4 x 2339 = 9356. The 6
// x 6 board has 8, but 6728 / 8 = 841 is less than 930, because a tiling that looks the same after
// some turn or mirror has fewer than 8 images. The same count is asked for with different numbers
// of threads, which must not change it. On 14 x 14, 98 dominoes cover the 196 cells.
INSTANTIATE_TEST_SUITE_P(
    Pages, Counts,
    ::testing::Values(
        CountCase{"pentominoes", {"--count", sample("pentominoes-6x10.htm")}, "", "solutions: 9356", 0},
        CountCase{"pentominoes distinct",
                  {"--count", "--distinct", sample("pentominoes-6x10.htm")}, "",
                  "distinct solutions: 2339", 0},
        CountCase{"dominoes on every core", {"--count", sample("dominoes-6x6.htm")}, "",
                  "solutions: 6728", 0},
        CountCase{"dominoes on one thread", {"--count", "--threads", "1", sample("dominoes-6x6.htm")},
                  "", "solutions: 6728", 0},
        CountCase{"dominoes distinct on three threads",
                  {"--count", "--distinct", "--threads=3", sample("dominoes-6x6.htm")}, "",
                  "distinct solutions: 930", 0},
        CountCase{"dominoes distinct on one thread",
                  {"--count", "--distinct", "--threads=1", sample("dominoes-6x6.htm")}, "",
                  "distinct solutions: 930", 0},
        // Past 2^64, swept rather than searched, and printed whole.
        CountCase{"dominoes 14 x 14", {"--count", "--threads", "1", "PAGE"},
                  saved_page(14, 14, "", {"4,98,2,0,0,1,0"}), "solutions: 112202208776036178000000", 0},
        CountCase{"tetrominoes 4 x 5", {"PAGE"}, tetrominoes_4x5_page(), "solutions: 0", 1},
        CountCase{"tetrominoes 4 x 5 counted", {"--count", "PAGE"}, tetrominoes_4x5_page(), "solutions: 0", 1},
        CountCase{"first counted", {"--first", "--count", "PAGE"}, four_dominoes, "solutions: 1", 0},
        CountCase{"ring distinct", {"--distinct", "--count", "--", "PAGE"}, Ring,
                  "distinct solutions: 1", 0}));

struct FailureCase {
    const char* label;
    std::vector<std::string> args;
    // Written without the leading "tilewright-solve: ", which the test adds.
    std::string message;  // the first line of standard error
    bool usage;           // a usage line follows
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

// Every case starts with the same set of files in its folder, whether it uses them or not, so the
// table below can name them freely.
class Failures : public SolveCommand, public ::testing::WithParamInterface<FailureCase> {
protected:
    // The base class's SetUp has to run first, as the files made here belong in the temporary
    // folder it provides.
    void SetUp() override {
        SolveCommand::SetUp();
        write_file("ring.htm", Ring);
        write_file("not a page.htm", "<HTML>\r\n</HTML>\r\n");
        std::string eleven = read_file(sample("pentominoes-6x10.htm"));
        const std::string twelve = "NumPieces VALUE=12>";
        // The sample is changed to use 11 of its 12 pentominoes, which gives the mismatch of 60
        // cells against 11 x 5 = 55. Should the sample no longer hold this text, find() returns
        // npos and replace() throws, so the set-up fails instead of testing an unchanged page.
        eleven.replace(eleven.find(twelve), twelve.size(), "NumPieces VALUE=11>");
        write_file("eleven.htm", eleven);
        // A folder named like a page, for the case that tries to read one.
        fs::create_directory("folder.htm");
        // Has to exist for "folder/../ring.htm" to lead back to the page: that case checks that a
        // page is recognised under another spelling of its path.
        fs::create_directory("folder");
        // The names of these three files are used in the messages the table expects, so they must
        // be changed in both places.
        make_hostile("fifo.htm", Hostile::fifo);
        make_hostile("sparse.htm", Hostile::sparse_giant);
        make_hostile("field.htm", Hostile::giant_field);
    }
};

TEST_P(Failures, ExitTwoWithOneLineOnStandardError) {
    const FailureCase& c = GetParam();
    const Outcome run = solve(c.args);
    EXPECT_EQ(run.status, 2);
    // Nothing may reach standard output on a failure, so a script that reads it never takes part
    // of a failed run for a result.
    EXPECT_EQ(run.out, "");
    std::vector<std::string> expected = {"tilewright-solve: " + c.message};
    if (c.usage) expected.insert(expected.end(), usage_lines.begin(), usage_lines.end());
    // All of standard error is compared, not only its first line: a failed run prints no time, and
    // a usage text appears just where the case asks for it.
    EXPECT_EQ(lines_of(run.err), expected);
}

// Faults in the arguments themselves bring the usage lines; faults met with the files, such as an
// unreadable page or a picture aimed at the page, do not. In the case with control bytes, the
// escape byte, a lone \x9b and the pair \xc2\x9b, a control character in UTF-8, come out as
// visible \x text, while \xc3\xa9, a printable letter, passes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, Failures,
    ::testing::Values(
        FailureCase{"area mismatch", {"eleven.htm"},
                    "eleven.htm: The board has 60 open cells but the pieces cover 55.", false},
        FailureCase{"missing file", {"--count", "gone.htm"},
                    "cannot read gone.htm: No such file or directory", false},
        FailureCase{"folder", {"folder.htm"}, "cannot read folder.htm: Is a directory", false},
        FailureCase{"pipe", {"fifo.htm"}, "cannot read fifo.htm: not a regular file", false},
        FailureCase{"endless device", {"/dev/zero"}, "cannot read /dev/zero: not a regular file",
                    false},
        FailureCase{"giant sparse file", {"sparse.htm"}, "cannot read sparse.htm: larger than 32 MiB",
                    false},
        FailureCase{"giant field", {"field.htm"},
                    "cannot load a puzzle from field.htm: at the board width, cannot read "
                    "field.htm: a field longer than 4 MiB",
                    false},
        FailureCase{"control bytes in the name", {"\x1b[2J\x9b\xc2\x9bq\xc3\xa9.htm"},
                    "cannot read \\x1b[2J\\x9b\\xc2\\x9bq\xc3\xa9.htm: No such file or directory",
                    false},
        FailureCase{"not a page", {"not a page.htm"}, "cannot load a puzzle from not a page.htm: at the board height, cannot read past the end of not a page.htm",
                    false},
        FailureCase{"no page", {"--count"}, "no page given", true},
        FailureCase{"two pages", {"ring.htm", "ring.htm"}, "one page at a time: \"ring.htm\" is one more", true},
        FailureCase{"unknown option", {"--fast", "ring.htm"}, "unknown option --fast", true},
        FailureCase{"short option", {"-c", "ring.htm"}, "unknown option -c", true},
        FailureCase{"two modes", {"--first", "--limit", "2", "ring.htm"},
                    "--first and --limit cannot go together", true},
        FailureCase{"limit of 0", {"--limit", "0", "ring.htm"},
                    "--limit needs a whole number of 1 or more, not \"0\"", true},
        FailureCase{"limit not a number", {"--limit", "3x", "ring.htm"},
                    "--limit needs a whole number of 1 or more, not \"3x\"", true},
        FailureCase{"limit without a number", {"ring.htm", "--limit"}, "--limit needs a number", true},
        FailureCase{"threads of 0", {"--threads=0", "ring.htm"},
                    "--threads needs a whole number from 1 to 1024, not \"0\"", true},
        FailureCase{"value for a flag", {"--count=1", "ring.htm"}, "--count takes no value", true},
        FailureCase{"part past the last", {"--part", "4/4", "ring.htm"},
                    "--part needs K/N with K from 0 to N - 1, not \"4/4\"", true},
        FailureCase{"part of nothing", {"--part=0/0", "ring.htm"},
                    "--part needs K/N with K from 0 to N - 1, not \"0/0\"", true},
        FailureCase{"part not a fraction", {"--part", "1", "ring.htm"},
                    "--part needs K/N with K from 0 to N - 1, not \"1\"", true},
        FailureCase{"part with a limit", {"--part", "0/2", "--first", "ring.htm"},
                    "--part and --first cannot go together", true},
        FailureCase{"checkpoint of grids", {"--checkpoint", "c.ckp", "ring.htm"},
                    "--checkpoint needs --count", true},
        FailureCase{"checkpoint with a limit", {"--count", "--limit=3", "--checkpoint", "c", "ring.htm"},
                    "--checkpoint and --limit cannot go together", true},
        FailureCase{"checkpoint interval alone", {"--count", "--checkpoint-every", "2", "ring.htm"},
                    "--checkpoint-every needs --checkpoint", true},
        FailureCase{"checkpoint interval of 0",
                    {"--count", "--checkpoint", "c", "--checkpoint-every", "0", "ring.htm"},
                    "--checkpoint-every needs a number of seconds from 0.1 to 1000000, not \"0\"", true},
        FailureCase{"checkpoint interval below its floor",
                    {"--count", "--checkpoint", "c", "--checkpoint-every", "1e-300", "ring.htm"},
                    "--checkpoint-every needs a number of seconds from 0.1 to 1000000, not \"1e-300\"", true},
        FailureCase{"sum with options", {"--sum", "--distinct", "a.txt"}, "--sum takes no other option", true},
        FailureCase{"sum of nothing", {"--sum"}, "no file given", true},
        FailureCase{"svg without a file", {"ring.htm", "--svg"}, "--svg needs a file name", true},
        FailureCase{"svg of an empty name", {"--svg", "", "ring.htm"}, "--svg needs a file name", true},
        FailureCase{"png of an empty name", {"--png=", "ring.htm"}, "--png needs a file name", true},
        FailureCase{"card of an empty name", {"--card", "", "ring.htm"}, "--card needs a file name", true},
        FailureCase{"card with a search", {"--card", "c.svg", "--first", "ring.htm"},
                    "--card takes only --cell, --title, --names and --paper", true},
        FailureCase{"pdf named as png", {"--pdf", "x.png", "ring.htm"}, "--pdf writes .pdf, not .png: \"x.png\"",
                    true},
        FailureCase{"svg named as pdf", {"--svg", "x.PDF", "ring.htm"}, "--svg writes .svg, not .pdf: \"x.PDF\"",
                    true},
        FailureCase{"png named as svg", {"--png", "x.svg", "ring.htm"}, "--png writes .png, not .svg: \"x.svg\"",
                    true},
        FailureCase{"pdf over the page", {"--pdf", "ring.htm", "ring.htm"},
                    "a picture cannot be written over the page ring.htm", false},
        FailureCase{"cell of 0", {"--png", "x.png", "--cell", "0", "ring.htm"},
                    "--cell needs a whole number from 1 to 400, not \"0\"", true},
        FailureCase{"cell without a picture", {"--cell", "40", "ring.htm"},
                    "--cell, --letters and --title need a picture to draw", true},
        FailureCase{"paper of another size", {"--pdf", "b.pdf", "--paper", "a5", "ring.htm"},
                    "--paper needs a4 or letter, not \"a5\"", true},
        FailureCase{"paper without a pdf", {"--svg", "x.svg", "--paper", "a4", "ring.htm"},
                    "--paper needs --pdf, or --card with a name ending in .pdf", true},
        FailureCase{"names of another kind", {"--names", "number", "ring.htm"},
                    "--names needs row or shape, not \"number\"", true},
        FailureCase{"a booklet of a count", {"--count", "--pdf", "b.pdf", "ring.htm"},
                    "--count prints no solutions for --svg, --png or --pdf to draw", true},
        FailureCase{"svg over the page", {"--svg", "ring.htm", "ring.htm"},
                    "a picture cannot be written over the page ring.htm", false},
        FailureCase{"png over the colour file", {"--png", "./ring.TQ", "ring.htm"},
                    "a picture cannot be written over the colour file ring.TQ", false},
        FailureCase{"card over the page", {"--card", "folder/../ring.htm", "ring.htm"},
                    "a picture cannot be written over the page ring.htm", false},
        FailureCase{"a picture of a count", {"--count", "--png", "x.png", "ring.htm"},
                    "--count prints no solutions for --svg, --png or --pdf to draw", true},
        FailureCase{"play with a search", {"--play", "p.html", "--first", "ring.htm"},
                    "--play takes only --title and --hints", true},
        FailureCase{"play with a card", {"--card", "c.svg", "--play", "p.html", "ring.htm"},
                    "--play takes only --title and --hints", true},
        FailureCase{"play of an empty name", {"--play=", "ring.htm"}, "--play needs a file name", true},
        FailureCase{"title alone", {"--title", "Ring", "ring.htm"}, "--cell, --letters and --title need a picture to draw", true},
        FailureCase{"play with a text", {"--text", "--play", "p.html", "ring.htm"},
                    "--text takes no other option", true},
        FailureCase{"hints alone", {"--hints", "ring.htm"}, "--hints needs --play", true},
        FailureCase{"title without a text", {"--play", "p.html", "ring.htm", "--title"},
                    "--title needs a text", true},
        FailureCase{"play over the page", {"--play", "ring.htm", "ring.htm"},
                    "a playable page cannot be written over the page ring.htm", false},
        FailureCase{"play over the colour file", {"--play", "ring.TQ", "--hints", "ring.htm"},
                    "a playable page cannot be written over the colour file ring.TQ", false},
        FailureCase{"play of a missing page", {"--play", "p.html", "gone.htm"},
                    "cannot read gone.htm: No such file or directory", false},
        FailureCase{"play into a missing folder", {"--play", "gone/p.html", "ring.htm"},
                    "cannot create gone/p.html: No such file or directory", false},
        FailureCase{"hints of an area mismatch", {"--play", "p.html", "--hints", "eleven.htm"},
                    "eleven.htm: The board has 60 open cells but the pieces cover 55.", false}));

// What is no page ends the program at once, whatever it would cost to read.
class HostilePages : public SolveCommand, public ::testing::WithParamInterface<Hostile> {};

// Opening a pipe that has no writer can block for ever, and a sparse file can claim a huge size
// while taking hardly any disk. The limits on time and memory therefore show that the program
// refuses such files without waiting on them or reading them whole.
TEST_P(HostilePages, EndWithExitTwoWithinASecondAndLittleMemory) {
    make_hostile("p.htm", GetParam());
    const Outcome run = solve({"--count", "p.htm"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(lines_of(run.err).size(), 1u) << run.err;
    EXPECT_LT(run.took, std::chrono::seconds(1));
    EXPECT_LT(run.peak_mib, 200);
}

// gtest takes the returned label as part of the test's name, so each label must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, HostilePages, ::testing::ValuesIn(all_hostile_files()),
                         [](const auto& info) { return std::string(label_of(info.param)); });

// Pages of one-cell pieces, one a row, on a strip with a hole at its end.
class ManyRows : public SolveCommand, public ::testing::WithParamInterface<int> {
protected:
    // For 62 rows the board is 63 x 1 with the hole at "63,1", and each row of the page is one
    // copy of a single cell. The lines returned are the grid, the blank line after it and the
    // summary. Only the first tiling is asked for, since the pieces can be laid in every order.
    std::vector<std::string> first_solution_lines() {
        const int rows = GetParam();
        write_file("many.htm", saved_page(rows + 1, 1, std::to_string(rows + 1) + ",1",
                                    std::vector<std::string>(rows, "1,1,1,0,0")));
        const Outcome run = solve({"--first", "many.htm"});
        EXPECT_EQ(run.status, 0) << run.err;
        return lines_of(run.out);
    }
};

TEST_P(ManyRows, UpTo62RowsEachCellIsOneCharacterThenRowNumbersInColumns) {
    const int rows = GetParam();
    const std::vector<std::string> lines = first_solution_lines();
    ASSERT_EQ(lines.size(), 3u);
    const std::string& grid = lines[0];
    // Any piece may lie in any cell, so the cells are compared as a collection without order; a
    // multiset still notices a name used twice or left out.
    std::multiset<std::string> cells;
    if (rows <= 62) {
        ASSERT_EQ(grid.size(), static_cast<std::size_t>(rows + 1));
        for (char c : grid.substr(0, rows)) cells.insert(std::string(1, c));
        EXPECT_EQ(grid.back(), '.');
    } else {
        // The number of digits in the largest row number: 2 for 63 rows and 3 for 120.
        const std::size_t width = std::to_string(rows).size();
        // Each of the rows + 1 cells takes its width and a space, except that no space follows the
        // last. For 63 rows that is 3 x 64 - 1 = 191 characters.
        ASSERT_EQ(grid.size(), (width + 1) * (rows + 1) - 1);
        for (int i = 0; i <= rows; ++i) {
            const std::string cell = grid.substr((width + 1) * i, width);
            if (i == rows) {
                // The hole is padded on the left like the numbers, so that the columns stay
                // aligned.
                EXPECT_EQ(cell, std::string(width - 1, ' ') + ".");
            } else {
                // Removes the padding, so that " 7" counts as "7". A cell of nothing but spaces
                // makes substr() throw, which fails the test as well.
                cells.insert(cell.substr(cell.find_first_not_of(' ')));
                EXPECT_EQ(grid[(width + 1) * i + width], ' ');
            }
        }
    }
    std::multiset<std::string> expected;
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int row = 1; row <= rows; ++row)
        expected.insert(rows <= 62 ? letters.substr(row - 1, 1) : std::to_string(row));
    // With 62 rows the names run through all 26 capitals, 26 small letters and 10 digits, each
    // used once; past that they are the numbers from 1.
    EXPECT_EQ(cells, expected);
    EXPECT_EQ(lines[2], "solutions: 1");
}

// 62 is the last size that single characters can name, 63 the first that needs numbers, and 120
// brings in a third digit.
INSTANTIATE_TEST_SUITE_P(Rows, ManyRows, ::testing::Values(62, 63, 120));

TEST_F(SolveCommand, DrawsThePrintedTilingsAsSvgAndPngUpToItsCap) {
    write_file("ring.htm", Ring);
    const Outcome ring = solve({"--svg", "ring.svg", "--png=ring.png", "ring.htm"});
    EXPECT_EQ(ring.status, 0) << ring.err;
    // Writing pictures adds no message of its own: the single line is the time.
    EXPECT_EQ(lines_of(ring.err).size(), 1u) << ring.err;
    EXPECT_EQ(read_file("ring.svg").rfind("<?xml", 0), 0u);
    EXPECT_NE(read_file("ring.svg").find("<svg"), std::string::npos);
    EXPECT_EQ(read_file("ring.png").substr(0, 4), "\x89PNG");
    // A folder that already has the picture's name makes the write fail after the page itself was
    // read without trouble. Only the last line of standard error is compared, since others may
    // come before it.
    fs::create_directory("folder.svg");
    const Outcome unwritable = solve({"--svg", "folder.svg", "ring.htm"});
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_EQ(lines_of(unwritable.err).back(), "tilewright-solve: cannot create folder.svg: Is a directory");
    const Outcome device = solve({"--png", "/dev/full", "ring.htm"});
    EXPECT_EQ(device.status, 2);
    EXPECT_EQ(lines_of(device.err).back(), "tilewright-solve: cannot create /dev/full: not a regular file");

    // 12 dominoes on 4 x 6 lie in 281 ways.
    write_file("many.htm", saved_page(6, 4, "", {"4,12,2,0,0,1,0"}));
    const Outcome many = solve({"--png", "many.png", "many.htm"});
    EXPECT_EQ(many.status, 0) << many.err;
    // The 281 tilings are more than the pictures hold. That is a note and not a failure, so the
    // status stays 0 and the picture is still written.
    EXPECT_EQ(lines_of(many.err).front(), "tilewright-solve: the pictures hold the first 100 solutions");
    EXPECT_EQ(read_file("many.png").substr(0, 4), "\x89PNG");

    // No tiling is a count of 0, with the empty board drawn.
    // Three L trominoes never tile 3 x 3, and no simple reason shows it.
    write_file("none.htm", saved_page(3, 3, "", {"8,3,3,0,0,1,0,0,1"}));
    const Outcome none = solve({"--png", "none.png", "--svg", "none.svg", "none.htm"});
    EXPECT_EQ(none.status, 1) << none.err;
    // One line means the time alone, with no reason given for the 0. The three trominoes do cover
    // 9 cells, the area of the board; otherwise the page would be refused with status 2 before any
    // search.
    EXPECT_EQ(lines_of(none.err).size(), 1u) << none.err;
    EXPECT_EQ(read_file("none.png").substr(0, 4), "\x89PNG");
    EXPECT_NE(read_file("none.svg").find("<g class=\"board\""), std::string::npos);
}

TEST_F(SolveCommand, CardDrawsTheEmptyBoardAndEachPieceRowWithoutSearching) {
    write_file("ring.htm", Ring);
    for (const char* name : {"card.svg", "card.png"}) {
        const Outcome card = solve({"--card", name, "ring.htm"});
        EXPECT_EQ(card.status, 0) << card.err;
        EXPECT_EQ(card.out, "");
        // Not even the time is printed, unlike in a run that searches.
        EXPECT_EQ(card.err, "");
    }
    const std::string svg = read_file("card.svg");
    std::size_t pieces = 0;
    for (std::size_t at = svg.find("class=\"card-piece\""); at != std::string::npos;
         at = svg.find("class=\"card-piece\"", at + 1))
        ++pieces;
    // One drawing for each row, not for each copy: the ring has four dominoes in two rows, and the
    // number of copies stands in the text checked next.
    EXPECT_EQ(pieces, 2u);
    EXPECT_NE(svg.find("A \u00d72</text>"), std::string::npos);
    EXPECT_EQ(read_file("card.png").substr(0, 4), "\x89PNG");
    const Outcome missing = solve({"--card", "gone.svg", "gone.htm"});
    EXPECT_EQ(missing.status, 2);
    // A page that cannot be read must not leave an empty or partial card behind.
    EXPECT_FALSE(fs::exists("gone.svg"));
}

// What poppler's tools read back from a PDF.
std::string pdf_tool(const std::string& tool, std::vector<std::string> args) {
    args.insert(args.begin(), "/usr/bin/" + tool);
    const Outcome run = run_program(args);
    // EXPECT lets the function go on and return whatever the tool printed, so the caller's own
    // checks then fail with the text at hand.
    EXPECT_EQ(run.status, 0) << tool << ": " << run.err;
    return run.out;
}

// The lines that hold `part`, without the form feed that starts a page.
std::vector<std::string> lines_with(const std::string& text, const std::string& part) {
    std::vector<std::string> found;
    for (std::string line : lines_of(text))
        if (line.find(part) != std::string::npos) found.push_back(line.substr(line.find_first_not_of('\f')));
    return found;
}

// Splits at any white space, including the form feed between pages, and keeps repeats, so a caller
// can count how often a word appears.
std::multiset<std::string> words_of(const std::string& text) {
    std::multiset<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.insert(word);
    return words;
}

TEST_F(SolveCommand, BookletIsTheCardThenTheTilingsSeveralToAPageEachWithItsCountLine) {
    const std::string page = sample("pentominoes-6x10.htm");
    const Outcome run = solve({"--distinct", "--limit", "12", "--names", "shape", "--letters", "--pdf", "b.pdf", page});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string info = pdf_tool("pdfinfo", {"b.pdf"});
    // One page for the card and two for the 12 tilings.
    EXPECT_EQ(lines_with(info, "Pages:"), std::vector<std::string>{"Pages:           3"});
    EXPECT_EQ(lines_with(info, "Page size:"), std::vector<std::string>{"Page size:       595.28 x 841.89 pts (A4)"});
    // With no --title, the title is the page's name without its folder and extension.
    EXPECT_EQ(lines_with(info, "Title:"), std::vector<std::string>{"Title:           pentominoes-6x10"});
    const std::vector<std::string> fonts = lines_of(pdf_tool("pdffonts", {"b.pdf"}));
    ASSERT_GT(fonts.size(), 2u) << "a font after the two heading lines";
    for (std::size_t i = 2; i < fonts.size(); ++i) EXPECT_NE(fonts[i].find(" yes "), std::string::npos) << fonts[i];

    // The card's names, each piece's letter on its tilings, and the count
    // line of all the distinct tilings though the search stopped at 12.
    const std::multiset<std::string> Names = {"F", "I", "L", "N", "P", "T", "U", "V", "W", "X", "Y", "Z"};
    std::multiset<std::string> card = words_of(pdf_tool("pdftotext", {"-f", "1", "-l", "1", "b.pdf", "-"}));
    // Erasing by value removes every equal word and returns how many there were. The result 1
    // shows that the title stands there once, and what remains must be the twelve names and
    // nothing more.
    EXPECT_EQ(card.erase("pentominoes-6x10"), 1u) << "the title";
    EXPECT_EQ(card, Names);
    const std::string tilings = pdf_tool("pdftotext", {"-f", "2", "b.pdf", "-"});
    std::vector<std::string> count_lines = lines_with(tilings, "Solution ");
    std::vector<std::string> expected;
    for (int i = 1; i <= 12; ++i) expected.push_back("Solution " + std::to_string(i) + " of 2339 distinct");
    // The order in which text comes back from a page with several drawings is not relied on. Both
    // lists are sorted as text, which puts "Solution 10" before "Solution 2" in each of them
    // alike.
    std::sort(count_lines.begin(), count_lines.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(count_lines, expected);
    const std::multiset<std::string> words = words_of(tilings);
    // Once for each tiling: a piece carries its letter a single time, not in every cell it covers.
    for (const std::string& name : Names) EXPECT_EQ(words.count(name), 12u) << name;

    // Without --distinct the line gives the full 9356, although --first stops the search after one
    // tiling.
    const Outcome letter = solve({"--first", "--paper", "letter", "--pdf", "letter.pdf", page});
    ASSERT_EQ(letter.status, 0) << letter.err;
    EXPECT_EQ(lines_with(pdf_tool("pdfinfo", {"letter.pdf"}), "Page size:"),
              std::vector<std::string>{"Page size:       612 x 792 pts (letter)"});
    EXPECT_EQ(lines_with(pdf_tool("pdftotext", {"letter.pdf", "-"}), "Solution "),
              std::vector<std::string>{"Solution 1 of 9356"});

    const Outcome card_only = solve({"--card", "card.pdf", "--title", "Twelve <pieces>", page});
    ASSERT_EQ(card_only.status, 0) << card_only.err;
    const std::string card_info = pdf_tool("pdfinfo", {"card.pdf"});
    EXPECT_EQ(lines_with(card_info, "Pages:"), std::vector<std::string>{"Pages:           1"});
    EXPECT_EQ(lines_with(card_info, "Title:"), std::vector<std::string>{"Title:           Twelve <pieces>"});
}

TEST_F(SolveCommand, NamesByShapePrintThePentominoesByTheirLettersUnlessTwoWouldShowAlike) {
    const Outcome run = solve({"--first", "--names", "shape", sample("pentominoes-6x10.htm")});
    ASSERT_EQ(run.status, 0) << run.err;
    const Output out = split(run.out);
    ASSERT_EQ(out.grids.size(), 1u);
    std::set<char> letters(out.grids[0].begin(), out.grids[0].end());
    // Only the line breaks are removed. The board has no holes, so a dot left in the set would be
    // a fault.
    letters.erase('\n');
    EXPECT_EQ(letters, (std::set<char>{'F', 'I', 'L', 'N', 'P', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z'}));

    // An I tetromino and two rows of one domino: the dominoes keep their
    // row letters B and C, which no name takes, on 4 x 2.
    write_file("two.htm", saved_page(4, 2, "", {"1,1,4,0,0,1,0,2,0,3,0", "1,1,2,0,0,1,0", "1,1,2,0,0,1,0"}));
    const Outcome kept = solve({"--names", "shape", "two.htm"});
    EXPECT_EQ(kept.status, 0) << kept.err;
    const std::vector<std::string> grids = split(kept.out).grids;
    // The tetromino fills the top or the bottom row, and the two dominoes can swap places in the
    // other, which makes 2 x 2 = 4 grids.
    EXPECT_EQ(std::set<std::string>(grids.begin(), grids.end()),
              (std::set<std::string>{"IIII\nBBCC\n", "IIII\nCCBB\n", "BBCC\nIIII\n", "CCBB\nIIII\n"}));
    // A row letter that a name takes: the I tetromino in row A and a domino
    // in row I; rows B to H have no copies.
    std::vector<std::string> rows(9, "1,0,1,0,0");
    rows[0] = "1,1,4,0,0,1,0,2,0,3,0";
    // Index 8 is the ninth row, whose letter is I, the name the tetromino in row A would get by
    // its shape.
    rows[8] = "1,2,2,0,0,1,0";
    write_file("clash.htm", saved_page(4, 2, "", rows));
    const Outcome clash = solve({"--first", "--names", "shape", "clash.htm"});
    EXPECT_EQ(clash.status, 0) << clash.err;
    EXPECT_EQ(lines_of(clash.err).front(), "tilewright-solve: names by shape not used: rows A and I would both show as I");
    // This relies on the first tiling found having the tetromino on top. With the dominoes on top
    // and the row letters kept, the grid would begin with IIII instead.
    EXPECT_EQ(split(clash.out).grids.front().substr(0, 5), "AAAA\n") << "the row letters kept";
}

TEST_F(SolveCommand, CellSizeSetsThePicturesScale) {
    write_file("ring.htm", Ring);
    const Outcome run = solve({"--first", "--cell", "40", "--png", "ring.png", "--svg", "ring.svg", "ring.htm"});
    ASSERT_EQ(run.status, 0) << run.err;
    // PNG: 3 cells of 40 pixels and a margin of a cell each side.
    const std::string png = read_file("ring.png");
    // A PNG starts with 8 bytes of signature, then 4 of length and 4 of chunk type, so the width
    // and height fill bytes 16 to 23 and the file needs at least 24.
    ASSERT_GE(png.size(), 24u);
    // Both are four bytes with the highest first: 0xc8 is 200, which is (3 + 2) x 40. The length 8
    // is passed because the text holds zero bytes, where the string would otherwise end.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\xc8\0\0\0\xc8", 8));
    EXPECT_NE(read_file("ring.svg").find("width=\"200\" height=\"200\""), std::string::npos);
}

TEST_F(SolveCommand, ASheetOfAHundredLargeTilingsIsWrittenInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
    // 200 x 200 is 40000 cells, covered by 20000 dominoes.
    write_file("large.htm", saved_page(200, 200, "", {"4,20000,2,0,0,1,0"}));
    // The shell sets the limit, in KiB and so a little under 2 GiB of address space, on itself and
    // then becomes the program through exec. The test process stays unlimited, and the status
    // checked is the program's own.
    const Outcome run = run_program({"/bin/sh", "-c",
                                     std::string("ulimit -v 2000000; exec ") + TILEWRIGHT_SOLVE +
                                         " --limit 100 --png large.png large.htm > /dev/null"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file("large.png").substr(0, 4), "\x89PNG");
}

TEST_F(SolveCommand, HelpAndVersionNeedNoPage) {
    const Outcome help = solve({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(lines_of(help.out).front(), usage_lines.front());
    EXPECT_NE(help.out.find("--threads N"), std::string::npos);
    const Outcome version = solve({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("tilewright-solve ", 0), 0u);
    // Onto a full disk they fail as every other mode does.
    for (const char* option : {"--help", "--version"}) {
        // The shell takes the argument after its command text as $0, so the program's path needs
        // no quoting inside that text. Every write to /dev/full fails as if the disk had no space
        // left.
        const Outcome full = run_program({"/bin/sh", "-c", std::string("exec \"$0\" ") + option + " > /dev/full",
                                          TILEWRIGHT_SOLVE});
        // Losing the output counts as a failure even here, so a script cannot mistake an empty
        // result for success.
        EXPECT_EQ(full.status, 2) << option;
        EXPECT_EQ(full.err.rfind("tilewright-solve: cannot write", 0), 0u) << option << ": " << full.err;
    }
}

}  // namespace
