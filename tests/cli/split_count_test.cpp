// A count split into parts for a job array and added up with --sum, and a
// count kept in a checkpoint file and started again from it.

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <tuple>

#include <gtest/gtest.h>

#include "counted_pages.h"
#include "program_run.h"
#include "support/saved_pages.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Takes the list by value, so the caller's copy stays without the program name: several tests run
// one list twice or change it between runs.
std::vector<std::string> solve_command(std::vector<std::string> args) {
    args.insert(args.begin(), TILEWRIGHT_SOLVE);
    return args;
}

Outcome solve(const std::vector<std::string>& args) { return run_program(solve_command(args)); }

class Parts : public TempDirTest, public ::testing::WithParamInterface<CountedPage> {};

TEST_P(Parts, FourPartsAddUpToTheWholeCountAllAndDistinct) {
    const CountedPage& page = GetParam();
    for (const bool distinct : {false, true}) {
        SCOPED_TRACE(distinct ? "distinct" : "all");
        std::vector<std::string> sum = {"--sum"};
        std::string digest;
        for (int k = 0; k < 4; ++k) {
            std::vector<std::string> args = {"--count", "--threads", "2", "--part", std::to_string(k) + "/4",
                                             sample_page(page.name)};
            if (distinct) args.insert(args.begin(), "--distinct");
            const Outcome part = solve(args);
            // A part with no solutions has still done its work.
            EXPECT_EQ(part.status, 0) << part.err;
            const std::string head = "part " + std::to_string(k) + "/4 " +
                                     (distinct ? "distinct solutions: " : "solutions: ");
            // rfind from position 0 can match nowhere but at the start. A mismatch ends the test,
            // because the digest below is cut out by position and would be nonsense on some other
            // text.
            ASSERT_EQ(part.out.rfind(head, 0), 0u) << part.out;
            const std::string page_digest = part.out.substr(part.out.find(" page ") + 6);
            if (k == 0) digest = page_digest;
            EXPECT_EQ(page_digest, digest) << "one page, one digest";
            // Standard error goes into the file as well, as in a job log that holds both streams,
            // so --sum has to find the part line among any others.
            write_file("part" + std::to_string(k) + ".txt", part.out + part.err);
            sum.push_back("part" + std::to_string(k) + ".txt");
        }
        const Outcome total = solve(sum);
        EXPECT_EQ(total.status, 0) << total.err;
        EXPECT_EQ(total.out, count_line(distinct, distinct ? page.distinct : page.all));
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, Parts, ::testing::ValuesIn(counted_pages));

// Status 1 stands for a total of none, which a single part cannot tell: it ends with 0 and the sum
// with 1. The two parts also try both spellings, "--part 0/2" and "--part=1/2".
TEST_F(TempDirTest, PartsOfAPuzzleWithoutTilingsSumToNoneWithStatusOne) {
    write_file("none.htm", tetrominoes_4x5_page());
    const Outcome part0 = solve({"--count", "--part", "0/2", "none.htm"});
    const Outcome part1 = solve({"--count", "--part=1/2", "none.htm"});
    EXPECT_EQ(part0.status, 0) << part0.err;
    write_file("a.txt", part0.out);
    write_file("b.txt", part1.out);
    const Outcome total = solve({"--sum", "a.txt", "b.txt"});
    EXPECT_EQ(total.status, 1) << total.err;
    EXPECT_EQ(total.out, "solutions: 0\n");
}

// Lines written by hand: --sum reads nothing but them.
const std::string page_a = " page 00000000000000aa\n", page_b = " page 00000000000000bb\n";

// The first text becomes a.txt, the second b.txt, and a message has to name them so. out plays no
// role when message is set, since standard output must then be empty.
struct SumCase {
    const char* label;
    std::vector<std::string> files;  // the contents of a.txt, b.txt, ...
    std::string message;             // "" for a sum that works
    std::string out;
};

// GoogleTest finds this through the namespace of SumCase, so it has to stay there; a failing case
// is then shown by its label instead of the bytes of the struct.
void PrintTo(const SumCase& c, std::ostream* os) { *os << c.label; }

class Sums : public TempDirTest, public ::testing::WithParamInterface<SumCase> {};

TEST_P(Sums, EveryPartOfOnePageExactlyOnce) {
    const SumCase& c = GetParam();
    std::vector<std::string> args = {"--sum"};
    for (std::size_t i = 0; i < c.files.size(); ++i) {
        const std::string name = std::string(1, static_cast<char>('a' + i)) + ".txt";
        write_file(name, c.files[i]);
        args.push_back(name);
    }
    const Outcome run = solve(args);
    if (c.message.empty()) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
    } else {
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "tilewright-solve: " + c.message + "\n");
    }
}

