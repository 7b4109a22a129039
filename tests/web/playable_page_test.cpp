// The playable page as the editor and tilewright-solve write it: LOAD reads
// it back as the puzzle it was made from, its data block says what the
// parameters cannot, and a failed write leaves the old file as it was.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "files/file_system.h"
#include "form1/form1.h"
#include "solver/from_puzzle.h"
#include "support/temp_dir.h"
#include "web/playable_page.h"
#include "web/player_assets.h"

namespace {

namespace fs = std::filesystem;

// The fixture changes the current directory, so samples are reached through the folder compiled
// in, which therefore has to be an absolute path.
std::string sample(const std::string& name) { return std::string(TILEWRIGHT_RUN_FOLDER) + "/" + name; }

// Binary mode keeps "\r\n" as it stands on every platform, so pages compare byte for byte. A file
// that cannot be opened gives an empty string.
std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Editor {
public:
    Editor() : form(std::make_unique<Form1>(&ops)) { form->Form_Load(); }
    void load(const std::string& page) {
        // The colour file is looked for beside the page: "play.htm" goes with "play.TQ".
        form->load_from(page, fs::path(page).replace_extension(".TQ").string());
    }
    // The classic page SAVE writes from the puzzle as it stands.
    std::string saved(const std::string& name) {
        // EXPECT rather than ASSERT, because ASSERT can only leave a function that returns void.
        // Both files land in the test's temporary folder.
        EXPECT_TRUE(form->save_as(name + ".htm", name + ".TQ"));
        return bytes_of(name + ".htm");
    }
    // Declared before form, which is given its address: ops is then constructed first and
    // destroyed last.
    WindowOps ops;
    std::unique_ptr<Form1> form;
};

class PlayablePage : public TempDirTest {
protected:
    static std::string page_text(const Puzzle& puzzle, const std::string& title,
                                 const solver::Solution* hints = nullptr) {
        return web::playable_page_text(web::editor_page(puzzle, title, hints));
    }
    // The data block of a page.
    static QJsonObject data_of(const std::string& page) {
        const std::string open = "<script type=\"application/json\" id=\"tilewright-puzzle\">";
        const std::size_t start = page.find(open);
        EXPECT_NE(start, std::string::npos);
        // The first "</script>" after the opening tag is the block's own end, since puzzle_json
        // writes no '<'.
        const std::size_t end = page.find("</script>", start);
        const std::string json = page.substr(start + open.size(), end - start - open.size());
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        return doc.object();
    }
};

struct RoundTrip {
    const char* sample;
    const char* title;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RoundTrip. Without it a failing case would be shown as the raw bytes of two pointers.
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.sample << " titled " << c.title; }

class LoadsBack : public PlayablePage, public ::testing::WithParamInterface<RoundTrip> {};

// The heading stands in front of the parameters, where every comma or line
// end of it would be one more of the 20 fields LOAD looks at for the width.
TEST_P(LoadsBack, AsThePuzzleItWasMadeFromWithItsColourFileBesideIt) {
    const RoundTrip& c = GetParam();
    fs::copy_file(sample(c.sample), "original.htm");
    fs::copy_file(fs::path(sample(c.sample)).replace_extension(".TQ"), "original.TQ");
    Editor original;
    original.load("original.htm");
    // Stops here if the sample itself did not load, since two editors that both failed could still
    // compare equal.
    ASSERT_EQ(original.ops.beeps, 0);

    write_file("play.htm", page_text(original.form->P, c.title));
    // The playable page is a single file without the .TQ, so the original's copy is put under its
    // name and both loads read the same colours.
    fs::copy_file("original.TQ", "play.TQ");
    Editor again;
    again.load("play.htm");
    EXPECT_EQ(again.ops.beeps, 0) << "LOAD failed on the playable page";
    EXPECT_TRUE(same_puzzle(original.form->P, again.form->P));
    for (auto field : {&Form1::Text2, &Form1::Text3, &Form1::Text5, &Form1::Text7, &Form1::Text8})
        EXPECT_EQ((again.form.get()->*field).text(), (original.form.get()->*field).text());
    // Different names keep the second save from overwriting the first. The pages are compared as
    // bytes, which also catches differences that same_puzzle might not look at.
    EXPECT_EQ(again.saved("resaved"), original.saved("original-resaved"))
        << "SAVE of the loaded page writes the classic page as before";
}

// The titles are chosen to upset the reading of the width: quotes and commas, more commas than the
// 20 fields LOAD looks at, all three kinds of line end, and a false width parameter of 99 that has
// to stay plain text.
INSTANTIATE_TEST_SUITE_P(
    Samples, LoadsBack,
    ::testing::Values(RoundTrip{"pentominoes-6x10.htm", "Pentominoes"},
                      RoundTrip{"pentominoes-8x8.htm", "8 x 8, four holes, \"corners\""},
                      RoundTrip{"dominoes-6x6.htm", ",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,"},
                      RoundTrip{"tetrominoes-5x8.htm", "one\r\ntwo\nthree\rfour"},
                      RoundTrip{"fixed-corners-4x6.htm", "\" <PARAM NAME=PuzzleWidth VALUE=99>"}));

TEST_F(PlayablePage, HeadingIsEscapedOnOneLineWithoutACommaAndThePlayerFollowsTheApplet) {
    Editor editor;
    editor.load(sample("pentominoes-6x10.htm"));
    const std::string page = page_text(editor.form->P, "<b>Tom & \"Jerry\", 'twice'</b>\n");
    // The comma is replaced after the escaping; the other way round, the ampersand of "&#44;"
    // would itself become "&amp;". The line end at the end of the title is expected as the three
    // UTF-8 bytes of U+FFFD, which keeps the heading on one line.
    const std::string heading =
        "&lt;b&gt;Tom &amp; &quot;Jerry&quot;&#44; &apos;twice&apos;&lt;/b&gt;\xef\xbf\xbd";
    EXPECT_NE(page.find("\r\n<title>" + heading + "</title>\r\n"), std::string::npos);
    EXPECT_NE(page.find("\r\n<h1>" + heading + "</h1>\r\n<APPLET CODE="), std::string::npos);

    const std::size_t width = page.find("<PARAM NAME=PuzzleWidth VALUE=10>\r\n");
    ASSERT_NE(width, std::string::npos);
    // Everything in front of the width line is searched, the title and h1 included, so a comma
    // added to the fixed head lines fails here too.
    EXPECT_EQ(page.substr(0, width).find(','), std::string::npos);
    EXPECT_NE(page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                        "script-src 'unsafe-inline'; style-src 'unsafe-inline';"),
              std::string::npos);

