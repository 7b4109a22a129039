// Page and colour file names formed from the file name field.

#include "files/file_names.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* field;
    const char* html;
    const char* tq;
};

// Prints the field quoted and with its control bytes escaped, so that cases differing in blanks or
// tabs can be told apart in a failure.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(std::string(c.field));
}

class FileNamesFor : public ::testing::TestWithParam<NameCase> {};

// The cut ignores folder separators: "my.files\puzzle" is cut at the point inside the folder part
// and gives "my", while "sub/Puzzle" has no point and keeps its folder.
TEST_P(FileNamesFor, CutsAtTheFirstPointAfterTrimming) {
    const auto names = file_names_for(GetParam().field);
    // Stops the case here when no names come back, since the lines below look inside the result.
    ASSERT_TRUE(names);
    EXPECT_EQ(names->first, GetParam().html);
    EXPECT_EQ(names->second, GetParam().tq);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FileNamesFor,
    ::testing::Values(NameCase{"puzzle", "puzzle.htm", "puzzle.TQ"},
                      NameCase{"puzzle.htm", "puzzle.htm", "puzzle.TQ"},
                      NameCase{"  my.old.puzzle.htm  ", "my.htm", "my.TQ"},
                      NameCase{"my.files\\puzzle", "my.htm", "my.TQ"},
                      NameCase{"sub/Puzzle", "sub/Puzzle.htm", "sub/Puzzle.TQ"},
                      NameCase{"My Puzzle.HTM", "My Puzzle.htm", "My Puzzle.TQ"},
                      NameCase{"a.b.htm", "a.htm", "a.TQ"},
                      NameCase{"\tx\t", "\tx\t.htm", "\tx\t.TQ"},  // only spaces are blanks
                      NameCase{"citt\xc3\xa0 \xe2\x82\xac.htm", "citt\xc3\xa0 \xe2\x82\xac.htm",
                               "citt\xc3\xa0 \xe2\x82\xac.TQ"}));

// A base that names no file would save the hidden ".htm" and ".TQ".
class NoFileName : public ::testing::TestWithParam<const char*> {};

// What stands before the first point must end in a name: "../x" is cut to nothing and "sub/.htm"
// to "sub/", so neither yields a pair.
TEST_P(NoFileName, GivesNoNames) { EXPECT_FALSE(file_names_for(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Fields, NoFileName,
                         ::testing::Values("", "   ", ".htm", "./x", "../x", " .TQ ", "sub/.htm",
                                           "/"));

}  // namespace