// Parts 5, 7 and 0 make 12. One part of 100 leaves 99 missing, of which ten are named and 89
// counted. The last case adds 2^64 - 1 and 2^128, so rounding or wrapping at 64 bits would change
// the digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, Sums,
    ::testing::Values(
        SumCase{"parts in any order, among other lines, CR LF too",
                {"time: 1 s\npart 2/3 solutions: 5" + page_a,
                 "part 0/3 solutions: 7 page 00000000000000aa\r\n" "part 1/3 solutions: 0" + page_a},
                "", "solutions: 12\n"},
        SumCase{"distinct",
                {"part 0/2 distinct solutions: 3" + page_a, "part 1/2 distinct solutions: 4" + page_a},
                "", "distinct solutions: 7\n"},
        SumCase{"missing part",
                {"part 0/4 solutions: 1" + page_a, "part 2/4 solutions: 1" + page_a},
                "missing parts 1/4, 3/4", ""},
        SumCase{"many missing",
                {"part 0/100 solutions: 1" + page_a},
                "missing parts 1/100, 2/100, 3/100, 4/100, 5/100, 6/100, 7/100, 8/100, 9/100, 10/100 "
                "and 89 more", ""},
        SumCase{"duplicate part",
                {"part 0/2 solutions: 1" + page_a, "part 1/2 solutions: 1" + page_a,
                 "part 1/2 solutions: 1" + page_a},
                "part 1/2 is twice there, in b.txt and c.txt", ""},
        SumCase{"two pages",
                {"part 0/2 solutions: 1" + page_a, "part 1/2 solutions: 1" + page_b},
                "a.txt and b.txt are counts of different pages (00000000000000aa, 00000000000000bb)", ""},
        SumCase{"two kinds of count",
                {"part 0/2 solutions: 1" + page_a, "part 1/2 distinct solutions: 1" + page_a},
                "a.txt counts solutions, b.txt distinct solutions", ""},
        SumCase{"two splits",
                {"part 0/2 solutions: 1" + page_a, "part 1/3 solutions: 1" + page_a},
                "a.txt has part 0/2, b.txt part 1/3: not one split", ""},
        SumCase{"a file without a part line",
                {"part 0/1 solutions: 1" + page_a, "solutions: 3\n"}, "b.txt holds no part line", ""},
        SumCase{"a sum past 64 bits",
                {"part 0/2 solutions: 18446744073709551615" + page_a,
                 "part 1/2 solutions: 340282366920938463463374607431768211456" + page_a},
                "", "solutions: 340282366920938463481821351505477763071\n"}));

// A 2 x n strip has a Fibonacci number of domino tilings: for n = 100 about 5.7 x 10^20, against
// 1.8 x 10^19 for 2^64. The shorter strip is counted whole, the longer one in three parts, so
// search and sum both carry wide numbers.
TEST_F(TempDirTest, CountsPastSixtyFourBitsAreExactWholeAndInParts) {
    write_file("d100.htm", dominoes_2_by(100));
    write_file("d128.htm", dominoes_2_by(128));
    const Outcome whole = solve({"--count", "d100.htm"});
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(whole.out, dominoes_2x100_line);
    std::vector<std::string> sum = {"--sum"};
    for (int k = 0; k < 3; ++k) {
        const std::string file = "part" + std::to_string(k) + ".txt";
        const Outcome part = solve({"--count", "--part", std::to_string(k) + "/3", "d128.htm"});
        EXPECT_EQ(part.status, 0) << part.err;
        write_file(file, part.out);
        sum.push_back(file);
    }
    const Outcome total = solve(sum);
    EXPECT_EQ(total.status, 0) << total.err;
    EXPECT_EQ(total.out, dominoes_2x128_line);
}

