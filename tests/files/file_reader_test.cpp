// The field reader: how bytes split into fields, and the general values.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "files/file_table.h"
#include "support/temp_dir.h"

namespace {

using namespace std::string_literals;

// The file number that each table here opens its input under; opening and reading must use the
// same one.
constexpr int N = 4;

// Every field up to the end, then a check that one more read fails.
std::vector<std::string> read_all(FileTable& files) {
    // Testing for the end before each read is what keeps the loop from throwing: an empty file
    // gives no fields at all, not one empty field.
    std::vector<std::string> fields;
    while (!files.Fine_File(N)) fields.push_back(files.Lettore_Campi(N));
    EXPECT_THROW(files.Lettore_Campi(N), FileError);
    // The failed read must leave the reader at its end, so that a caller who catches the error and
    // asks again gets the same answer.
    EXPECT_TRUE(files.Fine_File(N));
    return fields;
}

// Both texts are std::string, not char pointers, because a case may hold NUL bytes, which would
// cut a C string short.
struct SplitCase {
    const char* label;
    std::string bytes;
    std::vector<std::string> fields;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.label; }

class FieldSplit : public TempDirTest, public ::testing::WithParamInterface<SplitCase> {};

// The whole list is compared, so a field too many, such as an empty one after the last line end,
// fails as surely as a wrong one.
TEST_P(FieldSplit, GivesTheFieldsThenTheEnd) {
    write_file("in.txt", GetParam().bytes);
    FileTable files;
    files.Apri_In_Lettura(N, "in.txt");
    EXPECT_EQ(read_all(files), GetParam().fields);
}

// The quote here stands inside the field, not at its start, so it does not protect the commas
// after it: the holes line splits into this text with "3", then "4", "5" and a last field that
// keeps its closing quote and bracket.
const std::string Holes = "<PARAM NAME=Holes VALUE=\"";
const std::string Applet =
    "<APPLET CODE=\"Tessarin.class\" archive=\"vandrel.jar\" WIDTH=400 HEIGHT=300 ALIGN=bottom>";

// The end of the file is not a separator. "a," gives one field, as nothing is left to read after
// the comma, but "a,   " gives a second, empty one, because the blanks are still there to be
// consumed. A CR followed by LF counts as one line end and a CR alone as another, so CR CR LF
// makes two empty fields.
INSTANTIATE_TEST_SUITE_P(
    Texts, FieldSplit,
    ::testing::Values(
        // The program's own files.
        SplitCase{"blank after comma dropped", "Hello, world\r\n", {"Hello", "world"}},
        SplitCase{"holes line", Holes + "3,4,5,6\">\r\n", {Holes + "3", "4", "5", "6\">"}},
        SplitCase{"applet line is one field", Applet + "\r\n", {Applet}},
        SplitCase{"quoted comma", "\"a, b\",c\r\n", {"a, b", "c"}},
        SplitCase{"page end", "<HR>\r\n</HTML>\r\n\r\n", {"<HR>", "</HTML>", ""}},
        SplitCase{"blank line", "\r\n", {""}},
        SplitCase{"trailing comma", "a,\r\nb\r\n", {"a", "", "b"}},
        SplitCase{"empty file", "", {}},
        SplitCase{"no final line end", "a,b", {"a", "b"}},
        SplitCase{"comma at the very end", "a,", {"a"}},
        SplitCase{"quotes inside a plain field stay", "x\"y\",z", {"x\"y\"", "z"}},
        SplitCase{"empty quoted field", "\"\",x\r\n", {"", "x"}},
        SplitCase{"blanks before a quote", "  \"a,b\"\r\n", {"a,b"}},
        SplitCase{"quoted line end", "\"a\r\nb\"\r\nc\r\n", {"a\r\nb", "c"}},
        // Files edited by hand.
        SplitCase{"lone LF", "a\nb\n", {"a", "b"}},
        SplitCase{"lone CR", "a\rb\r", {"a", "b"}},
        SplitCase{"mixed line ends", "a\r\n\nb\r\r\n", {"a", "", "b", ""}},
        SplitCase{"CR then CR LF", "\r\r\n", {"", ""}},
        SplitCase{"unclosed quote runs to the end", "\"abc,def\r\nxyz", {"abc,def\r\nxyz"}},
        SplitCase{"text after closing quote kept", "\"a\"b,c", {"ab", "c"}},
        SplitCase{"blank after closing quote kept", "\"a\" ,c", {"a ", "c"}},
        SplitCase{"tabs are ordinary", "\ta\t,\tb\r\n", {"\ta\t", "\tb"}},
        SplitCase{"blanks before separators stay", "a  ,  b  \r\n", {"a  ", "b  "}},
        SplitCase{"leading blanks skipped", "   x\r\n", {"x"}},
        SplitCase{"blanks only to the end", "a,   ", {"a", ""}},
        SplitCase{"blank line of spaces", "   \r\nz", {"", "z"}},
        SplitCase{"NUL bytes", "a\0b,c\0\r\n"s, {"a\0b"s, "c\0"s}}));

class FieldReaderFiles : public TempDirTest {};

TEST_F(FieldReaderFiles, LineOfMegabytesIsOneField) {
    std::string big(3'000'000, 'x');
    // The step of 1000 runs through all values from 0 to 250 in every 251 steps, so commas,
    // quotes, blanks and line ends turn up as well.
    for (std::size_t i = 0; i < big.size(); i += 1000) big[i] = char(i % 251);  // some NULs too
    // The bytes with a meaning to the reader are replaced, or the text would not be expected back
    // as one field.
    for (std::size_t i = 0; i < big.size(); ++i)
        if (big[i] == ',' || big[i] == '\r' || big[i] == '\n' || big[i] == '"' || big[i] == ' ')
            big[i] = 'y';
    write_file("in.txt", big + "\r\nend");
    FileTable files;
    files.Apri_In_Lettura(N, "in.txt");
    EXPECT_EQ(read_all(files), (std::vector<std::string>{big, "end"}));
}

// The reader fills its buffer in blocks; a CR LF, a quote or a comma on either
// side of a block edge must read as if the edge were not there.
TEST_F(FieldReaderFiles, SeparatorsAcrossBlockEdges) {
    // The lengths slide the separators over offset 65536. At 65535 the CR is the last byte before
    // it and the LF the first one after; at 65534 the opening quote comes first after it, and at
    // 65532 the quoted comma.
    for (std::size_t len = 65530; len <= 65540; ++len) {
        const std::string head(len, 'h');
        write_file("in.txt", head + "\r\n\"q,q\",z\r\n");
        FileTable files;
        files.Apri_In_Lettura(N, "in.txt");
        EXPECT_EQ(read_all(files), (std::vector<std::string>{head, "q,q", "z"})) << len;
    }
}

TEST_F(FieldReaderFiles, BinaryDataEndsWithoutReadingPastTheEnd) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string bytes(1 << 20, '\0');
    for (char& c : bytes) c = char(random());
    write_file("in.bin", bytes);
    FileTable files;
    files.Apri_In_Lettura(N, "in.bin");
    std::size_t reads = 0, field_bytes = 0;
    while (!files.Fine_File(N)) {
        field_bytes += files.Lettore_Campi(N).size();
        ++reads;
    }
    // Each read consumes its field and at least one byte.
    EXPECT_LE(reads, bytes.size());
    // Strictly less, because the separators among the bytes are consumed without becoming part of
    // a field.
    EXPECT_LT(field_bytes, bytes.size());
    EXPECT_THROW(files.Lettore_Campi(N), FileError);
}

