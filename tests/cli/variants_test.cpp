// tilewright-solve --variants as a user runs it: the listing, its order and
// last line, the pages --write saves, and the errors.

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <sstream>

#include <gtest/gtest.h>

#include "form1/form1.h"
#include "program_run.h"
#include "support/saved_pages.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The twelve pentominoes of the 8 x 8 sample, as rows A to L.
const std::vector<std::string> Pentominoes = polyomino_pieces(5);

class VariantsCommand : public TempDirTest {
protected:
    static Outcome solve(std::vector<std::string> args) {
        args.insert(args.begin(), TILEWRIGHT_SOLVE);
        return run_program(args);
    }
};

// The counts stay text, since a count at the cap is listed as ">=3" and is no number.
struct Line {
    std::string distinct, all, variant;
};

// The variant lines, and the last line apart.
std::vector<Line> listing(const std::string& out, std::string& last) {
    std::vector<Line> lines;
    std::istringstream in(out);
    for (std::string text; std::getline(in, text);) {
        // When there is no tab, tab1 + 1 wraps round to 0 and the second search finds nothing
        // either, so the line can be tested after both.
        const std::size_t tab1 = text.find('\t'), tab2 = text.find('\t', tab1 + 1);
        // A line without a tab is taken as the closing line. The latest one wins if there are
        // several, and last keeps its old value when there is none.
        if (tab1 == std::string::npos) {
            last = text;
            continue;
        }
        EXPECT_NE(tab2, std::string::npos) << text;
        lines.push_back({text.substr(0, tab1), text.substr(tab1 + 1, tab2 - tab1 - 1), text.substr(tab2 + 1)});
    }
    return lines;
}

// Where a line's distinct count puts it: unique, then 2, 3, ..., capped, none.
long group(const std::string& distinct) {
    // A capped count has no exact value, so 2^40 puts it after the exact counts, and 2^41 puts
    // none after the capped ones: 1, 2, >=3 and 0 sort as 1, 2, 2^40 and 2^41.
    if (distinct.rfind(">=", 0) == 0) return 1L << 40;
    const long n = std::stol(distinct);
    return n == 0 ? 1L << 41 : n;
}

TEST_F(VariantsCommand, SixOfTheTwelvePentominoesInSixByFiveUniqueFirst) {
    write_file("box.htm", saved_page(6, 5, "", Pentominoes));
    const Outcome run = solve({"--variants", "without:6", "--at-most", "3", "--threads", "3", "box.htm"});
    EXPECT_EQ(run.status, 0) << run.err;
    std::string last;
    const std::vector<Line> lines = listing(run.out, last);
    // Leaving out 6 of 12 pieces gives 924 choices, and the six pieces kept cover the 30 cells of
    // the box. With 68 unique and 752 without a tiling, 104 have two or more. The test stops on
    // another number, as lines.front() is read next.
    ASSERT_EQ(lines.size(), 924u);
    EXPECT_EQ(last, "variants: 924  unique: 68  none: 752");
    EXPECT_EQ(lines.front().distinct, "1");
    EXPECT_EQ(lines.front().variant, "without A B C E J L");
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_LE(group(lines[i - 1].distinct), group(lines[i].distinct)) << lines[i].variant;
    const auto capped = std::find_if(lines.begin(), lines.end(), [](const Line& l) { return l.distinct == ">=3"; });
    ASSERT_NE(capped, lines.end());
    EXPECT_EQ(capped->all, ">=3");
    EXPECT_NE(run.err.find("time: "), std::string::npos) << run.err;
}

TEST_F(VariantsCommand, PlacementsOfTheXAreClassesWhoseCountsAddUpToTheTilingsOfThePuzzle) {
    // The cap of 100 has to lie above the count of each class: the sum below turns the counts into
    // numbers, and std::stol throws on ">=100".
    const Outcome run = solve({"--variants", "place:L", "--at-most", "100",
                               std::string(TILEWRIGHT_RUN_FOLDER) + "/pentominoes-8x8.htm"});
    EXPECT_EQ(run.status, 1) << run.err;  // none is unique
    std::string last;
    const std::vector<Line> lines = listing(run.out, last);
    // 24 placements seen up to the square's eight symmetries.
    EXPECT_EQ(last, "variants: 4  unique: 0  none: 1");
    long total = 0;
    for (const Line& l : lines) {
        // One class stands for several placements, so its count is taken that many times. The
        // number starts 2 characters after the place found, and std::stol stops at the blank: " (4
        // placements)" gives 4.
        const std::size_t open = l.variant.rfind(" (");
        ASSERT_NE(open, std::string::npos) << l.variant;
        total += std::stol(l.all) * std::stol(l.variant.substr(open + 2));
    }
    EXPECT_EQ(total, 520);
    // This X cuts off the corner cell 1,1, which no pentomino can fill, so its class has no tiling
    // and comes last. The four corners make its 4 placements.
    EXPECT_EQ(lines.back().variant, "place L 1,2 2,1 2,2 2,3 3,2 (4 placements)");
}

