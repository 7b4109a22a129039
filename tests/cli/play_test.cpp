// tilewright-solve --play: the page that plays the puzzle in a browser, read
// back by tilewright-solve as the page it was made from, with a tiling for
// hints only when asked, and no file at all when it cannot be written whole.

#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "program_run.h"
#include "support/saved_pages.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string sample(const std::string& name) { return std::string(TILEWRIGHT_RUN_FOLDER) + "/" + name; }

// 3 x 3 round a hole: two lying dominoes (A) and two standing (B), two ways.
const std::string Ring = saved_page(3, 3, "2,2", {"1,2,2,0,0,1,0", "1,2,2,0,0,0,1"});

// The tests name their files relative to the current folder and rely on it being the fixture's
// own: the last one lists it and expects four names.
class PlayCommand : public TempDirTest {
protected:
    // The arguments come by value so that the program's path can go in front, as argv[0].
    static Outcome solve(std::vector<std::string> args) {
        args.insert(args.begin(), TILEWRIGHT_SOLVE);
        return run_program(args);
    }
    static bool holds(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
};

TEST_F(PlayCommand, ThePageIsReadAsThePageItWasMadeFromWithHolesInTheColoursOfItsColourFile) {
    // The page and its colour file are copied under one base name, which pairs them; as copies,
    // the colour file can be removed further down.
    fs::copy_file(sample("pentominoes-8x8.htm"), "corners.htm");
    fs::copy_file(sample("pentominoes-8x8.TQ"), "corners.TQ");
    const Outcome play = solve({"--play", "play.htm", "corners.htm"});
    EXPECT_EQ(play.status, 0) << play.err;
    EXPECT_EQ(play.out + play.err, "");

    const std::string page = read_file("play.htm");
    EXPECT_TRUE(holds(page, "\r\n<h1>corners</h1>\r\n")) << "the page's name is the default heading";
    // The last number of each triple is the hole's colour: 1, 2, 2, 1 from the colour file, and 1
    // for all four once that file is gone.
    EXPECT_TRUE(holds(page, "\"holes\":[[4,4,1],[4,5,2],[5,4,2],[5,5,1]]"));
    EXPECT_FALSE(holds(page, "\"solution\"")) << "a page without --hints holds no tiling";
    // --count compares how many tilings there are, --first the tiling itself.
    for (const std::vector<std::string>& how : {std::vector<std::string>{"--count"}, {"--first"}}) {
        std::vector<std::string> original = how, played = how;
        original.push_back("corners.htm");
        played.push_back("play.htm");
        EXPECT_EQ(solve(played).out, solve(original).out);
    }

    fs::remove("corners.TQ");
    EXPECT_EQ(solve({"--play", "alone.html", "--title", "Corners, four", "corners.htm"}).status, 0);
    const std::string alone = read_file("alone.html");
    EXPECT_TRUE(holds(alone, "\"holes\":[[4,4,1],[4,5,1],[5,4,1],[5,5,1]]")) << "no colour file: colour 1";
    EXPECT_TRUE(holds(alone, "<h1>Corners&#44; four</h1>"));
}

TEST_F(PlayCommand, HintsHoldTheFirstTilingTheSolverPrints) {
    write_file("ring.htm", Ring);
    // The tiling is pinned first because the cells below are read off it, column before row,
    // counting from 1: A (piece 1) on the top row is [1,1],[2,1], and B (piece 2) down the left
    // side is [1,2],[1,3].
    ASSERT_EQ(solve({"--first", "ring.htm"}).out, "AAB\nB.B\nBAA\n\nsolutions: 1\n");
    const Outcome play = solve({"--play", "ring.html", "--hints", "ring.htm"});
    EXPECT_EQ(play.status, 0) << play.err;
    const std::string page = read_file("ring.html");
    EXPECT_TRUE(holds(page, "{\"piece\":1,\"cells\":[[1,1],[2,1]]},{\"piece\":1,\"cells\":[[2,3],[3,3]]}"));
    EXPECT_TRUE(holds(page, "{\"piece\":2,\"cells\":[[1,2],[1,3]]},{\"piece\":2,\"cells\":[[3,1],[3,2]]}"));
}

// What is refused leaves the file it would have replaced as it was.
TEST_F(PlayCommand, NoTilingForHintsOrNoPageWritesNothing) {
    write_file("none.htm", tetrominoes_4x5_page());
    // Known text in the target shows whether a refused run emptied or replaced it.
    write_file("play.html", "old");
    const Outcome none = solve({"--play", "play.html", "--hints", "none.htm"});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(holds(none.err, "none.htm has no tiling")) << none.err;
    EXPECT_TRUE(holds(none.err, "--hints needs a solution and none.htm has none: play.html not written"));
    EXPECT_EQ(read_file("play.html"), "old");

    EXPECT_EQ(solve({"--play", "play.html", "gone.htm"}).status, 2);
    EXPECT_EQ(read_file("play.html"), "old");
    // A set, because a folder is listed in no fixed order. A temporary file left behind would be a
    // fifth name; out.txt and err.txt come from the runs themselves.
    std::set<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(".")) files.insert(entry.path().filename());
    EXPECT_EQ(files, (std::set<std::string>{"none.htm", "play.html", "out.txt", "err.txt"}));

    // The same puzzle and target succeed here, so the first run was refused for its hints alone.
    EXPECT_EQ(solve({"--play", "play.html", "none.htm"}).status, 0) << "without hints any puzzle plays";
    EXPECT_NE(read_file("play.html"), "old");
}

}  // namespace