// A strip of 72 cells ahead of a box of 2 x 5 below its end, for two I
// pentominoes and 72 monominoes: each I lies in the strip or in the box,
// and the subtree of each place along the strip is as uneven as the rest
// of the strip is long.
std::string strip_before_a_box_page() {
    std::string holes;
    // 67 columns of 2 cells are 134 holes on a board of 72 x 3 = 216. The 82 cells left are the
    // strip of 72 and the box of 10, as many as two pieces of 5 and 72 of 1 cover. A change to one
    // of these numbers has to keep that balance.
    for (int x = 1; x <= 67; ++x)
        for (int y = 2; y <= 3; ++y) {
            if (!holes.empty()) holes += ',';
            holes += std::to_string(x) + "," + std::to_string(y);
        }
    // The second number of a piece row is its copies, the third its cells, then come the cells as
    // pairs of offsets: 2 copies of 5 cells in a line, 72 copies of one cell.
    return saved_page(72, 3, holes, {"8,2,5,0,0,1,0,2,0,3,0,4,0", "8,72,1,0,0"});
}

TEST_F(TempDirTest, PartsOfAnUnevenCountAddUpToTheWhole) {
    write_file("strip.htm", strip_before_a_box_page());
    const Outcome whole = solve({"--count", "strip.htm"});
    ASSERT_EQ(whole.status, 0) << whole.err;
    std::vector<std::string> sum = {"--sum"};
    for (int k = 0; k < 5; ++k) {
        const std::string file = "part" + std::to_string(k) + ".txt";
        const Outcome part = solve({"--count", "--part", std::to_string(k) + "/5", "strip.htm"});
        EXPECT_EQ(part.status, 0) << part.err;
        write_file(file, part.out);
        sum.push_back(file);
    }
    const Outcome total = solve(sum);
    EXPECT_EQ(total.status, 0) << total.err;
    EXPECT_EQ(total.out, whole.out);
}

TEST_F(TempDirTest, SumReadsOnlyRegularFilesAndNeverWaits) {
    // Opening a fifo for reading normally waits until someone opens it for writing, and nobody
    // does here; /dev/zero has no end. A program that simply read its arguments would hang on
    // either, hence the time limit on the run below.
    ASSERT_EQ(::mkfifo("fifo", 0600), 0);
    fs::create_directory("folder");
    write_file("huge.txt", "part 0/18446744073709551615 solutions: 1" + page_a);
    // This is 2^64 - 1 parts. With part 0 given, 18446744073709551614 are missing; ten are named
    // and 18446744073709551604 are left for "more". A walk over each part would not end in any
    // useful time.
    const std::string max = "/18446744073709551615";
    for (const auto& [file, message] : std::vector<std::pair<std::string, std::string>>{
             {"gone.txt", "cannot read gone.txt: No such file or directory"},
             {"/dev/zero", "cannot read /dev/zero: not a regular file"},
             {"fifo", "cannot read fifo: not a regular file"},
             {"folder", "cannot read folder: Is a directory"},
             // Told missing by the number of lines, not part by part.
             {"huge.txt", "missing parts 1" + max + ", 2" + max + ", 3" + max + ", 4" + max + ", 5" + max +
                              ", 6" + max + ", 7" + max + ", 8" + max + ", 9" + max + ", 10" + max +
                              " and 18446744073709551604 more"}}) {
        SCOPED_TRACE(file);
        ProgramRun run(solve_command({"--sum", file}));
        const Outcome ended = run.wait(std::chrono::seconds(30));
        EXPECT_EQ(ended.status, 2);
        EXPECT_EQ(ended.err, "tilewright-solve: " + message + "\n");
    }
}

