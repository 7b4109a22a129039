// The colour file: one "colour,x,y" line per painted board cell.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "files/file_system.h"
#include "support/temp_dir.h"
#include "form1/form1.h"

namespace {

// Drives Scrivi_Colori and Leggi_Colori on a Form1 whose Form_Load is never called. The tests set
// cells of Griglia_Shape straight in the model, run one of the two methods and compare the bytes
// of p.TQ or the grid. The file name goes into Nome_File_TQ by hand, so the file name field plays
// no part. It is a relative name, so it is looked up in the current folder.
class ColourFile : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        form.P.Nome_File_TQ = "p.TQ";
    }
    Form1 form;
};

// The cells are set out of order on purpose. The lines come out with x as the outer loop and y as
// the inner one: (0,0), (0,5), (1,0), (9,2). Each line gives the colour first, so cell (9, 2) of
// colour 8 becomes "8,9,2".
TEST_F(ColourFile, WritesColumnByColumn) {
    auto& grid = form.P.Griglia_Shape;
    grid(9, 2) = 8;
    grid(0, 5) = 5;
    grid(0, 0) = 1;
    grid(1, 0) = 2;
    form.Scrivi_Colori();
    EXPECT_EQ(read_file("p.TQ"), "1,0,0\r\n5,0,5\r\n2,1,0\r\n8,9,2\r\n");
    // Writing uses file number 10 and reading uses 11; a number left open here would still be
    // taken at the next save.
    EXPECT_FALSE(form.Files.is_open(10));
}

TEST_F(ColourFile, ABoardWithoutHolesGivesAnEmptyFile) {
    form.Scrivi_Colori();
    EXPECT_EQ(read_file("p.TQ"), "");
}

TEST_F(ColourFile, OnlyCellsInsideTheBoardSizeAreWritten) {
    auto& grid = form.P.Griglia_Shape;
    form.P.Max_X_Shape = 3.5;  // columns 0 to 2
    form.P.Max_Y_Shape = 2;
    grid(2, 1) = 4;
    grid(3, 0) = 4;
    grid(0, 2) = 4;
    // This cell lies inside the grid array but far outside the 3 by 2 board, so it must be left
    // out like its nearer neighbours.
    grid(150, 150) = 3;
    form.Scrivi_Colori();
    EXPECT_EQ(read_file("p.TQ"), "4,2,1\r\n");
}

TEST_F(ColourFile, ReplacesTheOldFileWhole) {
    write_file("p.TQ", "1,0,0\r\n2,0,1\r\n3,0,2\r\n");
    form.P.Griglia_Shape(4, 4) = 6;
    form.Scrivi_Colori();
    EXPECT_EQ(read_file("p.TQ"), "6,4,4\r\n");
}

TEST_F(ColourFile, AFailedWriteKeepsTheOldFile) {
    write_file("p.TQ", "1,0,0\r\n");
    form.P.Griglia_Shape(4, 4) = 6;
    file_system::Faults plan;
    // The new content "6,4,4" with its line end is 7 bytes, so a failure after 3 bytes strikes in
    // the middle of the line. The old file must survive a half-finished write.
    plan.bytes_before_write_fails = 3;
    file_system::ScopedFaults scope(plan);
    EXPECT_THROW(form.Scrivi_Colori(), FileError);
    EXPECT_EQ(read_file("p.TQ"), "1,0,0\r\n");
}

TEST_F(ColourFile, RoundTripGivesBackEveryCell) {
    // A fixed seed gives the same grid on each run. About a third of the cells get a colour, and 1
    // + random() % 255 stays within 1 to 255, so a chosen cell is never 0 by chance.
    std::mt19937 random(3);
    auto& grid = form.P.Griglia_Shape;
    form.P.Max_X_Shape = 201;
    form.P.Max_Y_Shape = 201;
    for (int x = 0; x <= 200; ++x)
        for (int y = 0; y <= 200; ++y)
            if (random() % 3 == 0) grid(x, y) = std::uint8_t(1 + random() % 255);
    const BoardGrid written = grid;
    form.Scrivi_Colori();
    // The file names no cell of 0 and reading leaves unnamed cells alone, so the grid has to be
    // emptied first or old colours would hide a missing record.
    grid.fill(0);
    form.Leggi_Colori();
    EXPECT_TRUE(grid == written);
    EXPECT_FALSE(form.Files.is_open(11));
}

