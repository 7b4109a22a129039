// The field reader on arbitrary bytes, compared field by field with a plain
// reading of the same bytes held in memory. Its first byte chooses how the
// file is laid out:
//   bit 7     a long first line in front, so that the reader's 64 KiB buffer
//             ends (bits 0..6) bytes into the rest of the input; separators
//             and quotes then straddle a refill;
//   bit 6     the disk fails to read after (second byte * 7) bytes;
//   bit 5     fields are read as general values instead of text.
// Every read must give the field the plain reading gives, the end must come
// where it ends, and a read past the end must fail cleanly.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/file_system.h"
#include "files/file_table.h"
#include "fuzz_support.h"
#include "model/numbers.h"

namespace {

constexpr std::size_t reader_buffer = 64 * 1024;
constexpr int Number = 4;

// The fields of bytes by the rules the reader documents.
class PlainReading {
public:
    explicit PlainReading(std::string_view bytes) : s_(bytes) {}
    bool at_end() const { return pos_ >= s_.size(); }
    std::string next() {
        std::string field;
        while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
        if (pos_ < s_.size() && s_[pos_] == '"') {
            const std::size_t close = std::min(s_.find('"', pos_ + 1), s_.size());
            field.append(s_.substr(pos_ + 1, close - pos_ - 1));
            pos_ = std::min(close + 1, s_.size());
        }
        const std::size_t end = std::min(s_.find_first_of(",\r\n", pos_), s_.size());
        field.append(s_.substr(pos_, end - pos_));
        pos_ = end;
        if (pos_ < s_.size()) {
            const char separator = s_[pos_++];
            if (separator == '\r' && pos_ < s_.size() && s_[pos_] == '\n') ++pos_;
        }
        return field;
    }

private:
    std::string_view s_;
    std::size_t pos_ = 0;
};

bool is_decimal(std::string_view t) {
    std::size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    int digits = 0, points = 0;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9') ++digits;
        else if (t[i] == '.' && points == 0) ++points;
        else return false;
    }
    return digits > 0;
}

void check_value(const GeneralValue& value, const std::string& expected) {
    FUZZ_CHECK(value.text == expected);
    const std::string_view trimmed = trim_blanks(expected);
    FUZZ_CHECK(value.number.has_value() == is_decimal(trimmed));
    if (value.number) FUZZ_CHECK(*value.number == Numero_Da_Testo(trimmed));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::InScratchFolder scratch;
    if (size < 2) return 0;
    const std::uint8_t mode = data[0];
    const std::uint8_t fault_at = data[1];
    std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
    if (mode & 0x80) {
        const std::size_t into_rest = mode & 0x7f;
        bytes = std::string(reader_buffer - into_rest - 2, 'x') + "\r\n" + bytes;
    }
    const bool as_values = mode & 0x20;
    fuzz::write_file("f.txt", bytes);

    file_system::Faults plan;
    if (mode & 0x40) plan.bytes_before_read_fails = std::uint64_t{fault_at} * 7;
    file_system::ScopedFaults scope(plan);

    FileTable files;
    files.Apri_In_Lettura(Number, "f.txt");
    PlainReading plain(bytes);
    std::size_t reads = 0;
    try {
        while (!files.Fine_File(Number)) {
            FUZZ_CHECK(!plain.at_end());
            // Every read takes at least one byte, so the reads are bounded.
            FUZZ_CHECK(++reads <= bytes.size());
            const std::string expected = plain.next();
            if (as_values) check_value(read_general_value(files.reader(Number)), expected);
            else FUZZ_CHECK(files.Lettore_Campi(Number) == expected);
        }
        FUZZ_CHECK(plain.at_end());
        bool failed = false;
        try {
            files.Lettore_Campi(Number);
        } catch (const FileError&) {
            failed = true;
        }
        FUZZ_CHECK(failed);
    } catch (const FileError&) {
        // Only the disk fault may end the reading early.
        FUZZ_CHECK(plan.bytes_before_read_fails && *plan.bytes_before_read_fails <= bytes.size());
    }
    files.Chiudi_File(Number);
    FUZZ_CHECK(files.open_count() == 0);
    return 0;
}
