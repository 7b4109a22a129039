// Opening, writing and closing numbered files, and the errors of each.

#include "files/file_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "support/ordinary_user.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// GoogleTest builds a new fixture for each test, so a number left open by one test is not in use
// in the next.
class FileTableTest : public TempDirTest {
protected:
    FileTable files;
};

// A named action on the table. Its last call is the one that must throw; earlier calls only
// prepare the state.
struct OpenErrorCase {
    const char* label;
    std::function<void(FileTable&)> act;
};

void PrintTo(const OpenErrorCase& c, std::ostream* os) { *os << c.label; }

class OpenErrors : public FileTableTest, public ::testing::WithParamInterface<OpenErrorCase> {};

// Each case fails with a FileError naming the file, and the table is as before
// except for what the case opened first.
TEST_P(OpenErrors, FailWithAFileError) {
    // The cases refer to this file and to the folder below by name, so both must exist before the
    // action runs.
    write_file("there.txt", "x\r\n");
    fs::create_directory("folder.htm");
    try {
        GetParam().act(files);
        // Reached only when the action threw nothing.
        FAIL() << "no error";
    } catch (const FileError& e) {
        // For a number in use the message has to name both files. When there.txt holds the number,
        // .htm can come only from the refused a.htm; in the last case there.txt is refused, so it
        // can come only from b.htm, the holder.
        EXPECT_NE(std::string(e.what()).find(".htm"), std::string::npos) << e.what();
    }
}

// Reading and writing share one set of numbers, which is why the last case fails although the two
// modes differ.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenErrors,
    ::testing::Values(
        OpenErrorCase{"missing file", [](FileTable& f) { f.Apri_In_Lettura(4, "missing.htm"); }},
        OpenErrorCase{"directory for reading",
                      [](FileTable& f) { f.Apri_In_Lettura(4, "folder.htm"); }},
        OpenErrorCase{"directory for writing",
                      [](FileTable& f) { f.Apri_In_Scrittura(1, "folder.htm"); }},
        OpenErrorCase{"missing folder",
                      [](FileTable& f) { f.Apri_In_Scrittura(1, "nowhere/x.htm"); }},
        OpenErrorCase{"folder is a file",
                      [](FileTable& f) { f.Apri_In_Scrittura(1, "there.txt/x.htm"); }},
        OpenErrorCase{"reading number in use",
                      [](FileTable& f) {
                          f.Apri_In_Lettura(4, "there.txt");
                          f.Apri_In_Lettura(4, "a.htm");
                      }},
        OpenErrorCase{"writing number in use",
                      [](FileTable& f) {
                          f.Apri_In_Scrittura(1, "b.htm");
                          f.Apri_In_Scrittura(1, "c.htm");
                      }},
        OpenErrorCase{"number in use by the other mode", [](FileTable& f) {
                          f.Apri_In_Scrittura(1, "b.htm");
                          f.Apri_In_Lettura(1, "there.txt");
                      }}));

// This device delivers bytes without end, so a reader that accepted it would never reach the end
// of the file. The refusal must not use up the number either.
TEST_F(FileTableTest, ADeviceIsNotReadAsAFile) {
    EXPECT_THROW(files.Apri_In_Lettura(4, "/dev/zero"), FileError);
    EXPECT_EQ(files.open_count(), 0);
}

TEST_F(FileTableTest, ReadOnlyPlacesAreRefusedAtOnce) {
    write_file("locked.htm", "old");
    // The file refuses writing although its folder allows it. The folder made below is the
    // opposite case: it can be entered, but no new file can be created in it.
    fs::permissions("locked.htm", fs::perms::owner_read);
    fs::create_directory("shut");
    fs::permissions("shut", fs::perms::owner_read | fs::perms::owner_exec);
    // Permission bits do not stop the superuser, so the attempts go through this helper. The
    // lambda returns an empty string on success and otherwise says what went wrong.
    EXPECT_EQ(run_as_ordinary_user([&]() -> std::string {
                  for (const char* name : {"locked.htm", "shut/x.htm"}) {
                      try {
                          files.Apri_In_Scrittura(1, name);
                          return std::string(name) + " was opened";
                      } catch (const FileError&) {
                      }
                  }
                  // Both refusals must have left the table empty.
                  return files.open_count() == 0 ? "" : "a number stayed in use";
              }),
              "");
    // A refused open must not have truncated the old file.
    EXPECT_EQ(read_file("locked.htm"), "old");
}

TEST_F(FileTableTest, FailedOpenLeavesTheNumberFree) {
    EXPECT_THROW(files.Apri_In_Lettura(4, "missing.htm"), FileError);
    EXPECT_FALSE(files.is_open(4));
    write_file("a.htm", "a");
    // The same number opens with no close in between, which shows that the failed open did not
    // hold it.
    files.Apri_In_Lettura(4, "a.htm");
    EXPECT_TRUE(files.is_open(4));
}

// A command that fails between open and close leaves its number in use, so the
// next open under it fails until the files are closed.
TEST_F(FileTableTest, NumberLeftInUseByAFailedReadUntilAllAreClosed) {
    write_file("a.htm", "one\r\n");
    files.Apri_In_Lettura(4, "a.htm");
    files.Lettore_Campi(4);
    // The file has a single field, so this second read fails at the end, and the number stays open
    // after the error.
    EXPECT_THROW(files.Lettore_Campi(4), FileError);
    EXPECT_TRUE(files.is_open(4));
    EXPECT_THROW(files.Apri_In_Lettura(4, "a.htm"), FileError);
    // Only the number left behind is blocked; another one can still be opened beside it.
    files.Apri_In_Scrittura(10, "b.TQ");
    EXPECT_EQ(files.open_count(), 2);
    files.Chiudi_Tutti_File();
    EXPECT_EQ(files.open_count(), 0);
    // After the general close the number is free again and reading starts at the first field, not
    // at the old position.
    files.Apri_In_Lettura(4, "a.htm");
    EXPECT_EQ(files.Lettore_Campi(4), "one");
}

