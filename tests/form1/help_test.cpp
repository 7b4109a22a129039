// The help panel, "Cancel text" and the file list.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "support/failing_allocation.h"
#include "support/ordinary_user.h"
#include "support/temp_dir.h"
#include "form1/form1.h"

namespace {

namespace fs = std::filesystem;

// Builds the long help texts, where the number of lines or characters is what the test is about.
std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Wraps the text as one quoted field, in which commas and line ends are plain text. Quotes inside
// are not doubled, so the text must not contain one.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    out += text;
    out += '"';
    return out;
}

class HelpPanel : public TempDirTest {
protected:
    Form1 form;
};

// One file is open for writing and one for reading when the help fails, and both must be closed.
// The line written to p.htm was never completed as a file, so the old content stays in place.
TEST_F(HelpPanel, WithoutHelpFileShowsFileErrorAndClosesEveryFile) {
    write_file("p.htm", "old");
    write_file("q.htm", "q");
    form.Files.Apri_In_Scrittura(1, "p.htm");
    form.Files.Scrivi_Riga(1, "new");
    form.Files.Apri_In_Lettura(4, "q.htm");
    form.Text1.set_text("page text");
    form.Command1_Click();
    EXPECT_TRUE(form.Text1.visible());
    EXPECT_EQ(form.Text1.text(), "FILE ERROR");
    EXPECT_EQ(form.Files.open_count(), 0);
    EXPECT_EQ(read_file("p.htm"), "old");
}

struct HelpCase {
    const char* label;
    std::string help;
    std::string panel;
};

void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.label; }

class HelpText : public HelpPanel, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpText, ShowsOneLinePerField) {
    write_file("Help.txt", GetParam().help);
    form.Command1_Click();
    EXPECT_TRUE(form.Text1.visible());
    EXPECT_EQ(form.Text1.text(), GetParam().panel);
    EXPECT_EQ(form.Files.open_count(), 0);
}

// A comma ends a field just as a line end does, and the blank after it is dropped, so "Press LOAD,
// then REDRAW" takes two lines of the panel. Quotes keep it on one. Whatever ended the field in
// the file, the panel gets CR LF.
INSTANTIATE_TEST_SUITE_P(
    Files, HelpText,
    ::testing::Values(HelpCase{"commas split lines", "Press LOAD, then REDRAW\r\n",
                               "Press LOAD\r\nthen REDRAW\r\n"},
                      HelpCase{"quoted commas stay", "\"Press LOAD, then REDRAW\"\r\n",
                               "Press LOAD, then REDRAW\r\n"},
                      HelpCase{"blank lines stay", "one\r\n\r\ntwo\r\n", "one\r\n\r\ntwo\r\n"},
                      HelpCase{"empty file", "", ""},
                      HelpCase{"no final line end", "last", "last\r\n"},
                      HelpCase{"lone LF line ends", "a\nb\n", "a\r\nb\r\n"}));

// The second press must replace the help and not add to it. The generation number tells emptying
// apart from appending: filling the panel line by line may raise it by only one.
TEST_F(HelpPanel, PressedTwiceShowsTheTextOnceAndFillsByAppending) {
    write_file("Help.txt", "a, b\r\nc\r\n");
    form.Text1.set_text("page text");
    const auto generation = form.Text1.generation();
    form.Command1_Click();
    EXPECT_EQ(form.Text1.generation(), generation + 1);  // emptied once, then only appended to
    form.Command1_Click();
    EXPECT_EQ(form.Text1.text(), "a\r\nb\r\nc\r\n");
}

// Cancel text changes visibility and nothing else, so the text is still there while hidden, and
// the button does no harm when the panel is already hidden.
TEST_F(HelpPanel, CancelTextHidesWithoutClearing) {
    write_file("Help.txt", "help\r\n");
    form.Command11_Click();  // already hidden: nothing changes
    EXPECT_FALSE(form.Text1.visible());
    form.Command1_Click();
    form.Command11_Click();
    EXPECT_FALSE(form.Text1.visible());
    EXPECT_EQ(form.Text1.text(), "help\r\n");
    form.Command11_Click();
    EXPECT_FALSE(form.Text1.visible());
    form.Command1_Click();
    EXPECT_TRUE(form.Text1.visible());
}

// The help file that ships with the program reads back line for line: no
// line is split or trimmed by the field reader, and every line fits the panel.
TEST_F(HelpPanel, ShippedHelpFileFitsThePanel) {
    // Climbs from this source file past form1 and tests to the project folder. The path comes from
    // __FILE__, so it has to hold from the test's current folder as well.
    const fs::path shipped =
        fs::path(__FILE__).parent_path().parent_path().parent_path() / "run" / "Help.txt";
    fs::copy_file(shipped, "Help.txt");
    form.Command1_Click();
    const std::string text = form.Text1.text();
    EXPECT_EQ(text, read_file("Help.txt"));
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        ASSERT_FALSE(line.empty());
        // getline cuts at the LF and leaves the CR, which is taken off before the width is
        // measured so that it does not count towards the 40 characters.
        ASSERT_EQ(line.back(), '\r');
        line.pop_back();
        EXPECT_LE(line.size(), 40u) << line;
        for (char c : line) EXPECT_TRUE(c >= ' ' && c <= '~') << line;
    }
}