    // The data block has to follow the closing applet tag directly. The position found also serves
    // to show that the last piece row, Piece12, still lies inside the applet.
    const std::size_t applet_end = page.find("\r\n</APPLET>\r\n<script type=\"application/json\"");
    ASSERT_NE(applet_end, std::string::npos);
    EXPECT_NE(page.find("<PARAM NAME=\"Piece12\" VALUE=\"8,1,5,"), std::string::npos);
    EXPECT_LT(page.find("<PARAM NAME=\"Piece12\""), applet_end);
    EXPECT_NE(page.find("<style>\r\n" + std::string(web::player_style()) + "</style>\r\n"), std::string::npos);
    EXPECT_NE(page.find("<script>\r\n" + std::string(web::player_script()) + "</script>\r\n</body>\r\n</html>\r\n"),
              std::string::npos);
}

TEST_F(PlayablePage, DataGivesThePaletteEachHoleInItsColourAndTheLettersButNoSolution) {
    Editor editor;
    Puzzle& p = editor.form->P;
    p.Max_X_Shape = 4;
    p.Max_Y_Shape = 3;
    // The grid counts from 0 and the page from 1: the hole painted 7 at (3, 1) is expected as 4,2
    // with colour 7. The cell at (5, 5) lies outside the 4 x 3 board and must not turn up.
    p.Griglia_Shape(0, 0) = 1;
    p.Griglia_Shape(3, 1) = 7;
    p.Griglia_Shape(2, 2) = 12;  // no palette colour: drawn in the first
    p.Griglia_Shape(5, 5) = 4;   // off the board
    // Two rows more than there are one-character names: 26 capitals, 26 small letters and 10
    // digits make 62, so index 61 is "9" and index 62 falls back to its row number, "63".
    p.Num_Pezzi = 64;
    const QJsonObject data = data_of(page_text(p, "x"));

    const QJsonArray palette = data["palette"].toArray();
    ASSERT_EQ(palette.size(), 8);
    EXPECT_EQ(palette[0].toString(), "#c0c0ff");
    // Colours count from 1 and the array from 0, so index 6 holds colour 7.
    EXPECT_EQ(palette[6].toString(), "#0000ff");
    EXPECT_EQ(data["hatch"].toArray()[0].toString(), "#565672");
    // Keyed by cell, so the order in which the page lists the holes does not matter, while an
    // extra or missing hole makes the maps differ.
    std::map<std::pair<int, int>, int> holes;
    for (const QJsonValue& hole : data["holes"].toArray()) {
        const QJsonArray h = hole.toArray();
        holes[{h[0].toInt(), h[1].toInt()}] = h[2].toInt();
    }
    EXPECT_EQ(holes, (std::map<std::pair<int, int>, int>{{{1, 1}, 1}, {{4, 2}, 7}, {{3, 3}, 1}}));

    const QJsonArray letters = data["letters"].toArray();
    ASSERT_EQ(letters.size(), 64);
    EXPECT_EQ(letters[0].toString(), "A");
    EXPECT_EQ(letters[26].toString(), "a");
    EXPECT_EQ(letters[61].toString(), "9");
    EXPECT_EQ(letters[62].toString(), "63");
    EXPECT_EQ(data["colours"].toArray().size(), 64);
    EXPECT_FALSE(data.contains("solution"));
}

