// SAVE and LOAD: the pages and colour files on disk, the puzzles that come
// back, the trace a load leaves, and what failures leave behind.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "files/file_system.h"
#include "support/pages.h"
#include "support/ordinary_user.h"
#include "support/temp_dir.h"
#include "form1/form1.h"

namespace {

namespace fs = std::filesystem;

// The file the save stores: the page and one more line end.
std::string saved(const std::vector<std::string>& params) { return page_of(params) + "\r\n"; }

// The page that draw_worked_example must produce. Hole positions count from 1 here, so "3,1,5,4"
// stands for the cells (2,0) and (4,3) of Griglia_Shape. In the piece line the third number is the
// cell count, 2, and the pairs after it, (0,0) and (1,0), count from 0.
const std::vector<std::string> Example = {
    "<PARAM NAME=PuzzleWidth VALUE=10>",
    "<PARAM NAME=PuzzleHeight VALUE=6>",
    holes_line("3,1,5,4"),
    "<PARAM NAME=NumPieces VALUE=1>",
    piece_line(1, "8,1,2,0,0,1,0"),
};

// Records what the settings fields show each time a command raises the busy
// pointer: the last raise of a load is its closing REDRAW, so the fields the
// load itself wrote are seen just before REDRAW rewrites them.
struct FieldsAtRedraw : WindowOps {
    void BusyPointer(bool busy) override {
        WindowOps::BusyPointer(busy);
        // Nothing is recorded until SetUp has set form, so a raise while Form1 is still being
        // constructed reads no field. Raises from Form_Load on are recorded too, which is why the
        // tests look at the last entry and not at a fixed index.
        if (busy && form)
            seen.push_back({form->Text7.text(), form->Text8.text(), form->Text5.text(),
                            form->Text2.text(), form->Text3.text(), form->Text4.text()});
    }
    Form1* form = nullptr;
    std::vector<std::vector<std::string>> seen;
};

// Fixture for SAVE and LOAD in a temporary folder. Tests type a name and click the same handlers a
// user would, then compare the files on disk and the model in f->P.
class SaveLoad : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        f = std::make_unique<Form1>(&ops);
        ops.form = f.get();
        f->Form_Load();
    }

    // The name may come with or without its extension: the tests load "example.htm" and also "t",
    // which opens t.htm.
    void load(const std::string& name) {
        f->Text6.set_text(name);
        f->Command6_Click();
    }
    void save(const std::string& name) {
        f->Text6.set_text(name);
        f->Command5_Click();
    }
    // Types a setting and applies it, as leaving the field does.
    void set(TextBox& field, const std::string& text) {
        field.set_text(text);
        f->Command7_Click();
    }
    // Draws what Example describes, in 0-based cells. Width and height are not set because the
    // form already starts at 10 by 6. The -1 marks on the piece grid must be in place before
    // Ricalcola_Il_Pezzo, which turns them into the piece's row in Dati_Pezzi.
    void draw_worked_example() {
        f->P.Griglia_Shape(2, 0) = 3;
        f->P.Griglia_Shape(4, 3) = 6;
        set(f->Text5, "1");
        f->Text9.set_text("1");
        f->P.Griglia_Pezzo(0, 0) = -1;
        f->P.Griglia_Pezzo(1, 0) = -1;
        f->Ricalcola_Il_Pezzo();
    }

    // Declared before f so that it is destroyed after it: Form1 is given a pointer to this object.
    FieldsAtRedraw ops;
    std::unique_ptr<Form1> f;
};

TEST_F(SaveLoad, TheWorkedExampleIsSavedAsThePageAndItsColours) {
    draw_worked_example();
    save("example");
    EXPECT_EQ(read_file("example.htm"), saved(Example));
    // Each colour line is colour, x, y with 0-based positions, unlike the page: the hole written
    // there as "3,1" is "3,2,0" here, and "5,4" is "6,4,3".
    EXPECT_EQ(read_file("example.TQ"), "3,2,0\r\n6,4,3\r\n");
    EXPECT_EQ(f->Text6.text(), "example");
    EXPECT_FALSE(f->Text1.visible());
    EXPECT_EQ(f->Text4.text(), "1");
    EXPECT_EQ(f->P.Colore_Corrente, 1);
    // The file list shows the new page after the save and leaves the colour file out.
    EXPECT_EQ(f->File1.names(), std::vector<std::string>{"example.htm"});
}

