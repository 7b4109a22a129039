// A save keeps the file it replaces what it was: its links, its owner and
// its mode, also where the saver may not create files beside it. The cases
// run as an ordinary user, since permissions do not bind root.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <cstdio>
#include <functional>
#include <set>

#include "files/file_system.h"
#include "files/file_table.h"
#include "support/ordinary_user.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Made {
    std::string page;  // the name the save is given
    std::string real;  // the file that must end up with the new text
};

struct IdentityCase {
    const char* label;
    bool needs_another_user;
    // Lays out the folder (as the test's own user) and names the files.
    std::function<Made()> lay_out;
    // What else must hold after the save; the empty text when it does.
    std::function<std::string(const Made&)> check;
};

void PrintTo(const IdentityCase& c, std::ostream* os) { *os << c.label; }

struct stat stat_of(const std::string& name) {
    struct stat st {};
    ::lstat(name.c_str(), &st);
    return st;
}

void make_folder(const std::string& name, mode_t mode, bool ordinary = true) {
    fs::create_directory(name);
    if (ordinary) ::chown(name.c_str(), ordinary_uid(), ordinary_gid());
    ::chmod(name.c_str(), mode);
}

void make_page(const std::string& name, mode_t mode, bool ordinary = true) {
    std::FILE* out = std::fopen(name.c_str(), "wb");
    std::fputs("old page\r\n", out);
    std::fclose(out);
    if (ordinary) ::chown(name.c_str(), ordinary_uid(), ordinary_gid());
    ::chmod(name.c_str(), mode);
}

std::string content_of(const std::string& name) {
    std::string bytes;
    if (std::FILE* in = std::fopen(name.c_str(), "rb")) {
        for (int c; (c = std::fgetc(in)) != EOF;) bytes.push_back(char(c));
        std::fclose(in);
    }
    return bytes;
}

// Only the listed names in the folder: no hidden file left behind.
std::string only(const std::string& folder, std::set<std::string> names) {
    std::set<std::string> found;
    for (const auto& e : fs::directory_iterator(folder)) found.insert(e.path().filename());
    return found == names ? "" : "unexpected files in " + folder;
}

// names/p.htm, a link to real/p.htm.
Made linked_page(bool page_exists) {
    make_folder("real", 0755);
    if (page_exists) make_page("real/p.htm", 0644);
    make_folder("names", 0755);
    fs::create_symlink("../real/p.htm", "names/p.htm");
    return Made{"names/p.htm", "real/p.htm"};
}

std::string link_kept(const Made& m) {
    if (!fs::is_symlink(m.page)) return "the link was replaced";
    return only("real", {"p.htm"});
}

class SaveKeepsIdentity : public TempDirTest, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(SaveKeepsIdentity, WritesTheNewTextIntoTheSameFile) {
    const IdentityCase& c = GetParam();
    if (c.needs_another_user && ::geteuid() != 0)
        GTEST_SKIP() << "a file of another user can be made only as root";
    const Made made = c.lay_out();
    const std::string problem = run_as_ordinary_user([&]() -> std::string {
        FileTable files;
        try {
            files.Apri_In_Scrittura(1, made.page);
            files.Scrivi_Riga(1, "new page");
            files.Chiudi_File(1);
        } catch (const FileError& e) {
            return std::string("the save failed: ") + e.what();
        }
        if (content_of(made.real) != "new page\r\n") return made.real + " lacks the new text";
        return c.check(made);
    });
    EXPECT_EQ(problem, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveKeepsIdentity,
    ::testing::Values(
        IdentityCase{"read-only folder with a writable page", false,
                     [] {
                         make_folder("shut", 0755);
                         make_page("shut/p.htm", 0644);
                         ::chmod("shut", 0555);
                         return Made{"shut/p.htm", "shut/p.htm"};
                     },
                     [](const Made&) { return only("shut", {"p.htm"}); }},
        IdentityCase{"sticky folder with another user's writable page", true,
                     [] {
                         make_folder("shared", 01777, false);
                         make_page("shared/p.htm", 0666, false);
                         return Made{"shared/p.htm", "shared/p.htm"};
                     },
                     [](const Made& m) -> std::string {
                         const struct stat st = stat_of(m.real);
                         if (st.st_uid != 0) return "the page changed owner";
                         if ((st.st_mode & 07777) != 0666) return "the page changed mode";
                         return only("shared", {"p.htm"});
                     }},
        IdentityCase{"hard-linked page", false,
                     [] {
                         make_folder("linked", 0755);
                         make_page("linked/p.htm", 0640);
                         fs::create_hard_link("linked/p.htm", "linked/other.htm");
                         return Made{"linked/p.htm", "linked/other.htm"};
                     },
                     [](const Made& m) -> std::string {
                         const struct stat a = stat_of(m.page), b = stat_of(m.real);
                         if (a.st_ino != b.st_ino || a.st_nlink != 2) return "the links split";
                         if ((a.st_mode & 07777) != 0640) return "the page changed mode";
                         return "";
                     }},
        IdentityCase{"symbolically linked page", false, [] { return linked_page(true); },
                     link_kept},
        IdentityCase{"link to a page not made yet", false, [] { return linked_page(false); },
                     link_kept}));

// A link into a folder that does not exist cannot be written through; the
// save fails at once and the link stays.
class SaveThroughLinks : public TempDirTest {};

TEST_F(SaveThroughLinks, ALinkIntoAMissingFolderFailsAndStays) {
    fs::create_symlink("gone/p.htm", "p.htm");
    FileTable files;
    EXPECT_THROW(files.Apri_In_Scrittura(1, "p.htm"), FileError);
    EXPECT_TRUE(fs::is_symlink("p.htm"));
    EXPECT_EQ(fs::read_symlink("p.htm"), "gone/p.htm");
}

// Written in place, a failure puts the old bytes back.
TEST_F(SaveThroughLinks, AFailedWriteInPlaceLeavesTheOldText) {
    make_page("p.htm", 0644);
    fs::create_hard_link("p.htm", "q.htm");  // so the page is written in place
    FileTable files;
    files.Apri_In_Scrittura(1, "p.htm");
    files.Scrivi_Riga(1, "a new page that is longer than the old one");
    {
        file_system::Faults plan;
        plan.syncs_before_sync_fails = 0;
        file_system::ScopedFaults scope(plan);
        EXPECT_THROW(files.Chiudi_File(1), FileError);
    }
    EXPECT_EQ(content_of("q.htm"), "old page\r\n");
    EXPECT_EQ(stat_of("p.htm").st_nlink, 2u);
    EXPECT_EQ(files.open_count(), 0);
}

}  // namespace