TEST_F(VariantsCommand, FewestGivensOfTheSixByTenSampleEachLeaveOneTiling) {
    fs::create_directory("out");
    const Outcome run = solve({"--variants", "givens", "--write", "out",
                               std::string(TILEWRIGHT_RUN_FOLDER) + "/pentominoes-6x10.htm"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string last;
    const std::vector<Line> lines = listing(run.out, last);
    EXPECT_EQ(last, "variants: 66  unique: 4  none: 0  fewest givens: 2");
    // Choosing 2 of 12 pieces gives the 66 variants, and one ';' in the text means two givens. The
    // four unique variants come first, so indexes 0 to 3 are theirs and their pages are numbered 1
    // to 4.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i].distinct, "1");
        EXPECT_EQ(std::count(lines[i].variant.begin(), lines[i].variant.end(), ';'), 1) << lines[i].variant;
        // The written page: two pieces fewer, their cells holes.
        const std::string page = "out/pentominoes-6x10-" + std::to_string(i + 1) + ".htm";
        EXPECT_EQ(solve({"--count", "--distinct", page}).out, "distinct solutions: 1\n") << lines[i].variant;
        EXPECT_EQ(solve({"--count", page}).out, "solutions: " + lines[i].all + "\n") << lines[i].variant;
    }
    // No --at-most was given, so the count stops at 2, enough to tell a unique variant from the
    // rest.
    EXPECT_EQ(lines[4].distinct, ">=2");
    // One K named: the 12 single pieces, none enough.
    const Outcome one = solve({"--variants", "givens:1", std::string(TILEWRIGHT_RUN_FOLDER) + "/pentominoes-6x10.htm"});
    EXPECT_EQ(one.status, 1) << one.err;
    EXPECT_EQ(listing(one.out, last).size(), 12u);
    EXPECT_EQ(last, "variants: 12  unique: 0  none: 0");
}

TEST_F(VariantsCommand, AWriteThatFailsPartWayStillListsAndSaysWhatWasWritten) {
    write_file("box.htm", saved_page(6, 5, "", Pentominoes));
    fs::create_directory("out");
    // What takes no page where the third should go.
    fs::create_directory("out/box-3.htm");
    const Outcome run = solve({"--variants", "without:6", "--write", "out", "box.htm"});
    EXPECT_EQ(run.status, 2);
    std::string last;
    EXPECT_EQ(listing(run.out, last).size(), 924u);
    EXPECT_EQ(last, "variants: 924  unique: 68  none: 752");
    // After whatever progress lines a slow sweep shows.
    const std::string said = "tilewright-solve: cannot write out/box-3.htm and out/box-3.TQ; the pages of lines 1 to 2 "
                             "were written\n";
    EXPECT_TRUE(run.err.ends_with(said)) << run.err;
    // The first place where the program's name shows is also the start of the closing message, so
    // no other message came before it.
    EXPECT_EQ(run.err.find("tilewright-solve:"), run.err.size() - said.size()) << "said once";
    for (const char* file : {"out/box-1.htm", "out/box-1.TQ", "out/box-2.htm", "out/box-2.TQ"})
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
    // Neither the colour file of the failed page nor the next page is there: writing stops at the
    // first failure, while the listing is still printed whole.
    EXPECT_FALSE(fs::exists("out/box-3.TQ"));
    EXPECT_FALSE(fs::exists("out/box-4.htm"));
}

TEST_F(VariantsCommand, WritesEachUniqueVariantAsAPageThatCountsAsListed) {
    write_file("box.htm", saved_page(6, 5, "", Pentominoes));
    fs::create_directory("out");
    const Outcome run = solve({"--variants", "without:6", "--write", "out", "box.htm"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string last;
    const std::vector<Line> lines = listing(run.out, last);
    std::size_t written = 0;
    // Unique variants are listed first, so the loop may stop at the first other line; written then
    // holds their number, and the file numbers follow the lines from 1.
    for (std::size_t i = 0; i < lines.size() && lines[i].distinct == "1"; ++i, ++written) {
        const std::string page = "out/box-" + std::to_string(i + 1) + ".htm";
        ASSERT_TRUE(fs::exists(page)) << page;
        EXPECT_TRUE(fs::exists("out/box-" + std::to_string(i + 1) + ".TQ"));
        const Outcome c = solve({"--count", "--distinct", page});
        EXPECT_EQ(c.out, "distinct solutions: 1\n") << lines[i].variant << c.err;
        EXPECT_EQ(solve({"--count", page}).out, "solutions: " + lines[i].all + "\n") << lines[i].variant;
    }
    EXPECT_EQ(written, 68u);
    // The editor's LOAD takes the page and its colour file as they are.
    Form1 editor;
    editor.Form_Load();
    editor.Text6.set_text("out/box-1");
    editor.Command6_Click();
    EXPECT_EQ(editor.ops().beeps, 0);
    // Both labels say 30: the open cells of the 6 x 5 box and the cells of the six pieces kept, so
    // the loaded page is a puzzle whose areas agree.
    EXPECT_EQ(editor.Label1.text(), "SHAPE (30)");
    EXPECT_EQ(editor.Label2.text(), "PIECES (30)");
    // Two files a unique variant, nothing else.
    EXPECT_EQ(std::distance(fs::directory_iterator("out"), fs::directory_iterator{}), 136);
}

struct Refusal {
    const char* label;
    std::vector<std::string> args;
    std::string message;  // the first line of standard error
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.label; }

class VariantRefusals : public VariantsCommand, public ::testing::WithParamInterface<Refusal> {};

TEST_P(VariantRefusals, SayWhyAndWriteNothing) {
    write_file("box.htm", saved_page(6, 5, "", Pentominoes));
    write_file("plain", "");
    const Outcome run = solve(GetParam().args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // Just the first line is compared, so more text may follow it. With no line end, find gives
    // npos and substr takes the whole.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "tilewright-solve: " + GetParam().message);
    // The page, the file and the two of the run.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator{}), 4) << "something written";
}

// Three limits are missed by one: 31 holes for 30 cells, 13 left out of 12 copies, a cap of 1
// where 2 is needed. All twelve pieces cover 60 cells, twice the box.
INSTANTIATE_TEST_SUITE_P(
    Cases, VariantRefusals,
    ::testing::Values(
        Refusal{"unknown family", {"--variants", "corners:2", "box.htm"},
                "unknown family \"corners:2\": the families are holes:K, without:K, place:LETTER, givens:K or givens"},
        Refusal{"letter with no row", {"--variants", "place:Q", "box.htm"},
                "box.htm: no piece of the puzzle has the letter Q"},
        Refusal{"more holes than cells", {"--variants", "holes:31", "box.htm"},
                "box.htm: holes:31 needs 31 open cells; the board has 30"},
        Refusal{"givens of a puzzle without tilings", {"--variants", "givens", "box.htm"},
                "box.htm: The board has 30 open cells but the pieces cover 60."},
        Refusal{"more copies than there are", {"--variants", "without:13", "box.htm"},
                "box.htm: without:13 leaves out more than the 12 piece copies there are"},
        Refusal{"no such folder", {"--variants", "without:6", "--write", "gone", "box.htm"},
                "cannot write into gone: No such file or directory"},
        Refusal{"a file for a folder", {"--variants", "without:6", "--write", "plain", "box.htm"},
                "cannot write into plain: not a folder"},
        Refusal{"other options", {"--variants", "holes:1", "--count", "box.htm"},
                "--variants takes only --at-most, --write, --threads and --names"},
        Refusal{"a cap that tells nothing", {"--variants", "holes:1", "--at-most", "1", "box.htm"},
                "--at-most needs 2 or more to tell a unique variant"},
        Refusal{"a cap without a family", {"--at-most", "3", "box.htm"}, "--at-most and --write need --variants"},
        Refusal{"missing page", {"--variants", "holes:1", "gone.htm"},
                "cannot read gone.htm: No such file or directory"}),
    [](const auto& info) {
        // GoogleTest takes letters, digits and underscores in a test name, so "no such folder"
        // becomes no_such_folder. A label may hold nothing else but blanks and must differ from
        // the others.
        std::string name = info.param.label;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

}  // namespace