TEST_F(SaveLoad, TheWorkedExampleLoadsWithItsTraceAndFields) {
    write_file("example.htm", saved(Example));
    write_file("example.TQ", "3,2,0\r\n6,4,3\r\n");
    load("example.htm");

    EXPECT_EQ(ops.beeps, 0);
    EXPECT_EQ(f->Text1.text(),
              "LARGHEZZA SHAPE: 10\r\nALTEZZA SHAPE:   6\r\n\r\nCOMPLETATA LETTURA BUCHI\r\n"
              "Pezzo 1\r\n");
    EXPECT_FALSE(f->Text1.visible());
    // An ASSERT, because back() on an empty vector would be undefined behaviour.
    ASSERT_GE(ops.seen.size(), 2u);
    // In order: width, height, piece count, Text2, Text3, Text4. The load writes its numbers with
    // a leading space, and REDRAW then rewrites them without it: Text2 is " 2" here and "2" at the
    // end of the test.
    EXPECT_EQ(ops.seen.back(), (std::vector<std::string>{" 10", " 6", " 1", " 2", " 2", "1"}));
    EXPECT_EQ(f->P.Max_X_Shape, 10);
    EXPECT_EQ(f->P.Max_Y_Shape, 6);
    EXPECT_EQ(f->P.Num_Pezzi, 1);
    // The piece grid comes back as 2 by 2 although the piece itself covers 2 by 1 cells.
    EXPECT_EQ(f->P.Max_X_Pezzo, 2);
    EXPECT_EQ(f->P.Max_Y_Pezzo, 2);
    const int row[] = {8, 1, 2, 0, 0, 1, 0};
    for (int c = 1; c <= 7; ++c) EXPECT_EQ(f->P.Dati_Pezzi(1, c), row[c - 1]) << c;
    EXPECT_EQ(f->P.Griglia_Shape(2, 0), 3);
    EXPECT_EQ(f->P.Griglia_Shape(4, 3), 6);
    // The board has 10 * 6 = 60 cells and 2 of them are holes, which leaves 58. The one piece has
    // 2 cells.
    EXPECT_EQ(f->Label1.text(), "SHAPE (58)");
    EXPECT_EQ(f->Label2.text(), "PIECES (2)");
    EXPECT_EQ(f->Text2.text(), "2");
    EXPECT_EQ(f->Files.open_count(), 0);
}

// ---- the load's edge cases, one small page each ----------------------------

struct LoadCase {
    const char* label;
    std::string page;
    // An empty string is different from nullptr: it writes a colour file with no lines, which is
    // enough for a page without holes to load.
    const char* colours;  // nullptr: no colour file
    bool fails;           // beeps and runs the failure path
    // Doubles, because a load keeps fractions such as 10.5. The piece count is given as the page
    // states it, before the clamp that the test applies: 0 is expected as 1, and 1001 as 1000.
    double width, height, pieces;
    std::vector<std::pair<int, int>> holes;  // 0-based cells set
    // Only the columns listed are compared, so a short row such as {0, 0, 0} checks just the start
    // of that piece.
    std::vector<std::vector<int>> rows;      // rows 1.. as columns 1..
    // An empty string still demands an empty trace; nullptr is what skips the check.
    const char* trace;                       // nullptr: not checked
};

const std::string W10 = "<PARAM NAME=PuzzleWidth VALUE=10>";
const std::string H6 = "<PARAM NAME=PuzzleHeight VALUE=6>";
std::string num(const std::string& v) { return "<PARAM NAME=NumPieces VALUE=" + v + ">"; }