// The ring is 8 cells around a hole, for two lying and two standing dominoes. It has far fewer
// subtrees than 2^64 - 1, so part 5 and the last part, numbered one below the number of parts, get
// none and still end with status 0.
TEST_F(TempDirTest, APartPastTheSubtreesCountsNothing) {
    write_file("ring.htm", saved_page(3, 3, "2,2", {"1,2,2,0,0,1,0", "1,2,2,0,0,0,1"}));
    for (const std::string part : {"5/18446744073709551615", "18446744073709551614/18446744073709551615"}) {
        const Outcome run = solve({"--count", "--part", part, "ring.htm"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.rfind("part " + part + " solutions: 0 page ", 0), 0u) << run.out;
    }
}

// ---- checkpoints --------------------------------------------------------------

class Checkpoints : public TempDirTest {
protected:
    // Starts the command, waits for its first checkpoint (or the first that
    // `wanted` takes), kills it; false when it ended before that.
    static bool kill_after_first_checkpoint(
        const std::vector<std::string>& command, const std::string& file,
        bool (*wanted)(const std::string&) = [](const std::string& text) { return !subtree_lines(text).empty(); }) {
        ProgramRun run(command);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (run.running() && std::chrono::steady_clock::now() < give_up) {
            // The text is tested, not the file's presence, since a file may be there with no
            // subtree in it yet. SIGKILL cannot be caught, so no last checkpoint is written and
            // the next run has just what the file holds at that moment.
            if (wanted(read_file(file))) {
                ::kill(run.pid(), SIGKILL);
                // The program may end by itself between the read and the signal. wait then gives
                // its own exit status; -1 is taken as the mark of a run that the signal ended.
                return run.wait().status == -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
};

TEST_F(Checkpoints, ACountKilledAfterItsFirstCheckpointGoesOnFromItToTheSameTotal) {
    write_file("long.htm", long_count_page());
    const std::vector<std::string> args = {"--count", "--distinct", "--threads", "1", "--checkpoint",
                                           "count.ckp", "--checkpoint-every", "0.1", "long.htm"};
    ASSERT_TRUE(kill_after_first_checkpoint(solve_command(args), "count.ckp"))
        << "the count ended before its first checkpoint: it needs a larger puzzle";
    const std::size_t kept = subtree_lines(read_file("count.ckp")).size();
    const Outcome again = solve(args);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, long_count_line);
    EXPECT_GT(subtree_lines(read_file("count.ckp")).size(), kept);
}

// Killed while it holds parts of split subtrees, a count on 3 threads goes
// on on 15 to the same total, and the finished parts give way to their
// subtrees.
TEST_F(Checkpoints, PartsOfSplitSubtreesAreKeptAndJoinedWhateverTheThreads) {
    // The named object lasts to the end of the test, so both runs happen while it exists; an
    // unnamed one would be gone at the end of this line.
    const SplitAtOnce split;
    write_file("long.htm", long_count_page());
    std::vector<std::string> args = {"--count", "--distinct", "--threads", "3", "--checkpoint",
                                     "count.ckp", "--checkpoint-every", "0.1", "long.htm"};
    ASSERT_TRUE(kill_after_first_checkpoint(solve_command(args), "count.ckp", holds_parts))
        << "the count ended before it split a subtree";
    // Index 3 is the value after --threads, so an option put in front of it would shift the place.
    // The new number must not make the program take the file for another count's.
    args[3] = "15";
    const Outcome again = solve(args);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, long_count_line);
    const std::string file = read_file("count.ckp");
    EXPECT_FALSE(holds_parts(file)) << file;
}

TEST_F(Checkpoints, CountsPastSixtyFourBitsAreKeptExactly) {
    write_file("d128.htm", dominoes_2_by(128));
    const std::vector<std::string> args = {"--count", "--checkpoint", "d.ckp", "d128.htm"};
    const Outcome first = solve(args);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, dominoes_2x128_line);
    const std::vector<std::string> lines = subtree_lines(read_file("d.ckp"));
    ASSERT_FALSE(lines.empty());
    // What follows the first space is the count, so this is its number of digits. 2^64 - 1 has 20
    // digits; 21 or more are past any 64-bit number.
    EXPECT_GT(lines.front().size() - lines.front().find(' ') - 1, 20u) << lines.front();
    // Every subtree is in the file: the count again is the file's alone.
    const Outcome again = solve(args);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, dominoes_2x128_line);
}