// Number 4 is open for reading, 1 for writing and 5 not at all, so each call below meets either a
// free number or the wrong mode.
TEST_F(FileTableTest, OperationsOnTheWrongNumberFail) {
    write_file("a.htm", "a");
    files.Apri_In_Lettura(4, "a.htm");
    files.Apri_In_Scrittura(1, "b.htm");
    EXPECT_THROW(files.Lettore_Campi(5), FileError);
    EXPECT_THROW(files.Fine_File(5), FileError);
    EXPECT_THROW(files.Scrivi_Riga(5, "x"), FileError);
    EXPECT_THROW(files.Scrivi_Riga(4, "x"), FileError);
    EXPECT_THROW(files.Lettore_Campi(1), FileError);
    EXPECT_THROW(files.Fine_File(1), FileError);
    // Zero is refused as a number even though nothing holds it and the file exists.
    EXPECT_THROW(files.Apri_In_Lettura(0, "a.htm"), FileError);
    files.Chiudi_File(5);  // closing a number that is not open does nothing
    // None of the failed calls opened or closed anything.
    EXPECT_EQ(files.open_count(), 2);
}

TEST_F(FileTableTest, ChiudiFileFreesTheNumber) {
    write_file("a.htm", "a");
    files.Apri_In_Lettura(4, "a.htm");
    files.Chiudi_File(4);
    EXPECT_FALSE(files.is_open(4));
    files.Apri_In_Lettura(4, "a.htm");
    // The second open begins again at the start of the file.
    EXPECT_EQ(files.Lettore_Campi(4), "a");
}

TEST_F(FileTableTest, LinesAreWrittenUnchangedWithCrLf) {
    files.Apri_In_Scrittura(1, "out.htm");
    files.Scrivi_Riga(1, "<HTML>");
    files.Scrivi_Riga(1, "");
    // The inner CR LF, the quotes and the NUL must be written byte for byte. The s suffix is
    // needed, as a plain literal would be cut at the NUL.
    files.Scrivi_Riga(1, "a, \"b\"\r\nc\0d"s);
    // A long line checks that large writes arrive whole and in order after the short ones.
    files.Scrivi_Riga(1, std::string(200'000, 'z'));
    files.Chiudi_File(1);
    EXPECT_EQ(read_file("out.htm"),
              "<HTML>\r\n\r\na, \"b\"\r\nc\0d\r\n"s + std::string(200'000, 'z') + "\r\n");
}

// No line was written, so no CR LF may appear, but the file itself must still be created.
TEST_F(FileTableTest, AnEmptyWriteGivesAnEmptyFile) {
    files.Apri_In_Scrittura(10, "x.TQ");
    files.Chiudi_File(10);
    EXPECT_EQ(read_file("x.TQ"), "");
}

TEST_F(FileTableTest, ALongerOldFileKeepsOnlyTheNewContent) {
    // The old text is far longer than the five new bytes, so any tail left from it would show in
    // the comparison.
    write_file("out.htm", std::string(10'000, 'o'));
    files.Apri_In_Scrittura(1, "out.htm");
    files.Scrivi_Riga(1, "new");
    files.Chiudi_File(1);
    EXPECT_EQ(read_file("out.htm"), "new\r\n");
}

TEST_F(FileTableTest, WritesIntoAFolderByRelativeName) {
    fs::create_directory("sub");
    files.Apri_In_Scrittura(1, "sub/p.htm");
    files.Scrivi_Riga(1, "p");
    files.Chiudi_File(1);
    EXPECT_EQ(read_file("sub/p.htm"), "p\r\n");
}

// Gives the permission bits, with the file type masked out. stat follows links, so for a link this
// would be the mode of its target.
mode_t mode_of(const char* name) {
    struct stat st;
    EXPECT_EQ(::stat(name, &st), 0);
    return st.st_mode & 07777;
}

TEST_F(FileTableTest, PermissionsOfNewAndReplacedFiles) {
    // The mask belongs to the whole process, so it is fixed for this test and put back at the end.
    // With 022 a new file asked for as 0666 gets 0644.
    const mode_t mask = ::umask(022);
    files.Apri_In_Scrittura(1, "new.htm");
    files.Chiudi_File(1);
    EXPECT_EQ(mode_of("new.htm"), 0644u);

    write_file("kept.htm", "old");
    ::chmod("kept.htm", 0640);
    // Writing over an existing file must keep its own 0640 and not give it the 0644 of a new one.
    files.Apri_In_Scrittura(1, "kept.htm");
    files.Chiudi_File(1);
    EXPECT_EQ(mode_of("kept.htm"), 0640u);
    ::umask(mask);
}

TEST_F(FileTableTest, WritingThroughALinkReplacesItsTarget) {
    fs::create_directory("real");
    write_file("real/p.htm", "old");
    fs::create_symlink("real/p.htm", "p.htm");
    files.Apri_In_Scrittura(1, "p.htm");
    files.Scrivi_Riga(1, "new");
    files.Chiudi_File(1);
    // The link itself must survive; replacing it with a regular file would leave the old text in
    // real/p.htm.
    EXPECT_TRUE(fs::is_symlink("p.htm"));
    EXPECT_EQ(read_file("real/p.htm"), "new\r\n");
}

}  // namespace