std::vector<LoadCase> load_cases() {
    std::vector<LoadCase> cases;
    {
        // Twelve one-field lines more put the width at the 20th read of its search.
        std::vector<std::string> lines(12, "filler");
        // The value is 7 so that it differs from the starting width of 10. The search gives up
        // before it accepts this line, so the width stays 10 and the trace has no LARGHEZZA line,
        // yet the load goes on to the height and does not fail.
        lines.push_back("<PARAM NAME=PuzzleWidth VALUE=7>");
        lines = concat(lines, {H6, holes_line(""), num("0")});
        cases.push_back({"WidthKeyAtTheTwentiethRead", saved(lines), "", false, 10, 6, 0, {}, {},
                         "ALTEZZA SHAPE:   6\r\n\r\n"});
    }
    // A missing holes line is no failure. The trace lacks "COMPLETATA LETTURA BUCHI" and the piece
    // is still read.
    cases.push_back({"NoHolesLine", saved({W10, H6, num("1"), piece_line(1, "8,1,1,0,0")}), "", false,
                     10, 6, 1, {}, {{8, 1, 1, 0, 0}},
                     "LARGHEZZA SHAPE: 10\r\nALTEZZA SHAPE:   6\r\n\r\nPezzo 1\r\n"});
    cases.push_back({"EmptyHolesList", saved({W10, H6, holes_line(""), num("0")}), "", false, 10, 6, 0,
                     {}, {}, "LARGHEZZA SHAPE: 10\r\nALTEZZA SHAPE:   6\r\n\r\n"});
    cases.push_back({"SinglePair", saved({W10, H6, holes_line("3,1"), num("0")}), "1,2,0\r\n", false,
                     10, 6, 0, {{2, 0}}, {}, nullptr});
    // An x of 0 ends the list at once, so 2, 3 and 4 set no hole and the search for the piece
    // count passes over them.
    cases.push_back({"FirstXZeroLeavesTheRestToThePieceCount",
                     saved({W10, H6, holes_line("0,2,3,4"), num("1"), piece_line(1, "1,1,1,0,0")}), "", false,
                     10, 6, 1, {}, {{1, 1, 1, 0, 0}}, nullptr});
    // The "01" still counts as y = 1, so (2,0) is set, but the pair 5,4 after it is not read and
    // (4,3) stays empty. The colour file therefore lists one hole.
    cases.push_back({"YFieldWithALeadingZeroEndsTheList",
                     saved({W10, H6, holes_line("3,01,5,4"), num("0")}), "1,2,0\r\n", false, 10, 6, 0,
                     {{2, 0}}, {}, nullptr});
    cases.push_back({"HoleBeyondTheBoardIsKept", saved({W10, H6, holes_line("15,2"), num("0")}),
                     "1,14,1\r\n", false, 10, 6, 0, {{14, 1}}, {}, nullptr});
    // Unlike an x of 0, a y of 0 is an error, as it would mean cell -1. The hole read before it
    // stays, and the piece count is still the starting 12 because the load stops before NumPieces.
    cases.push_back({"HoleYOfZeroFails", saved({W10, H6, holes_line("3,1,4,0"), num("0")}), "", true,
                     10, 6, 12, {{2, 0}}, {}, nullptr});
    // Position 202 would be cell 201, and the grid ends at 200.
    cases.push_back({"HoleOf202Fails", saved({W10, H6, holes_line("202,1"), num("0")}), "", true, 10,
                     6, 12, {}, {}, nullptr});
    // One missing piece line at the end is tolerated: row 2 stays zero and there is no beep. The
    // next case asks for one piece more and fails.
    cases.push_back({"PieceCountOneAboveThePieceLines",
                     saved({W10, H6, holes_line(""), num("2"), piece_line(1, "2,3,1,4,0")}), "", false, 10, 6,
                     2, {}, {{2, 3, 1, 4, 0}, {0, 0, 0}}, nullptr});
    cases.push_back({"PieceCountTwoAboveThePieceLinesFails",
                     saved({W10, H6, holes_line(""), num("3"), piece_line(1, "2,3,1,4,0")}), "", true, 10, 6,
                     3, {}, {{2, 3, 1, 4, 0}, {0, 0, 0}, {0, 0, 0}}, nullptr});
    // The search for piece 1 reads past the lines of pieces 2 and 3, so all three rows stay zero
    // even though two of the lines are valid.
    cases.push_back({"MissingPieceLineTakesTheNextWithIt",
                     saved({W10, H6, holes_line(""), num("3"), piece_line(2, "1,1,1,0,0"),
                             piece_line(3, "1,1,1,0,0")}),
                     "", true, 10, 6, 3, {}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, nullptr});
    // A count of 2.5 lets the loop run for pieces 1 and 2, and the count itself stays 2.5. Halves
    // in a row go to the even neighbour: 2.5 is stored as 2 and 3.5 as 4.
    cases.push_back({"FractionalCountReadsTwoPieces",
                     saved({W10, H6, holes_line(""), num("2.5"), piece_line(1, "2.5,1,0"),
                             piece_line(2, "3.5,1,0")}),
                     "", false, 10, 6, 2.5, {}, {{2, 1, 0}, {4, 1, 0}}, nullptr});
    cases.push_back({"FractionalWidthIsKept", saved({"<PARAM NAME=PuzzleWidth VALUE=10.5>", H6,
                                                      holes_line(""), num("0")}),
                     "", false, 10.5, 6, 0, {}, {}, "LARGHEZZA SHAPE: 10.5\r\nALTEZZA SHAPE:   6\r\n\r\n"});
    {
        std::string cells;
        // A piece fills 3 + 2 * cells columns. 198 cells end at column 399 and load in the
        // largest-puzzle test; the 199th would need columns 400 and 401. The modulo keeps x within
        // 0..99.
        for (int k = 0; k < 199; ++k) cells.append(",").append(std::to_string(k % 100)).append(",0");
        cases.push_back({"PieceOf199CellsFails",
                         saved({W10, H6, holes_line(""), num("1"), piece_line(1, "8,1,199" + cells)}), "",
                         true, 10, 6, 1, {}, {}, nullptr});
    }
    {
        // One piece more than the 1000 that the largest-puzzle test loads. Each piece has zero
        // cells, so the number of pieces is the only thing that can fail.
        std::vector<std::string> lines = {W10, H6, holes_line(""), num("1001")};
        for (int n = 1; n <= 1001; ++n) lines.push_back(piece_line(n, "1,1,0"));
        cases.push_back({"Piece1001Fails", saved(lines), "", true, 10, 6, 1001, {}, {}, nullptr});
    }
    // The page is read before the colour file is needed, so its hole and its piece survive the
    // failure.
    cases.push_back({"NoColourFileKeepsThePageWithHolesOfColourOne",
                     saved({W10, H6, holes_line("1,1"), num("1"), piece_line(1, "4,2,1,0,0")}), nullptr, true,
                     10, 6, 1, {{0, 0}}, {{4, 2, 1, 0, 0}}, nullptr});
    // An empty file still opens, so the load fails with the starting values 10, 6 and 12 in place,
    // not with the untouched puzzle that a name without a page leaves.
    cases.push_back({"EmptyPageFails", "", "", true, 10, 6, 12, {}, {}, ""});
    return cases;
}

