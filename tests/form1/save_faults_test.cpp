// SAVE over an earlier save while the disk misbehaves: a write that stops at
// any byte of either file, and a refused open, sync or rename of either
// file. Whatever fails, the user sees "*** ERROR FILE ***", no stray file is
// left beside the puzzle, no file stays open, and the next save works. The
// earlier pair stays as it was, page and colour file together, so that a
// load still gives the earlier puzzle and never a mix of the two.

#include <filesystem>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "files/file_system.h"
#include "support/temp_dir.h"
#include "form1/form1.h"

namespace {

namespace fs = std::filesystem;

// A puzzle as a user draws it: holes in every palette colour and pieces of
// a few cells each, so that both files are a few hundred bytes or more.
void draw_puzzle(Form1& f, int seed) {
    f.Command8_Click();
    f.Text7.set_text("20");
    f.Text8.set_text("15");
    f.Text5.set_text("12");
    f.Command7_Click();
    for (int i = 0; i < 60; ++i)
        f.P.Griglia_Shape(i % 20, (i * 7 + seed) % 15) = std::uint8_t(1 + (i + seed) % 8);
    for (int p = 1; p <= 12; ++p) {
        const int cells = 1 + (p + seed) % 9;
        f.P.Dati_Pezzi(p, 1) = std::int16_t(1 << (p % 4));
        f.P.Dati_Pezzi(p, 2) = std::int16_t(p + seed);
        f.P.Dati_Pezzi(p, 3) = std::int16_t(cells);
        for (int k = 0; k < cells; ++k) {
            f.P.Dati_Pezzi(p, 4 + 2 * k) = std::int16_t(k % 3);
            f.P.Dati_Pezzi(p, 5 + 2 * k) = std::int16_t(k / 3);
        }
    }
}

class SaveFaults : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        f = std::make_unique<Form1>(&ops);
        f->Form_Load();
        draw_puzzle(*f, 1);
        save("keep");
        old_page = read_file("keep.htm");
        old_colours = read_file("keep.TQ");
        draw_puzzle(*f, 2);
        save("probe");
        new_page = read_file("probe.htm");
        new_colours = read_file("probe.TQ");
        fs::remove("probe.htm");
        fs::remove("probe.TQ");
        ASSERT_NE(old_page, new_page);
        ASSERT_NE(old_colours, new_colours);
    }

    void save(const std::string& name) {
        f->Text6.set_text(name);
        f->Command5_Click();
    }
    void save_with(const file_system::Faults& plan) {
        const file_system::ScopedFaults scope(plan);
        save("keep");
    }

    static std::set<std::string> folder() {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename());
        return names;
    }

    // What every failed save leaves: the message, nothing open, nothing
    // beside the puzzle's two files.
    void expect_failed() {
        EXPECT_EQ(f->Text6.text(), "*** ERROR FILE ***");
        EXPECT_EQ(f->Files.open_count(), 0);
        EXPECT_FALSE(ops.busy_now);
        EXPECT_EQ(folder(), (std::set<std::string>{"keep.htm", "keep.TQ"}));
    }
    void expect_files(const std::string& page, const std::string& colours) {
        EXPECT_EQ(read_file("keep.htm"), page);
        EXPECT_EQ(read_file("keep.TQ"), colours);
    }
    void expect_next_save_works() {
        save("keep");
        EXPECT_EQ(f->Text6.text(), "keep");
        expect_files(new_page, new_colours);
        EXPECT_EQ(folder(), (std::set<std::string>{"keep.htm", "keep.TQ"}));
    }

    WindowOps ops;
    std::unique_ptr<Form1> f;
    std::string old_page, old_colours, new_page, new_colours;
};

TEST_F(SaveFaults, ADiskThatFillsUpAtAnyByteOfEitherFileKeepsTheEarlierPair) {
    const std::uint64_t total = new_page.size() + new_colours.size();
    for (std::uint64_t room = 0; room < total; ++room) {
        SCOPED_TRACE(room);
        file_system::Faults plan;
        plan.bytes_before_write_fails = room;
        save_with(plan);
        expect_failed();
        expect_files(old_page, old_colours);
        if (HasFailure()) return;
    }
    file_system::Faults exactly_enough;
    exactly_enough.bytes_before_write_fails = total;
    save_with(exactly_enough);
    EXPECT_EQ(f->Text6.text(), "keep");
    expect_files(new_page, new_colours);
}

TEST_F(SaveFaults, TheSaveAfterAFullDiskWorks) {
    // A few places of the sweep above: in the page, at its last byte, in the
    // colour file and at its last byte.
    for (std::uint64_t room : {std::uint64_t{0}, std::uint64_t{new_page.size() / 2},
                               std::uint64_t{new_page.size() - 1}, std::uint64_t{new_page.size()},
                               std::uint64_t{new_page.size() + new_colours.size() - 1}}) {
        SCOPED_TRACE(room);
        file_system::Faults plan;
        plan.bytes_before_write_fails = room;
        save_with(plan);
        expect_failed();
        expect_next_save_works();
        write_file("keep.htm", old_page);
        write_file("keep.TQ", old_colours);
    }
}

struct CallFault {
    const char* label;
    file_system::Faults plan;
    bool page_replaced;  // the page had already replaced the earlier one
};

void PrintTo(const CallFault& c, std::ostream* os) { *os << c.label; }

file_system::Faults opens(int before) {
    file_system::Faults f;
    f.opens_before_open_fails = before;
    return f;
}
file_system::Faults syncs(int before) {
    file_system::Faults f;
    f.syncs_before_sync_fails = before;
    return f;
}
file_system::Faults renames(int before) {
    file_system::Faults f;
    f.renames_before_rename_fails = before;
    return f;
}

// The page is opened, synced and renamed first, the colour file second.
const CallFault call_faults[] = {
    {"PageOpen", opens(0), false},
    {"ColourFileOpen", opens(1), false},
    {"PageSync", syncs(0), false},
    {"ColourFileSync", syncs(1), false},
    {"PageRename", renames(0), false},
    // The one failure that still splits the pair: the colour file cannot
    // take the place of the earlier one after the page already did. Both
    // were complete on the disk by then; the message tells the user to
    // save again.
    {"ColourFileRename", renames(1), true},
};

class SaveCallFaults : public SaveFaults, public ::testing::WithParamInterface<CallFault> {};

TEST_P(SaveCallFaults, KeepTheEarlierFilesAndTheNextSaveWorks) {
    save_with(GetParam().plan);
    expect_failed();
    expect_files(GetParam().page_replaced ? new_page : old_page, old_colours);
    expect_next_save_works();
}

INSTANTIATE_TEST_SUITE_P(Calls, SaveCallFaults, ::testing::ValuesIn(call_faults),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