TEST_F(PlayablePage, HintsAreATilingThatCoversEveryOpenCellOnceWithTheCopiesThereAre) {
    Editor editor;
    editor.load(sample("pentominoes-8x8.htm"));
    const Puzzle& p = editor.form->P;
    const solver::Problem problem = solver::from_puzzle(p);
    solver::SolveOptions first;
    // One tiling is enough for hints; without the limit the search would go on to look for more.
    first.max_solutions = 1;
    const solver::SolveResult result = solver::solve(problem, first);
    ASSERT_EQ(result.solutions.size(), 1u);
    const QJsonObject data = data_of(page_text(p, "x", &result.solutions.front()));

    std::set<std::pair<int, int>> covered;
    std::map<int, int> copies;
    for (const QJsonValue& entry : data["solution"].toArray()) {
        const QJsonObject placement = entry.toObject();
        ++copies[placement["piece"].toInt()];
        for (const QJsonValue& cell : placement["cells"].toArray()) {
            const int x = cell.toArray()[0].toInt(), y = cell.toArray()[1].toInt();
            // Cells on the page are 1-based and the solver's board is 0-based, hence the minus 1.
            EXPECT_TRUE(problem.board.is_open(x - 1, y - 1)) << x << "," << y << " is no open cell";
            EXPECT_TRUE(covered.insert({x, y}).second) << x << "," << y << " covered twice";
        }
    }
    // With no cell closed and none covered twice, as checked above, an equal count means that the
    // whole board is covered.
    EXPECT_EQ(static_cast<int>(covered.size()), problem.board.open_count());
    // A piece absent from the solution reads as 0 from the map and so fails, unless it has no
    // copies.
    for (const solver::Piece& piece : problem.pieces) EXPECT_EQ(copies[piece.id], piece.copies);
}

TEST_F(PlayablePage, AWriteThatFailsAnywhereLeavesTheOldFileAndNothingElse) {
    Editor editor;
    editor.load(sample("pentominoes-6x10.htm"));
    const web::PlayablePage page = web::editor_page(editor.form->P, "x", nullptr);
    const std::size_t size = web::playable_page_text(page).size();
    // The write breaks before the first byte, early in the page, and with just the last byte
    // outstanding, where the file is almost complete.
    for (std::uint64_t bytes : {std::uint64_t{0}, std::uint64_t{100}, std::uint64_t(size - 1)}) {
        write_file("play.html", "old");
        {
            // The inner block ends the faults before read_file and the next round's write_file
            // touch the disk.
            file_system::Faults full;
            full.bytes_before_write_fails = bytes;
            file_system::ScopedFaults scope(full);
            EXPECT_NE(web::write_playable_page("play.html", page).find("play.html"), std::string::npos);
        }
        EXPECT_EQ(read_file("play.html"), "old") << "after " << bytes << " bytes";
        // One entry means that play.html stands alone, with no half-written temporary file left
        // beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
    }
    // The same page written without faults succeeds and replaces "old", so the failures above came
    // from the faults and not from the page.
    EXPECT_EQ(web::write_playable_page("play.html", page), "");
    EXPECT_EQ(read_file("play.html").size(), size);
    // A missing folder is reported with the path as given, and is not created on the way.
    EXPECT_NE(web::write_playable_page("no folder/play.html", page).find("no folder/play.html"), std::string::npos);
    EXPECT_FALSE(fs::exists("no folder"));
}

}  // namespace
