// tilewright-solve-mpi under mpirun on this machine, as a cluster user runs
// it: the same counts as one machine gives, whatever the number of ranks, a
// limit, a checkpoint that survives a killed run, and a dying rank.

#include <dirent.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>

#include "counted_pages.h"
#include "program_run.h"
#include "support/saved_pages.h"
#include "support/temp_dir.h"

namespace {

class MpiTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
#ifndef TILEWRIGHT_SOLVE_MPI
        GTEST_SKIP() << "tilewright-solve-mpi is not built: no MPI was found "
                        "(scripts/install-deps installs Open MPI)";
#endif
    }

    // mpirun with the ranks on this machine, however many cores it has; CI
    // runs as root, which mpirun refuses unless told. Open MPI leaves memory
    // of its own behind on purpose at its end, in modules it has unloaded by
    // then: in a sanitizer build the leak check would fail every run, so it
    // is off for these processes alone (the other checks stay on).
    static std::vector<std::string> mpirun(int ranks, const std::vector<std::string>& args) {
#ifdef TILEWRIGHT_SOLVE_MPI
        const char* asan = std::getenv("ASAN_OPTIONS");
        std::vector<std::string> command = {
            "/usr/bin/env", std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0",
            TILEWRIGHT_MPIEXEC, "--oversubscribe", "--allow-run-as-root", "-np", std::to_string(ranks),
            TILEWRIGHT_SOLVE_MPI};
        command.insert(command.end(), args.begin(), args.end());
        return command;
#else
        (void)ranks;
        return args;
#endif
    }

    // The process of the rank that mpirun started, or -1 while there is none.
    static pid_t rank_process(pid_t mpirun, int rank) {
        const std::string wanted = "OMPI_COMM_WORLD_RANK=" + std::to_string(rank);
        DIR* proc = opendir("/proc");
        pid_t found = -1;
        while (dirent* entry = proc ? readdir(proc) : nullptr) {
            const std::string pid = entry->d_name;
            if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
            std::ifstream stat("/proc/" + pid + "/stat");
            std::string field;
            for (int i = 0; i < 4 && stat >> field; ++i) {
            }
            if (field != std::to_string(mpirun)) continue;  // the fourth field is the parent
            std::ifstream environ_file("/proc/" + pid + "/environ", std::ios::binary);
            const std::string environ_text{std::istreambuf_iterator<char>(environ_file), {}};
            if (environ_text.find(wanted + '\0') != std::string::npos) found = std::stoi(pid);
        }
        if (proc) closedir(proc);
        return found;
    }

    // Waits for the rank to be there and for `ready` to say the count is
    // under way, then kills the rank; false when the run ended first.
    template <typename Ready>
    static bool kill_rank(ProgramRun& run, int rank, Ready ready) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (run.running() && std::chrono::steady_clock::now() < give_up) {
            const pid_t pid = rank_process(run.pid(), rank);
            if (pid > 0 && ready()) {
                ::kill(pid, SIGKILL);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

struct RanksCase {
    CountedPage page;
    int ranks;
};

void PrintTo(const RanksCase& c, std::ostream* os) { *os << c.page.name << " on " << c.ranks; }

class Ranks : public MpiTest, public ::testing::WithParamInterface<RanksCase> {};

TEST_P(Ranks, GiveTheCountsOfOneMachineAllAndDistinct) {
    const RanksCase& c = GetParam();
    for (const bool distinct : {false, true}) {
        SCOPED_TRACE(distinct ? "distinct" : "all");
        std::vector<std::string> args = {"--count", sample_page(c.page.name)};
        if (distinct) args.insert(args.begin(), "--distinct");
        const Outcome run = run_program(mpirun(c.ranks, args));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, count_line(distinct, distinct ? c.page.distinct : c.page.all));
        // One entry per rank in the line of work done.
        const std::size_t at = run.err.find("ranks: ");
        ASSERT_NE(at, std::string::npos) << run.err;
        const std::string line = run.err.substr(at, run.err.find('\n', at) - at);
        EXPECT_NE(line.find(std::to_string(c.ranks - 1) + ": "), std::string::npos) << line;
        EXPECT_EQ(line.find(std::to_string(c.ranks) + ": "), std::string::npos) << line;
    }
}

std::vector<RanksCase> ranks_cases() {
    std::vector<RanksCase> cases;
    for (const CountedPage& page : counted_pages)
        for (int ranks : {1, 2, 4}) cases.push_back({page, ranks});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Samples, Ranks, ::testing::ValuesIn(ranks_cases()));

TEST_F(MpiTest, LimitsStopAtTheirCountAndNoTilingsIsStatusOne) {
    const std::string dominoes = sample_page("dominoes-6x6");
    write_file("none.htm", tetrominoes_4x5_page());
    for (const auto& [args, out, status] : std::vector<std::tuple<std::vector<std::string>, std::string, int>>{
             {{"--count", "--limit", "5", dominoes}, "solutions: 5\n", 0},
             {{"--count", "--first", dominoes}, "solutions: 1\n", 0},
             {{"--count", "--limit=100000", dominoes}, "solutions: 6728\n", 0},
             {{"--count", "none.htm"}, "solutions: 0\n", 1}}) {
        SCOPED_TRACE(args[1]);
        const Outcome run = run_program(mpirun(3, args));
        EXPECT_EQ(run.status, status) << run.err;
        EXPECT_EQ(run.out, out);
    }
}

// The two diagonals of 2 x 2 as pieces, which only these two cells apart
// fill, and a search on every rank.
TEST_F(MpiTest, PiecesWhoseCellsDoNotTouchAreFound) {
    write_file("diagonals.htm", saved_page(2, 2, "", {"1,1,2,0,0,1,1", "1,1,2,1,0,0,1"}));
    for (const char* mode : {"--all", "--first"}) {
        SCOPED_TRACE(mode);
        const Outcome run = run_program(mpirun(2, {"--count", mode, "diagonals.htm"}));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "solutions: 1\n");
    }
}

