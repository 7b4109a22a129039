// LOAD and HELP given a file that is no page, colour file or help text:
// each takes its failure path (LOAD beeps, HELP shows "FILE ERROR") within
// a few seconds and without growing the memory with the file.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <tuple>

#include "form1/form1.h"
#include "support/hostile_files.h"
#include "support/saved_pages.h"
#include "support/temp_dir.h"

namespace {

enum class Reader { page, colour_file, help_file };

const char* label_of(Reader r) {
    return r == Reader::page ? "page" : r == Reader::colour_file ? "colour_file" : "help_file";
}

class HostileFiles : public TempDirTest,
                     public ::testing::WithParamInterface<std::tuple<Reader, Hostile>> {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        form.Form_Load();
    }
    WindowOps ops;
    Form1 form{&ops};
};

TEST_P(HostileFiles, TakeTheFailurePathQuickly) {
    const auto [reader, kind] = GetParam();
    form.Text6.set_text("p");
    if (reader == Reader::colour_file) write_file("p.htm", saved_page(2, 1, "", {"8,1,2,0,0,1,0"}));
    make_hostile(reader == Reader::page ? "p.htm" : reader == Reader::colour_file ? "p.TQ" : "Help.txt",
                 kind);
    const long memory_before = peak_memory_mib();
    const auto start = std::chrono::steady_clock::now();
    if (reader == Reader::help_file) {
        form.Command1_Click();
        EXPECT_EQ(form.Text1.text(), "FILE ERROR");
    } else {
        form.Command6_Click();
        EXPECT_EQ(ops.beeps, 1);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_LT(peak_memory_mib() - memory_before, 200);
    EXPECT_EQ(form.Files.open_count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileFiles,
    ::testing::Combine(::testing::Values(Reader::page, Reader::colour_file, Reader::help_file),
                       ::testing::ValuesIn(all_hostile_files())),
    [](const auto& info) {
        return std::string(label_of(std::get<0>(info.param))) + "_" +
               label_of(std::get<1>(info.param));
    });

}  // namespace