TEST_F(Checkpoints, SubtreesInTheFileAreNotSearchedAgain) {
    const std::string page = sample_page("pentominoes-6x10");
    for (const std::vector<std::string>& mode :
         {std::vector<std::string>{"--count"}, {"--count", "--distinct"}, {"--count", "--part", "1/3"}}) {
        SCOPED_TRACE(mode.back());
        std::vector<std::string> args = mode;
        args.insert(args.end(), {"--checkpoint", "p.ckp", page});
        // The file of the mode before would be refused, since it belongs to another kind of count
        // or another part.
        fs::remove("p.ckp");
        ASSERT_EQ(solve(args).status, 0);
        // Every subtree counted once more, as 1: the total is then the number
        // of subtrees, read from the file alone.
        const std::string file = read_file("p.ckp");
        std::vector<std::string> forged = checkpoint_lines(file);
        // The first four lines come ahead of the subtrees and stay as written; what follows is cut
        // off and built anew below.
        forged.resize(4);
        const std::vector<std::string> subtrees = subtree_lines(file);
        // A line "12 345" becomes "12 1": the name of the subtree stays and its count is replaced.
        // A program that searched the subtrees again would come to the real total instead of the
        // number of lines.
        for (const std::string& line : subtrees) forged.push_back(line.substr(0, line.find(' ')) + " 1");
        // Sealing makes an end line that fits the new lines; without it the file would be refused
        // as damaged.
        write_file("p.ckp", sealed_checkpoint(forged));
        const Outcome again = solve(args);
        EXPECT_EQ(again.status, 0) << again.err;
        EXPECT_NE(again.out.find("solutions: " + std::to_string(subtrees.size())), std::string::npos) << again.out;
    }
}

TEST_F(Checkpoints, ALineNoSubtreeOfTheCountCouldHaveIsRefused) {
    write_file("ring.htm", saved_page(3, 3, "2,2", {"1,2,2,0,0,1,0", "1,2,2,0,0,0,1"}));
    const std::vector<std::string> args = {"--count", "--checkpoint", "x.ckp", "ring.htm"};
    ASSERT_EQ(solve(args).status, 0);
    const std::string good = read_file("x.ckp");
    // The file holds every subtree: a part of one is inside it.
    for (const std::string line : {"999999 1", "0 1 1", "x", "0.3 1", "1..2 1", "1. 1"}) {
        SCOPED_TRACE(line);
        std::vector<std::string> lines = checkpoint_lines(good);
        lines.back() = line;  // in place of the end line, which is made again
        // The end line fits the changed lines, so the refusal has to come from the line itself: a
        // number past the subtrees, a field too many, text that is no number, a part of a subtree
        // already whole, or a misplaced dot.
        write_file("x.ckp", sealed_checkpoint(lines));
        const Outcome run = solve(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "tilewright-solve: ring.htm: x.ckp is damaged: \"" + line + "\"\n");
    }
}

// A partial copy or an interrupted write, and a count changed in place.
TEST_F(Checkpoints, AFileCutShortOrChangedIsRefusedAsDamaged) {
    write_file("six.htm", saved_page(6, 6, "", {"4,18,2,0,0,1,0"}));
    const std::vector<std::string> args = {"--count", "--threads", "1", "--checkpoint", "x.ckp", "six.htm"};
    ASSERT_EQ(solve(args).status, 0);
    const std::string good = read_file("x.ckp");
    const std::string last = subtree_lines(good).back();
    // The place just after the last subtree's final digit. Two more characters end that line,
    // which is why the end line starts at last_end + 2.
    const std::size_t last_end = good.rfind(last) + last.size();
    std::string changed = good;
    // A 1 becomes 2 and any other digit becomes 1, so the changed file keeps its length but always
    // holds a different count.
    changed[last_end - 1] = changed[last_end - 1] == '1' ? '2' : '1';
    const std::string cut = "is damaged: it ends before its end line, as a file cut short does";
    const std::string mismatch = "is damaged: its lines do not match its end line";
    // A file with no end line at all is told apart from one whose end line does not fit. Five
    // characters off the end leave a piece of the end line, so that cut counts as a mismatch.
    for (const auto& [label, text, message] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"cut inside its last count", good.substr(0, last_end - 1), cut},
             {"cut after its last count", good.substr(0, last_end + 2), cut},
             {"cut inside its end line", good.substr(0, good.size() - 5), mismatch},
             {"a digit changed", changed, mismatch},
             {"a subtree left out", good.substr(0, good.rfind(last)) + good.substr(last_end + 2), mismatch}}) {
        SCOPED_TRACE(label);
        write_file("x.ckp", text);
        const Outcome run = solve(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "tilewright-solve: six.htm: x.ckp " + message + "\n");
    }
}

