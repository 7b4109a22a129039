// tilewright-solve on puzzles with pieces whose cells do not all touch:
// every way of asking finds their tilings.

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "program_run.h"
#include "support/saved_pages.h"
#include "support/temp_dir.h"

namespace {

// 2 x 2 with the two diagonals as pieces (R&R 1): one tiling.
const std::string Diagonals = saved_page(2, 2, "", {"1,1,2,0,0,1,1", "1,1,2,1,0,0,1"});
const std::string Diagonals_Grid = "AB\nBA\n";
// 4 x 1 with its two ends as one piece and a domino between them.
const std::string Ends = saved_page(4, 1, "", {"8,1,2,0,0,3,0", "8,1,2,0,0,1,0"});
const std::string Ends_Grid = "ABBA\n";

struct Asked {
    const char* name;
    std::vector<std::string> args;  // before the page
    std::string out;                // with "GRID" for the page's one tiling
};

void PrintTo(const Asked& a, std::ostream* os) { *os << a.name; }

class LoosePieces : public TempDirTest, public ::testing::WithParamInterface<Asked> {};

TEST_P(LoosePieces, EveryWayOfAskingFindsTheOneTiling) {
    const Asked& asked = GetParam();
    for (const auto& [page, grid] : {std::pair{Diagonals, Diagonals_Grid}, std::pair{Ends, Ends_Grid}}) {
        SCOPED_TRACE(grid);
        write_file("loose.htm", page);
        std::filesystem::remove("count.ckp");
        std::vector<std::string> args = {TILEWRIGHT_SOLVE};
        args.insert(args.end(), asked.args.begin(), asked.args.end());
        args.push_back("loose.htm");
        const Outcome run = run_program(args);
        EXPECT_EQ(run.status, 0) << run.err;
        std::string out = asked.out;
        if (const std::size_t at = out.find("GRID"); at != std::string::npos) out.replace(at, 4, grid);
        EXPECT_EQ(run.out.substr(0, out.size()), out) << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LoosePieces,
    ::testing::Values(Asked{"All", {}, "GRID\nsolutions: 1\n"}, Asked{"First", {"--first"}, "GRID\nsolutions: 1\n"},
                      Asked{"Limit", {"--limit", "3"}, "GRID\nsolutions: 1\n"},
                      Asked{"Threads", {"--threads", "3"}, "GRID\nsolutions: 1\n"},
                      Asked{"Distinct", {"--distinct"}, "GRID\ndistinct solutions: 1\n"},
                      Asked{"Count", {"--count"}, "solutions: 1\n"},
                      Asked{"Part", {"--count", "--part", "0/1"}, "part 0/1 solutions: 1 page "},
                      Asked{"Checkpoint", {"--count", "--checkpoint", "count.ckp"}, "solutions: 1\n"},
                      Asked{"Placements", {"--variants", "place:A"}, "1\t1\t"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each placement of one diagonal among 392 tilings of 4 x 4 that hold two:
// the sweep's counts of all tilings, each for its class of placements, add
// up to twice the puzzle's.
TEST_F(TempDirTest, EachPlacementOfAPieceWhoseCellsDoNotTouchIsCounted) {
    write_file("mixed.htm", saved_page(4, 4, "", {"8,2,2,0,0,1,1", "8,2,2,0,0,3,0", "8,4,2,0,0,1,0"}));
    const Outcome run = run_program({TILEWRIGHT_SOLVE, "--variants", "place:A", "--at-most", "1000", "mixed.htm"});
    EXPECT_EQ(run.status, 1) << "none unique: " << run.err;
    std::istringstream lines(run.out);
    long total = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t tab = line.find('\t'), many = line.rfind(" (");
        if (tab == std::string::npos) continue;
        total += std::stol(line.substr(tab + 1)) * (many == std::string::npos ? 1 : std::stol(line.substr(many + 2)));
    }
    EXPECT_EQ(total, 2 * 392) << run.out;
}

}  // namespace