class LoadEdges : public SaveLoad, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadEdges, LoadsWhatThePageCarries) {
    const LoadCase& c = GetParam();
    write_file("t.htm", c.page);
    if (c.colours) write_file("t.TQ", c.colours);
    load("t");
    EXPECT_EQ(ops.beeps, c.fails ? 1 : 0);
    EXPECT_EQ(f->Files.open_count(), 0);
    EXPECT_FALSE(f->Text1.visible()) << "REDRAW ends every load";
    EXPECT_EQ(f->P.Max_X_Shape, c.width);
    EXPECT_EQ(f->P.Max_Y_Shape, c.height);
    // REDRAW keeps the piece count within 1..1000.
    EXPECT_EQ(f->P.Num_Pezzi, std::clamp(c.pieces, 1.0, 1000.0));
    // Counts over the whole 201 by 201 grid and not just the board, so a hole such as (14,1) on a
    // board 10 wide is included. The equal count and the check of each listed cell together prove
    // that no other cell is set.
    int holes = 0;
    for (int x = 0; x <= 200; ++x)
        for (int y = 0; y <= 200; ++y) holes += f->P.Griglia_Shape(x, y) != 0;
    EXPECT_EQ(holes, int(c.holes.size()));
    for (auto [x, y] : c.holes) EXPECT_NE(f->P.Griglia_Shape(x, y), 0) << x << "," << y;
    for (std::size_t r = 0; r < c.rows.size(); ++r)
        for (std::size_t col = 0; col < c.rows[r].size(); ++col)
            EXPECT_EQ(f->P.Dati_Pezzi(long(r + 1), long(col + 1)), c.rows[r][col])
                << "row " << r + 1 << " column " << col + 1;
    if (c.trace) {
        EXPECT_EQ(f->Text1.text(), c.trace);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, LoadEdges, ::testing::ValuesIn(load_cases()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(SaveLoad, APieceCountTwoAboveLeavesTheSizesThatResetWrote) {
    // The cell at x = 40 would need a piece grid at least 41 wide. The load fails before it works
    // out the sizes from the pieces, so the 5 and 3 from the reset remain.
    write_file("t.htm", saved({W10, H6, holes_line(""), num("3"), piece_line(1, "2,3,1,40,0")}));
    load("t");
    EXPECT_EQ(ops.beeps, 1);
    EXPECT_EQ(f->P.Max_X_Pezzo, 5);
    EXPECT_EQ(f->P.Max_Y_Pezzo, 3);
}

// A LOAD whose name opens no page is a beep and nothing else: the puzzle
// being edited, every field, the panel and both canvases stay as they were.
class LoadOfNoPage : public SaveLoad, public ::testing::WithParamInterface<const char*> {};

TEST_P(LoadOfNoPage, LeavesThePuzzleAsItWas) {
    // Makes "dir" a name that exists on disk but cannot be opened as a page.
    fs::create_directory("dir.htm");
    draw_worked_example();
    f->Text1.show();
    f->Text1.set_text("what the panel showed");
    f->Text6.set_text(GetParam());
    const auto before = std::make_unique<Puzzle>(f->P);
    // Taken after the setup above has written its fields, so the click is the only step between
    // the two readings. Text1 and Text6 are not in the list; their text is compared below instead.
    const std::vector<std::uint64_t> revisions = {
        f->Text2.revision(), f->Text3.revision(), f->Text4.revision(), f->Text5.revision(),
        f->Text7.revision(), f->Text8.revision(), f->Text9.revision(), f->Text10.revision(),
        f->Picture1.revision(), f->Picture2.revision(), f->Picture3.revision()};
    f->Command6_Click();
    EXPECT_EQ(ops.beeps, 1);
    const auto after = std::make_unique<Puzzle>(f->P);  // only the names formed may differ
    // The click forms both file names before the open fails, so they are made equal before the
    // whole puzzles are compared.
    after->Nome_File_HTML = before->Nome_File_HTML;
    after->Nome_File_TQ = before->Nome_File_TQ;
    EXPECT_TRUE(*after == *before);
    EXPECT_EQ(revisions, (std::vector<std::uint64_t>{
        f->Text2.revision(), f->Text3.revision(), f->Text4.revision(), f->Text5.revision(),
        f->Text7.revision(), f->Text8.revision(), f->Text9.revision(), f->Text10.revision(),
        f->Picture1.revision(), f->Picture2.revision(), f->Picture3.revision()}));
    EXPECT_TRUE(f->Text1.visible());
    EXPECT_EQ(f->Text1.text(), "what the panel showed");
    EXPECT_EQ(f->Text6.text(), GetParam());
    EXPECT_FALSE(ops.busy_now);
    EXPECT_EQ(f->Files.open_count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Names, LoadOfNoPage,
                         ::testing::Values("missing", "dir", "", "./x", ".htm",
                                           "*** ERROR FILE ***"));

// A name field that names no file, or holds the error text of a failed
// save, saves nothing: no hidden ".htm", no "*** ERROR FILE ***.htm".
class SaveOfNoName : public SaveLoad, public ::testing::WithParamInterface<const char*> {};

TEST_P(SaveOfNoName, FailsAndWritesNothing) {
    // The folder exists so that "sub/.htm" is refused for its empty name and not for a missing
    // folder.
    fs::create_directory("sub");
    draw_worked_example();
    save(GetParam());
    EXPECT_EQ(f->Text6.text(), "*** ERROR FILE ***");
    EXPECT_TRUE(fs::is_empty(dir_ / "sub"));
    // A directory iterator also returns names that start with a dot, so a hidden page or a
    // leftover temporary file would show up here.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"sub"});
    EXPECT_EQ(f->Files.open_count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Names, SaveOfNoName,
                         ::testing::Values("", "   ", ".htm", "./x", "../x", "sub/.htm",
                                           "*** ERROR FILE ***"));

// Where the saver may not create files beside the pair, SAVE writes both in
// place; as root the case runs as an ordinary user, for whom that holds.
TEST_F(SaveLoad, SavesThePairIntoAFolderItMayNotWrite) {
    fs::create_directory("shut");
    write_file("shut/p.htm", "old");
    write_file("shut/p.TQ", "old");
    for (const char* name : {"shut", "shut/p.htm", "shut/p.TQ"})
        ASSERT_EQ(::chown(name, ordinary_uid(), ordinary_gid()), 0);
    // Set after the files exist, since nothing can be created in the folder from here on. Without
    // write permission on the folder its owner cannot add or rename entries, but can still write
    // into the two files already there.
    fs::permissions("shut", fs::perms::owner_read | fs::perms::owner_exec);
    draw_worked_example();
    // The body reports through its return value: an empty string means success, anything else
    // names the first check that failed.
    EXPECT_EQ(run_as_ordinary_user([&]() -> std::string {
                  save("shut/p");
                  if (f->Text6.text() != "shut/p") return "the save failed";
                  if (read_file("shut/p.htm") != saved(Example)) return "the page is not new";
                  if (read_file("shut/p.TQ") != "3,2,0\r\n6,4,3\r\n") return "the colours are not new";
                  return "";
              }),
              "");
}

// ---- round trips ------------------------------------------------------------

// A random puzzle as the editor could have drawn it: rows captured in walk
// order on the piece grid, holes in palette colours.
void random_puzzle(Form1& f, std::mt19937& rng, bool full_board) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int width = full_board ? 200 : pick(1, 200), height = full_board ? 200 : pick(1, 200);
    const int pieces = pick(1, full_board ? 1000 : 40);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if (full_board || pick(0, 9) == 0) f.P.Griglia_Shape(x, y) = std::uint8_t(pick(1, 8));
    const int rr[] = {1, 2, 4, 8};
    for (int p = 1; p <= pieces; ++p) {
        // Leaves the row as it is, all zero in a cleared puzzle, so that some pieces go through
        // the save with a cell count of 0.
        if (pick(0, 5) == 0) continue;  // never captured
        const int cells = full_board ? 198 : pick(0, 30);
        std::vector<std::pair<int, int>> set;
        // Draws again on a duplicate, so the cells are distinct. The loop ends because at most 198
        // cells are wanted out of 100 * 100.
        while (int(set.size()) < cells) {
            std::pair<int, int> c{pick(0, 99), pick(0, 99)};
            if (std::find(set.begin(), set.end(), c) == set.end()) set.push_back(c);
        }
        // Sorts by x and then by y, which is the walk order.
        std::sort(set.begin(), set.end());
        f.P.Dati_Pezzi(p, 1) = std::int16_t(rr[pick(0, 3)]);
        f.P.Dati_Pezzi(p, 2) = std::int16_t(pick(0, 100));
        f.P.Dati_Pezzi(p, 3) = std::int16_t(cells);
        for (int k = 0; k < cells; ++k) {
            f.P.Dati_Pezzi(p, 4 + 2 * k) = std::int16_t(set[k].first);
            f.P.Dati_Pezzi(p, 5 + 2 * k) = std::int16_t(set[k].second);
        }
    }
    f.Text7.set_text(std::to_string(width));
    f.Text8.set_text(std::to_string(height));
    f.Text5.set_text(std::to_string(pieces));
    f.Command7_Click();
}

// Compares just what the files carry: cells on the board, rows up to the piece count, and 3 + 2 *
// cells columns of each row, for example 63 for 30 cells. The ASSERTs end this function at the
// first difference, but the calling test goes on.
void expect_same_carried_model(const Puzzle& a, const Puzzle& b) {
    EXPECT_EQ(a.Max_X_Shape, b.Max_X_Shape);
    EXPECT_EQ(a.Max_Y_Shape, b.Max_Y_Shape);
    EXPECT_EQ(a.Num_Pezzi, b.Num_Pezzi);
    for (int x = 0; x < a.Max_X_Shape; ++x)
        for (int y = 0; y < a.Max_Y_Shape; ++y)
            ASSERT_EQ(a.Griglia_Shape(x, y), b.Griglia_Shape(x, y)) << x << "," << y;
    for (int p = 1; p <= a.Num_Pezzi; ++p)
        for (int c = 1; c <= 3 + 2 * a.Dati_Pezzi(p, 3); ++c)
            ASSERT_EQ(a.Dati_Pezzi(p, c), b.Dati_Pezzi(p, c)) << "row " << p << " column " << c;
}

TEST_F(SaveLoad, RandomPuzzlesSurviveSaveLoadSave) {
    std::mt19937 rng(20261222);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        f->Command8_Click();
        random_puzzle(*f, rng, false);
        const Puzzle before = f->P;
        save("round");
        const std::string page = read_file("round.htm"), colours = read_file("round.TQ");
        // Clears the puzzle so that the comparison cannot pass on data still in memory from before
        // the save.
        f->Command8_Click();
        load("round");
        EXPECT_EQ(ops.beeps, 0);
        expect_same_carried_model(before, f->P);
        save("again");
        // Equal bytes from a second save also cover anything in the files that the model
        // comparison does not look at.
        EXPECT_EQ(read_file("again.htm"), page);
        EXPECT_EQ(read_file("again.TQ"), colours);
    }
}

TEST_F(SaveLoad, TheLargestPuzzleLoadsBackWhole) {
    // 40000 holes: more than a list bounded at 10000 passes could carry.
    std::mt19937 rng(7);
    // A full board gives 200 * 200 holes, and each captured piece has 198 cells. No clearing is
    // needed first, as the form is fresh from SetUp.
    random_puzzle(*f, rng, true);
    const Puzzle before = f->P;
    save("big");
    const std::string page = read_file("big.htm");
    f->Command8_Click();
    load("big");
    EXPECT_EQ(ops.beeps, 0);
    expect_same_carried_model(before, f->P);
    save("big2");
    EXPECT_EQ(read_file("big2.htm"), page);
}

// ---- save failures --------------------------------------------------------

class SaveFailure : public SaveLoad {
protected:
    // The old contents are plain markers, not a valid page, so an old file can be told from a new
    // or partly written one at once.
    void SetUp() override {
        SaveLoad::SetUp();
        write_file("keep.htm", "old page");
        write_file("keep.TQ", "old colours");
        draw_worked_example();
    }
    // Call this after the ScopedFaults object is gone, because it makes a save that must succeed.
    // It looks for names with a leading dot instead of comparing the whole folder, since "good"
    // files from an earlier round may be there.
    void expect_old_files_and_recovery() {
        EXPECT_EQ(f->Text6.text(), "*** ERROR FILE ***");
        EXPECT_EQ(read_file("keep.htm"), "old page");
        EXPECT_EQ(read_file("keep.TQ"), "old colours");
        EXPECT_EQ(f->Files.open_count(), 0);
        EXPECT_FALSE(ops.busy_now);
        for (const auto& e : fs::directory_iterator(dir_))
            EXPECT_NE(e.path().filename().string()[0], '.') << e.path() << " left behind";
        save("good");
        EXPECT_EQ(f->Text6.text(), "good");
        EXPECT_EQ(read_file("good.htm"), saved(Example));
    }
};

TEST_F(SaveFailure, AFullDiskAtAnyByteKeepsTheOldFiles) {
    const std::size_t page_bytes = saved(Example).size();
    // The list below covers the first bytes, the middle and the last byte of the page, then the
    // first byte of the colour file, and a place inside it: that file has 14 bytes, so page_bytes
    // + 5 still falls short.
    for (std::uint64_t n : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{100},
                            std::uint64_t{page_bytes - 1}, std::uint64_t{page_bytes},
                            std::uint64_t{page_bytes + 5}}) {
        SCOPED_TRACE(n);
        {
            file_system::Faults plan;
            plan.bytes_before_write_fails = n;
            file_system::ScopedFaults scope(plan);
            save("keep");
        }
        // Past the page the colour file fails; the page waits for it and
        // the old pair stays together.
        expect_old_files_and_recovery();
    }
}

TEST_F(SaveFailure, ARefusedOpenOrRenameKeepsTheOldFiles) {
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        {
            // A new plan each round, so exactly one kind of call is refused: the first open when
            // which is 0, the first rename when it is 1.
            file_system::Faults plan;
            if (which == 0) plan.opens_before_open_fails = 0;
            else plan.renames_before_rename_fails = 0;
            file_system::ScopedFaults scope(plan);
            save("keep");
        }
        // The page replaces the old one after REDRAW, together with the
        // colour file; a failure before REDRAW leaves the page shown.
        EXPECT_EQ(f->Text1.visible(), which == 0);
        expect_old_files_and_recovery();
    }
}

TEST_F(SaveFailure, ANameThatIsAFolderFails) {
    fs::create_directory("keep.htm.d");
    fs::create_directory("dir.htm");
    save("dir");
    EXPECT_EQ(f->Text6.text(), "*** ERROR FILE ***");
    EXPECT_TRUE(fs::is_directory("dir.htm"));
    // Removing a folder that is not empty would throw, so this also shows that the save put
    // nothing into it.
    fs::remove("dir.htm");
    expect_old_files_and_recovery();
}

}  // namespace
