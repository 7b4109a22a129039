// A save that fails, however it fails, leaves the previous save as it was
// and no stray file beside it; the next save then works.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

#include "files/file_system.h"
#include "files/file_table.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string Old = "old page\r\n";

class AtomicWrite : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        write_file("p.htm", Old);
    }

    // Writes the lines as a save does; how the write ends is the test's.
    void write_page(int lines) {
        files.Apri_In_Scrittura(1, "p.htm");
        for (int i = 0; i < lines; ++i) files.Scrivi_Riga(1, "line " + std::to_string(i));
    }

    static std::string page(int lines) {
        std::string bytes;
        for (int i = 0; i < lines; ++i) bytes += "line " + std::to_string(i) + "\r\n";
        return bytes;
    }

    // The page and nothing beside it: no temporary file was left behind.
    static void expect_only_the_page(const std::string& bytes) {
        EXPECT_EQ(read_file("p.htm"), bytes);
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename());
        EXPECT_EQ(names, std::set<std::string>{"p.htm"});
    }

    static void expect_untouched() { expect_only_the_page(Old); }

    void expect_next_save_works() {
        file_system::set_faults({});
        files.Chiudi_Tutti_File();
        write_page(3);
        files.Chiudi_File(1);
        expect_only_the_page(page(3));
    }

    FileTable files;
};