TEST_F(Checkpoints, AFileThatCannotBeWrittenIsRefusedBeforeTheCount) {
    write_file("long.htm", very_long_count);
    ProgramRun run(solve_command({"--count", "--checkpoint", "gone/c.ckp", "long.htm"}));
    // The folder of the checkpoint does not exist. The limited wait stands in for a test of the
    // order: the message has to come without the count being finished first.
    const Outcome ended = run.wait(std::chrono::seconds(30));
    EXPECT_EQ(ended.status, 2);
    EXPECT_EQ(ended.out, "");
    EXPECT_EQ(ended.err, "tilewright-solve: long.htm: cannot create gone/c.ckp: No such file or directory\n");
}

// The first write shows the file can be written; the last one fails when a
// folder has taken its name in the meantime.
TEST_F(Checkpoints, WhenOnlyTheLastWriteFailsTheTotalIsStillPrinted) {
    write_file("long.htm", long_count_page());
    // 1000 is far beyond the waits of this test, so no timed write falls between the first and the
    // last and meets the folder early.
    ProgramRun run(solve_command({"--count", "--distinct", "--threads", "1", "--checkpoint", "c.ckp",
                                  "--checkpoint-every", "1000", "long.htm"}));
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists("c.ckp") && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // remove gives false when there was nothing to remove, so the test stops here if the first
    // write never came. The file has to go before a folder can have its name.
    ASSERT_TRUE(fs::remove("c.ckp"));
    fs::create_directory("c.ckp");
    const Outcome ended = run.wait(std::chrono::seconds(60));
    // The status and the total are those of a good run; the lost checkpoint shows on standard
    // error alone, possibly among other lines.
    EXPECT_EQ(ended.status, 0);
    EXPECT_EQ(ended.out, long_count_line);
    EXPECT_NE(ended.err.find("tilewright-solve: long.htm: the count is whole, but the checkpoint was not written: "
                             "cannot create c.ckp: Is a directory\n"),
              std::string::npos)
        << ended.err;
}

struct RefusedCase {
    const char* label;
    std::vector<std::string> first, second;  // the second run finds the first's file
    std::string message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.label; }

class RefusedCheckpoints : public TempDirTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedCheckpoints, AFileOfAnotherCountIsRefusedAndLeftAsItWas) {
    const RefusedCase& c = GetParam();
    // Both boards have 8 open cells and 4 dominoes, so these numbers alone would not tell the two
    // pages apart.
    write_file("ring.htm", saved_page(3, 3, "2,2", {"1,2,2,0,0,1,0", "1,2,2,0,0,0,1"}));
    write_file("dominoes.htm", saved_page(4, 2, "", std::vector<std::string>(4, "4,1,2,0,0,1,0")));
    ASSERT_EQ(solve(c.first).status, 0);
    const std::string before = read_file("x.ckp");
    const Outcome run = solve(c.second);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tilewright-solve: " + c.message + "\n");
    // A program that rewrote the file before it checked whose it was would destroy the work of the
    // other count, so the whole content is compared.
    EXPECT_EQ(read_file("x.ckp"), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCheckpoints,
    ::testing::Values(
        RefusedCase{"another page",
                    {"--count", "--checkpoint", "x.ckp", "ring.htm"},
                    {"--count", "--checkpoint", "x.ckp", "dominoes.htm"},
                    "dominoes.htm: x.ckp is the checkpoint of another page or split"},
        RefusedCase{"another part",
                    {"--count", "--part", "0/2", "--checkpoint", "x.ckp", "ring.htm"},
                    {"--count", "--part", "1/2", "--checkpoint", "x.ckp", "ring.htm"},
                    "ring.htm: x.ckp is the checkpoint of part 0/2, not part 1/2"},
        RefusedCase{"another kind",
                    {"--count", "--checkpoint", "x.ckp", "ring.htm"},
                    {"--count", "--distinct", "--checkpoint", "x.ckp", "ring.htm"},
                    "ring.htm: x.ckp is the checkpoint of a count of solutions, not distinct solutions"},
        RefusedCase{"not a checkpoint",
                    {"--count", "--checkpoint", "x.ckp", "ring.htm"},
                    {"--count", "--checkpoint", "ring.htm", "ring.htm"},
                    "ring.htm: ring.htm is not a checkpoint of tilewright-solve"}));

}  // namespace