// A puzzle proved to have no tiling ends before any rank searches, with the
// reason tilewright-solve gives, even where a search would never end.
TEST_F(MpiTest, AProofThatThereIsNoTilingEndsTheCountAtOnce) {
    for (const auto& [name, page] : std::vector<std::pair<std::string, std::string>>{
             {"the mutilated chessboard", saved_page(8, 8, "1,1,8,8", {"8,31,2,0,0,1,0"})},
             {"the 35 hexominoes on 15 x 14", hexominoes_15x14_page()}}) {
        SCOPED_TRACE(name);
        write_file("p.htm", page);
        const Outcome alone = run_program({TILEWRIGHT_SOLVE, "--count", "p.htm"});
        const std::string prefix = "tilewright-solve: ";
        ASSERT_EQ(alone.err.rfind(prefix + "p.htm has no tiling: ", 0), 0u) << alone.err;
        const std::string reason = alone.err.substr(prefix.size(), alone.err.find("time: ") - prefix.size());
        ProgramRun run(mpirun(3, {"--count", "p.htm"}));
        const Outcome ranks = run.wait(std::chrono::seconds(30));
        EXPECT_EQ(ranks.status, 1) << ranks.err;
        EXPECT_EQ(ranks.out, "solutions: 0\n");
        EXPECT_NE(ranks.err.find("tilewright-solve-mpi: " + reason), std::string::npos) << ranks.err;
    }
}

TEST_F(MpiTest, ARankThatDiesEndsTheRunWithAnErrorAndNoTotal) {
    write_file("long.htm", very_long_count);
    for (const int rank : {2, 0}) {
        SCOPED_TRACE("rank " + std::to_string(rank));
        // Killed once rank 0 shows the count's progress: a rank killed while
        // MPI starts up can leave mpirun waiting for it.
        ProgramRun run(mpirun(3, {"--count", "--distinct", "long.htm"}));
        ASSERT_TRUE(kill_rank(run, rank, [] { return read_file("err.txt").find("searching") != std::string::npos; }));
        const Outcome ended = run.wait(std::chrono::seconds(30));
        EXPECT_NE(ended.status, 0);
        EXPECT_EQ(ended.out.find("solutions"), std::string::npos) << ended.out;
        // mpirun names the rank that died, unless it was rank 0, whose end
        // it reports as the job's.
        const std::string says = rank == 0 ? "aborted" : "rank " + std::to_string(rank);
        EXPECT_NE(ended.err.find(says), std::string::npos) << ended.err;
    }
}

TEST_F(MpiTest, ACountKilledAfterItsFirstCheckpointGoesOnOnOtherRanksToTheSameTotal) {
    write_file("long.htm", long_count_page());
    const std::vector<std::string> args = {"--count", "--distinct", "--checkpoint", "c.ckp",
                                           "--checkpoint-every", "0.1", "long.htm"};
    {
        ProgramRun run(mpirun(2, args));
        ASSERT_TRUE(kill_rank(run, 0, [] { return !subtree_lines(read_file("c.ckp")).empty(); }))
            << "the count ended before its first checkpoint";
        EXPECT_NE(run.wait(std::chrono::seconds(30)).status, 0);
    }
    const Outcome again = run_program(mpirun(3, args));
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, long_count_line);
    // The same file serves a count on one machine.
    std::vector<std::string> alone_command = args;
    alone_command.insert(alone_command.begin(), TILEWRIGHT_SOLVE);
    const Outcome alone = run_program(alone_command);
    EXPECT_EQ(alone.out, long_count_line) << alone.err;
}