TEST_F(AtomicWrite, TheOldFileStaysUntilChiudiFile) {
    write_page(20'000);  // more than one block reaches the disk before the close
    EXPECT_EQ(read_file("p.htm"), Old);
    files.Chiudi_File(1);
    expect_only_the_page(page(20'000));
}

TEST_F(AtomicWrite, DiskFullAtAnyByteKeepsTheOldFile) {
    constexpr int Lines = 12'000;  // about 130 KB: faults inside and between blocks
    const std::size_t size = page(Lines).size();
    std::vector<std::size_t> limits = {0, 1, 65535, 65536, 65537, size - 1};
    for (std::size_t limit = 997; limit < size; limit += size / 37) limits.push_back(limit);
    for (const std::size_t limit : limits) {
        file_system::Faults plan;
        plan.bytes_before_write_fails = limit;
        file_system::ScopedFaults scope(plan);
        bool failed_in_write = false;
        try {
            write_page(Lines);
        } catch (const FileError&) {
            failed_in_write = true;
        }
        if (failed_in_write) {
            // A failed write keeps its number, and writes no more, until the
            // files are closed.
            EXPECT_TRUE(files.is_open(1)) << limit;
            EXPECT_THROW(files.Scrivi_Riga(1, "more"), FileError);
            EXPECT_THROW(files.Chiudi_File(1), FileError);
        } else {
            EXPECT_THROW(files.Chiudi_File(1), FileError) << limit;
        }
        EXPECT_FALSE(files.is_open(1));
        expect_untouched();
    }
    expect_next_save_works();
}

// A save writes the whole page as one line, which goes to the disk without
// passing through the buffer: a full disk anywhere in it still keeps the old file.
TEST_F(AtomicWrite, DiskFullInsideALongLineKeepsTheOldFile) {
    const std::string head = "line 0", line(200'000, 'z');
    for (const std::size_t limit : {std::size_t{0}, std::size_t{5}, std::size_t{10},
                                    std::size_t{65'536}, std::size_t{200'007}}) {
        file_system::Faults plan;
        plan.bytes_before_write_fails = limit;
        file_system::ScopedFaults scope(plan);
        EXPECT_THROW(
            {
                files.Apri_In_Scrittura(1, "p.htm");
                files.Scrivi_Riga(1, head);
                files.Scrivi_Riga(1, line);
                files.Chiudi_File(1);
            },
            FileError)
            << limit;
        files.Chiudi_Tutti_File();
        expect_untouched();
    }
    expect_next_save_works();
}

TEST_F(AtomicWrite, DiskFullOnTheLastByteOfASmallFile) {
    file_system::Faults plan;
    plan.bytes_before_write_fails = page(3).size() - 1;
    file_system::ScopedFaults scope(plan);
    write_page(3);
    EXPECT_THROW(files.Chiudi_File(1), FileError);
    EXPECT_FALSE(files.is_open(1));
    expect_untouched();
    expect_next_save_works();
}

TEST_F(AtomicWrite, ExactlyEnoughRoomSucceeds) {
    file_system::Faults plan;
    plan.bytes_before_write_fails = page(3).size();
    file_system::ScopedFaults scope(plan);
    write_page(3);
    files.Chiudi_File(1);
    EXPECT_EQ(read_file("p.htm"), page(3));
}

struct CloseFault {
    const char* label;
    file_system::Faults plan;
};

void PrintTo(const CloseFault& c, std::ostream* os) { *os << c.label; }

class CloseFaults : public AtomicWrite, public ::testing::WithParamInterface<CloseFault> {};

TEST_P(CloseFaults, ChiudiFileFailsAndKeepsTheOldFile) {
    write_page(3);
    file_system::ScopedFaults scope(GetParam().plan);
    EXPECT_THROW(files.Chiudi_File(1), FileError);
    EXPECT_FALSE(files.is_open(1));
    expect_untouched();
    expect_next_save_works();
}

INSTANTIATE_TEST_SUITE_P(Faults, CloseFaults,
                         ::testing::Values(CloseFault{"rename",
                                                      [] {
                                                          file_system::Faults f;
                                                          f.renames_before_rename_fails = 0;
                                                          return f;
                                                      }()},
                                           CloseFault{"sync", [] {
                                                          file_system::Faults f;
                                                          f.syncs_before_sync_fails = 0;
                                                          return f;
                                                      }()}));

TEST_F(AtomicWrite, AnOpenFaultCreatesNothing) {
    file_system::Faults plan;
    plan.opens_before_open_fails = 0;
    file_system::ScopedFaults scope(plan);
    EXPECT_THROW(files.Apri_In_Scrittura(1, "p.htm"), FileError);
    EXPECT_THROW(files.Apri_In_Lettura(4, "p.htm"), FileError);
    EXPECT_EQ(files.open_count(), 0);
    expect_untouched();
    expect_next_save_works();
}

TEST_F(AtomicWrite, ChiudiTuttiFileAbandonsTheWrite) {
    write_page(3);
    files.Chiudi_Tutti_File();
    expect_untouched();
    expect_next_save_works();
}

TEST_F(AtomicWrite, TheEndOfTheTableAbandonsTheWrite) {
    {
        FileTable other;
        other.Apri_In_Scrittura(1, "p.htm");
        other.Scrivi_Riga(1, "half");
    }
    expect_untouched();
}

// The page is open for writing while the colour file of the same save fails:
// each file stands or falls on its own.
TEST_F(AtomicWrite, TwoWritesFailIndependently) {
    write_file("p.TQ", "1,0,0\r\n");
    write_page(2);
    files.Chiudi_File(1);
    file_system::Faults plan;
    plan.opens_before_open_fails = 0;
    file_system::ScopedFaults scope(plan);
    EXPECT_THROW(files.Apri_In_Scrittura(10, "p.TQ"), FileError);
    EXPECT_EQ(read_file("p.htm"), page(2));
    EXPECT_EQ(read_file("p.TQ"), "1,0,0\r\n");
}

TEST_F(AtomicWrite, AReadFaultIsAFileError) {
    write_file("r.htm", std::string(100'000, 'r'));
    file_system::Faults plan;
    plan.bytes_before_read_fails = 70'000;
    file_system::ScopedFaults scope(plan);
    files.Apri_In_Lettura(4, "r.htm");
    EXPECT_THROW(files.Lettore_Campi(4), FileError);
}

}  // namespace
