// What SAVE would replace: a file the field names that exists and that this
// session neither loaded nor saved under that name is another puzzle's.

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "form1/form1.h"
#include "support/temp_dir.h"

namespace {

// Each test starts in a folder that holds a pair saved by a second form and a lone colour file,
// while f has neither loaded nor saved anything. That makes both names foreign to the session of
// f.
class SaveWarning : public TempDirTest {
protected:
    void SetUp() override {
        // Comes first, since the files below are written under relative names and belong in the
        // temporary folder.
        TempDirTest::SetUp();
        f.Form_Load();
        // Another puzzle's pair, and a colour file without its page.
        Form1 other;
        other.Form_Load();
        other.Text6.set_text("other");
        other.Command5_Click();
        write_file("colours.TQ", "");
    }
    void type_name(const char* name) { f.Text6.set_text(name); }

    Form1 f;
};

struct WarningCase {
    const char* name;
    std::function<void(Form1&)> before;  // what the session did first
    const char* field;
    const char* warning;
};

class SaveWarnings : public SaveWarning, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(SaveWarnings, NameOnlyAnotherPuzzlesFiles) {
    const WarningCase& c = GetParam();
    // Runs before the name is typed, because load and save put their own name in Text6.
    c.before(f);
    type_name(c.field);
    EXPECT_EQ(f.save_warning(), c.warning);
}

const auto nothing = [](Form1&) {};
void load(Form1& f, const char* name) {
    f.Text6.set_text(name);
    f.Command6_Click();
}
void save(Form1& f, const char* name) {
    f.Text6.set_text(name);
    f.Command5_Click();
}

// For "other" both files exist, yet the warning names just the page; the colour file is named when
// it stands alone. Typing other.htm gives the same warning as other.
INSTANTIATE_TEST_SUITE_P(
    Session, SaveWarnings,
    ::testing::Values(WarningCase{"new", nothing, "fresh", ""},
                      WarningCase{"another", nothing, "other", "SAVE will replace other.htm, another puzzle"},
                      WarningCase{"picked", nothing, "other.htm", "SAVE will replace other.htm, another puzzle"},
                      WarningCase{"colours", nothing, "colours", "SAVE will replace colours.TQ, another puzzle"},
                      WarningCase{"loaded", [](Form1& f) { load(f, "other"); }, "other", ""},
                      // The rule is the name: the puzzle loaded under it may since be gone.
                      WarningCase{"loaded, then RESET", [](Form1& f) { load(f, "other"); f.Command8_Click(); },
                                  "other", ""},
                      WarningCase{"saved over", [](Form1& f) { save(f, "other"); }, "other", ""},
                      WarningCase{"saved elsewhere", [](Form1& f) { save(f, "mine"); }, "other",
                                  "SAVE will replace other.htm, another puzzle"},
                      WarningCase{"no name", nothing, "", ""},
                      WarningCase{"a failed save", nothing, error_file_text, ""}),
    [](const auto& info) {
        // GoogleTest accepts letters, digits and underscores in these names, so "loaded, then
        // RESET" becomes loadedthenRESET. Two cases that differ only in spaces or punctuation
        // would clash.
        std::string name;
        for (const char c : std::string(info.param.name))
            if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        return name;
    });

TEST_F(SaveWarning, SaveStillReplacesWithoutAsking) {
    type_name("other");
    // Unless a warning stands at this point, the save below would prove nothing about saving in
    // spite of one.
    ASSERT_FALSE(f.save_warning().empty());
    f.Command5_Click();
    EXPECT_EQ(f.Text6.text(), "other");
    EXPECT_EQ(read_file("other.TQ"), "") << "the fresh puzzle has no holes";
    EXPECT_EQ(f.save_warning(), "") << "saved in this session under that name";
}

}  // namespace