// A count of every tiling is shared out among the ranks by the states deep
// in the search, every rank walking every subtree: a subtree goes into the
// checkpoint once all of them have counted it, and a count started again
// from a checkpoint of some subtrees counts the others once each.
TEST_F(MpiTest, ACountSharedOutGoesOnFromACheckpointOfSomeSubtrees) {
    const std::vector<std::string> args = {"--count", "--checkpoint", "c.ckp", sample_page("pentominoes-6x10")};
    ASSERT_EQ(run_program(mpirun(3, args)).status, 0);
    const std::vector<std::string> lines = checkpoint_lines(read_file("c.ckp"));
    ASSERT_GT(lines.size(), 100u);
    std::vector<std::string> some(lines.begin(), lines.begin() + 4);
    for (std::size_t i = 4; i + 1 < lines.size(); i += 2) some.push_back(lines[i]);
    write_file("c.ckp", sealed_checkpoint(some));
    const Outcome again = run_program(mpirun(4, args));
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "solutions: 9356\n");
    EXPECT_EQ(read_file("c.ckp"), sealed_checkpoint({lines.begin(), lines.end() - 1}));
}

// Parts of split subtrees in a checkpoint of 3 threads, and subtrees split
// on the ranks and handed out again by rank 0: the same total.
TEST_F(MpiTest, ACheckpointOfThreeThreadsWithSplitSubtreesGoesOnOnFourRanks) {
    const SplitAtOnce split;
    write_file("long.htm", long_count_page());
    const std::vector<std::string> args = {"--count", "--distinct", "--checkpoint", "c.ckp",
                                           "--checkpoint-every", "0.1", "long.htm"};
    {
        std::vector<std::string> threads = {TILEWRIGHT_SOLVE, "--threads", "3"};
        threads.insert(threads.end(), args.begin(), args.end());
        ProgramRun run(threads);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (run.running() && !holds_parts(read_file("c.ckp")) && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ::kill(run.pid(), SIGKILL);
        ASSERT_EQ(run.wait().status, -1) << "the count ended before it split a subtree";
    }
    const Outcome again = run_program(mpirun(4, args));
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, long_count_line);
    EXPECT_FALSE(holds_parts(read_file("c.ckp")));
}

TEST_F(MpiTest, CountsPastSixtyFourBitsAreSentAndAddedExactly) {
    write_file("d128.htm", dominoes_2_by(128));
    const std::vector<std::string> args = {"--count", "--checkpoint", "d.ckp", "d128.htm"};
    const Outcome run = run_program(mpirun(3, args));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, dominoes_2x128_line);
    const Outcome again = run_program(mpirun(2, args));
    EXPECT_EQ(again.out, dominoes_2x128_line) << again.err;
}

TEST_F(MpiTest, ACheckpointCutInsideItsLastCountIsRefused) {
    write_file("four.htm", saved_page(4, 2, "", std::vector<std::string>(4, "4,1,2,0,0,1,0")));
    const std::vector<std::string> args = {"--count", "--checkpoint", "c.ckp", "four.htm"};
    ASSERT_EQ(run_program(mpirun(2, args)).status, 0);
    const std::string whole = read_file("c.ckp");
    const std::string last = subtree_lines(whole).back();
    write_file("c.ckp", whole.substr(0, whole.rfind(last) + last.size() - 1));
    const Outcome run = run_program(mpirun(2, args));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("tilewright-solve-mpi: four.htm: c.ckp is damaged: it ends before its end line, "
                           "as a file cut short does\n"),
              std::string::npos)
        << run.err;
}

struct MpiFailureCase {
    const char* label;
    std::vector<std::string> args;
    std::string message;
};

void PrintTo(const MpiFailureCase& c, std::ostream* os) { *os << c.label; }

class MpiFailures : public MpiTest, public ::testing::WithParamInterface<MpiFailureCase> {};

TEST_P(MpiFailures, RankZeroSaysWhyOnceAndTheRunExitsTwo) {
    const MpiFailureCase& c = GetParam();
    write_file("eleven.htm", saved_page(4, 2, "", std::vector<std::string>(3, "4,1,2,0,0,1,0")));
    write_file("four.htm", saved_page(4, 2, "", std::vector<std::string>(4, "4,1,2,0,0,1,0")));
    const Outcome run = run_program(mpirun(2, c.args));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    const std::string line = "tilewright-solve-mpi: " + c.message + "\n";
    const std::size_t at = run.err.find(line);
    EXPECT_NE(at, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(line, at + 1), std::string::npos) << "said more than once: " << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MpiFailures,
    ::testing::Values(
        MpiFailureCase{"missing page", {"--count", "gone.htm"}, "cannot read gone.htm: No such file or directory"},
        MpiFailureCase{"area mismatch", {"--count", "eleven.htm"},
                    "eleven.htm: The board has 8 open cells but the pieces cover 6."},
        MpiFailureCase{"grids", {"eleven.htm"}, "tilewright-solve-mpi only counts: give --count"},
        MpiFailureCase{"a part", {"--count", "--part", "0/2", "eleven.htm"},
                    "the ranks share the subtrees out themselves: --part and --sum are for tilewright-solve"},
        MpiFailureCase{"a checkpoint of another page", {"--count", "--checkpoint", "eleven.htm", "four.htm"},
                    "four.htm: eleven.htm is not a checkpoint of tilewright-solve"},
        MpiFailureCase{"a checkpoint in a missing folder", {"--count", "--checkpoint", "gone/c.ckp", "four.htm"},
                    "four.htm: cannot create gone/c.ckp: No such file or directory"}));

}  // namespace