// Lines keep what fields would split or join: commas, quotes, blanks.
TEST_F(FieldReaderFiles, LinesKeepCommasAndQuotes) {
    // Covers the three line ends and a last line without one. The lone CR after the quoted text
    // ends that line, and the two LFs in a row give the empty line before "g".
    write_file("in.txt", "a, \"b\r\nc\r\n\"d,e\"\rf\n\ng");
    FieldReader in("in.txt");
    std::vector<std::string> lines;
    while (!in.at_end()) lines.push_back(in.next_line());
    EXPECT_EQ(lines, (std::vector<std::string>{"a, \"b", "c", "\"d,e\"", "f", "", "g"}));
    EXPECT_THROW(in.next_line(), FileError);
}

// An empty number means that the field is to be taken as text and has no numeric value.
struct ValueCase {
    const char* field;
    std::optional<double> number;
};

void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(std::string(c.field));
}

class GeneralValues : public TempDirTest, public ::testing::WithParamInterface<ValueCase> {};

// The accepted form is an optional sign, digits and at most one point, with at least one digit:
// "+.5" and "5." pass, "." and "-" do not. Blanks around the number are ignored, but a blank
// inside it, a tab or an exponent makes it text.
TEST_P(GeneralValues, IsANumberOnlyForADecimalText) {
    const ValueCase& c = GetParam();
    write_file("in.txt", std::string(c.field) + "\r\n");
    FieldReader in("in.txt");
    const GeneralValue value = read_general_value(in);
    EXPECT_EQ(value.number, c.number) << '"' << c.field << '"';
    if (c.number) {
        // Exact comparison is sound here, since values such as -3.5 and 0.5 have an exact binary
        // form.
        EXPECT_EQ(value.as_number(), *c.number);
    } else {
        // Asking text for its number must raise an error, not quietly yield zero.
        EXPECT_THROW(value.as_number(), Failure);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, GeneralValues,
    ::testing::Values(ValueCase{"12", 12}, ValueCase{"  12  ", 12}, ValueCase{"-3.5", -3.5},
                      ValueCase{"+.5", 0.5}, ValueCase{"5.", 5},
                      ValueCase{"007", 7},
                      ValueCase{"", std::nullopt},
                      ValueCase{"abc", std::nullopt},
                      ValueCase{"1.2.3", std::nullopt},
                      ValueCase{"1e3", std::nullopt},
                      ValueCase{"\t4", std::nullopt},
                      ValueCase{"- 3", std::nullopt},
                      ValueCase{".", std::nullopt},
                      ValueCase{"-", std::nullopt},
                      ValueCase{"3\">", std::nullopt},
                      ValueCase{"1 2", std::nullopt}));

}  // namespace