// The panel's widget pays for every line: a help text of more lines than
// any help has fails, while several megabytes of ordinary text still show.
TEST_F(HelpPanel, TooManyLinesIsAFileErrorButLongOrdinaryTextShows) {
    // Each comma ends an empty field, so this small file stands for some 600,000 panel lines.
    write_file("Help.txt", std::string(600'000, ','));
    form.Command1_Click();
    EXPECT_EQ(form.Text1.text(), "FILE ERROR");
    EXPECT_EQ(form.Files.open_count(), 0);

    std::string prose;
    while (prose.size() < 4'000'000) prose += "Draw the board, then the pieces, and press SAVE.\r\n";
    write_file("Help.txt", prose);
    form.Command1_Click();
    // The sentence has two commas and shows as three lines, so 80,000 copies make 240,000 lines,
    // which is allowed. The size is unchanged because the two characters ", " become the two
    // characters CR LF.
    EXPECT_EQ(form.Text1.text().size(), prose.size());  // each ", " shows as a line end
}

// What counts is what the panel shows: the line ends inside a quoted field
// are lines too, and one line holds no more than prose needs.
TEST_F(HelpPanel, TheCapsCountThePanelsLinesNotTheFields) {
    struct Case {
        const char* name;
        std::string help;
        bool shown;
    };
    // Lone LFs and lone CRs each make a line, so two fields can hold 600,000 lines. CR LF counts
    // once: 400,000 pairs are shown, though counted twice they would come to 800,000. For the
    // length of a line, 9,000 characters pass and 20,000 do not.
    const Case cases[] = {
        {"line ends in quoted fields", quoted(repeated("\n", 300'000)) + "," + quoted(repeated("\r", 300'000)), false},
        {"CR LF in a quoted field is one line", quoted(repeated("a\r\n", 400'000)), true},
        {"a line of 20000 characters", repeated("x", 20'000), false},
        {"a line of 20000 characters over fields", quoted(repeated("x", 9'000)) + quoted(repeated("y", 11'000)), false},
        {"lines of 9000 characters", repeated(repeated("x", 9'000) + "\r\n", 100), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file("Help.txt", c.help);
        form.Command1_Click();
        EXPECT_EQ(form.Text1.text() == "FILE ERROR", !c.shown);
        EXPECT_EQ(form.Files.open_count(), 0);
    }
}

TEST_F(HelpPanel, RunningOutOfMemoryIsAFileErrorThatSaysWhy) {
    write_file("Help.txt", repeated("Draw the board, then the pieces, and press SAVE.\r\n", 60'000));
    const Puzzle before = form.P;
    {
        const FailingAllocations short_of_memory(1 << 20);
        form.Command1_Click();
    }
    EXPECT_TRUE(form.Text1.visible());
    EXPECT_EQ(form.Text1.text(), "FILE ERROR");
    EXPECT_EQ(form.drawing_note.text(), "Not enough memory to show Help.txt.");
    EXPECT_EQ(form.Files.open_count(), 0);
    EXPECT_TRUE(same_puzzle(before, form.P));
    form.Command1_Click();
    EXPECT_EQ(form.Text1.text().size(), 60'000u * 50) << "with memory again, the help shows";
}

class FileListTest : public TempDirTest {
protected:
    Form1 form;
};

// Only what LOAD can open: it adds ".htm" in lower case to a base that
// names a file.
TEST_F(FileListTest, ListsPagesByNameInByteOrder) {
    for (const char* name : {"b.htm", "A.HTM", "c.Htm", ".htm", "a.htm", "B.htm", "d.html",
                             "e.txt", "htm", "f.htm.bak"})
        write_file(name, "x");
    fs::create_directory("folder.htm");
    form.File1_Refresh();
    // Byte order puts capitals first, so "B.htm" comes before "a.htm". "A.HTM" and "c.Htm" are
    // left out for their capitals, ".htm" for its empty base, and folder.htm because it is a
    // folder.
    EXPECT_EQ(form.File1.names(), (std::vector<std::string>{"B.htm", "a.htm", "b.htm"}));
}

TEST_F(FileListTest, AFolderThatCannotBeListedGivesAnEmptyList) {
    write_file("a.htm", "x");
    form.File1_Refresh();
    // The list must hold a name first; otherwise an empty list at the end would not show that the
    // old names were dropped.
    ASSERT_EQ(form.File1.names().size(), 1u);
    fs::create_directory("gone");
    fs::current_path("gone");
    // Removes the folder the program is standing in, which is why the path is built from dir_ and
    // not from the current folder.
    fs::remove(dir_ / "gone");
    form.File1_Refresh();
    EXPECT_TRUE(form.File1.names().empty());
}

TEST_F(FileListTest, AnUnreadableFolderGivesAnEmptyList) {
    write_file("a.htm", "x");
    fs::permissions(".", fs::perms::owner_write | fs::perms::owner_exec);
    // The superuser can list a folder without read permission, so the check runs as an ordinary
    // user. The function returns an empty text for success and a message otherwise.
    EXPECT_EQ(run_as_ordinary_user([&]() -> std::string {
                  form.File1_Refresh();
                  return form.File1.names().empty() ? "" : "the list shows names";
              }),
              "");
}

// With nothing selected a click leaves the typed name alone. A picked name goes into the field
// whole; the cut at the first point comes later, in Nome_File_HTML_TQ.
TEST_F(FileListTest, PickingANameFillsTheNameField) {
    write_file("a.b.htm", "x");
    form.File1_Refresh();
    form.Text6.set_text("typed");
    form.File1_Click();  // nothing selected
    EXPECT_EQ(form.Text6.text(), "typed");
    form.File1.select(0);
    form.File1_Click();
    EXPECT_EQ(form.Text6.text(), "a.b.htm");
    form.Nome_File_HTML_TQ();
    EXPECT_EQ(form.P.Nome_File_HTML, "a.htm");
    EXPECT_EQ(form.P.Nome_File_TQ, "a.TQ");
}

}  // namespace