struct Cell {
    int x, y, colour;
};

// One colour file and what reading it does to a grid filled with 9. The cells list just those that
// a record has changed, also when the reading fails part way.
struct ReadCase {
    const char* label;
    std::string bytes;
    bool fails;
    std::vector<Cell> cells;  // as they stand afterwards
};

// GoogleTest finds this by argument type and prints the label instead of the raw bytes, which run
// to over 400 characters in one case.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.label; }

class ReadColours : public ColourFile, public ::testing::WithParamInterface<ReadCase> {};

// Every cell starts as a hole of colour 9, so a cell left alone is told apart
// from one set to 0.
TEST_P(ReadColours, StoresTheRecordsBeforeAnyBadOne) {
    const ReadCase& c = GetParam();
    auto& grid = form.P.Griglia_Shape;
    grid.fill(9);
    write_file("p.TQ", c.bytes);
    if (c.fails) {
        EXPECT_THROW(form.Leggi_Colori(), Failure);
    } else {
        form.Leggi_Colori();
        EXPECT_EQ(form.Files.open_count(), 0);
    }
    BoardGrid expected;
    expected.fill(9);
    for (const Cell& cell : c.cells) expected(cell.x, cell.y) = std::uint8_t(cell.colour);
    EXPECT_TRUE(grid == expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadColours,
    ::testing::Values(
        ReadCase{
            "the example", "1,0,0\r\n5,0,5\r\n8,9,2\r\n", false, {{0, 0, 1}, {0, 5, 5}, {9, 2, 8}}},
        ReadCase{"empty file", "", false, {}},
        ReadCase{"outside the board", "3,150,150\r\n", false, {{150, 150, 3}}},
        ReadCase{"grid corners", "1,0,0\r\n2,200,200\r\n", false, {{0, 0, 1}, {200, 200, 2}}},
        ReadCase{"colour 0 opens the cell", "0,2,3\r\n", false, {{2, 3, 0}}},
        ReadCase{"colour 255", "255,1,1\r\n", false, {{1, 1, 255}}},
        ReadCase{"halves to even", "2.5,0.5,200.5\r\n", false, {{0, 200, 2}}},
        ReadCase{"blanks and LF line ends", " 7 , 1 ,2\n3,4,5", false, {{1, 2, 7}, {4, 5, 3}}},
        ReadCase{"x of 201", "1,0,0\r\n2,201,0\r\n3,1,1\r\n", true, {{0, 0, 1}}},
        ReadCase{"y of -1", "1,0,0\r\n2,0,-1\r\n", true, {{0, 0, 1}}},
        ReadCase{"x rounding past the grid", "1,200.6,0\r\n", true, {}},
        ReadCase{"colour 256", "1,0,0\r\n256,1,1\r\n", true, {{0, 0, 1}}},
        ReadCase{"negative colour", "-1,1,1\r\n", true, {}},
        ReadCase{"huge value", "1," + std::string(400, '9') + ",0\r\n", true, {}},
        ReadCase{"record cut short", "1,0,0\r\n4,2\r\n", true, {{0, 0, 1}}},
        ReadCase{"empty line after the last record", "1,0,0\r\n\r\n", true, {{0, 0, 1}}},
        ReadCase{"a field that is not a number", "1,0,0\r\nred,1,1\r\n", true, {{0, 0, 1}}},
        ReadCase{"empty field", "1,,1\r\n", true, {}}));

TEST_F(ColourFile, AMissingFileFails) { EXPECT_THROW(form.Leggi_Colori(), FileError); }

// A bad record ends the reading with the file still open; the load's failure
// path closes all files.
TEST_F(ColourFile, ABadRecordLeavesTheNumberInUse) {
    write_file("p.TQ", "1,300,0\r\n");
    EXPECT_THROW(form.Leggi_Colori(), Failure);
    EXPECT_TRUE(form.Files.is_open(11));
}

}  // namespace
