#pragma once
// The one way the program reads and writes a file, for the editor's own
// files through the open-file table (files/file_table.h) and for every other
// file (pictures, checkpoints, part lines, pages read without a window)
// directly. Every failure throws FileError (model/failure.h) naming the file
// and what failed.
//
// Reading is bounded: a file larger than max_file_bytes, or a field longer
// than max_field_bytes, fails as a read error does, before it costs more
// memory or time than that. Only a regular file is read; a pipe, a device or
// a folder fails at the open, which never waits for a writer.
//
// Writing is all or nothing: the target is replaced only once the new bytes
// are complete on the disk, and every other ending (a failed write, a writer
// dropped before commit) leaves it as it was.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/failure.h"

// Far above anything the editor writes (its largest page is about 1.5 MB,
// its largest field a few hundred bytes), so that only a file that is no
// page, colour file or help text meets them.
constexpr std::uint64_t max_file_bytes = std::uint64_t{32} << 20;
constexpr std::size_t max_field_bytes = std::size_t{4} << 20;

// A file read field by field, or line by line, through a buffer. The field
// lives in the reader and keeps its capacity, so reading a long page
// allocates nothing per field.
//
// A field starts after any spaces; a field that starts with a double quote
// runs to the next double quote (commas and line ends inside belong to it;
// an unclosed quote runs to the end of the file), and whatever follows the
// closing quote up to the separator is appended. Otherwise a field runs to
// the next comma or line end. The separator is consumed. A line end is CR LF,
// a lone LF or a lone CR. Tabs are ordinary characters; spaces in front of a
// separator stay in the field.
class FieldReader {
public:
    // Fails when the file cannot be opened, is no regular file or is too large.
    explicit FieldReader(std::string name);
    ~FieldReader();
    FieldReader(const FieldReader&) = delete;
    FieldReader& operator=(const FieldReader&) = delete;

    const std::string& name() const { return name_; }
    // True when no characters remain to be read.
    bool at_end() { return !fill(); }
    // The next field; the reference stays valid until the next read. Fails
    // when no characters remain.
    const std::string& next_field();
    // The rest of the line, quotes and commas as they are, and its line end
    // consumed; bounded as a field is. Fails when no characters remain.
    const std::string& next_line();

private:
    // True when a byte waits at pos_.
    bool fill() { return pos_ < end_ || refill(); }
    bool refill();
    template <typename Stop>
    void append_until(Stop stop);
    void skip_separator();

    std::string name_;
    int fd_ = -1;
    std::unique_ptr<char[]> buffer_;
    std::size_t pos_ = 0, end_ = 0;
    std::uint64_t total_ = 0;
    bool eof_ = false;
    std::string field_;
};

// The text with the blanks (spaces) at both ends removed.
std::string_view trim_blanks(std::string_view text);

// A field read as a general value: a number when the field, blanks at both
// ends removed, is a decimal number (an optional sign, digits with at most one
// point, at least one digit); otherwise only its text.
struct GeneralValue {
    std::string text;
    std::optional<double> number;
    // The number; throws Failure when the field is not a number, as a
    // conversion of text to a whole number does.
    double as_number() const;
};

// The next field of the reader as a general value.
GeneralValue read_general_value(FieldReader& in);

// A file opened for writing, which replaces its target only once it is
// complete on the disk. Where a rename keeps the target what it was (a single
// link, owned by the writer, in a folder the writer may write), the bytes go
// to a hidden file beside the target that is renamed over it, and a failure
// never touches the target. Anywhere else (a folder the writer may not write,
// a shared folder holding another user's file, a file with several links) a
// rename would fail or change whose the file is and split its links, so the
// new bytes are written into the target itself, keeping its links, owner and
// mode; its old bytes are kept in memory and written back if that fails. A
// symbolic link keeps pointing to its file, also to a file it creates.
class FileWriter {
public:
    // Fails at once when the file could never be written: a missing or
    // read-only folder for a new file, a folder of that name, a read-only
    // file.
    explicit FileWriter(std::string name);
    // Drops an unfinished file: the target stays as it was.
    ~FileWriter() { abandon(); }
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    const std::string& name() const { return name_; }

    // The text unchanged, then CR LF.
    void write_line(std::string_view text);
    // The bytes unchanged. After a failed write every later one fails.
    void write(std::string_view bytes);

    // finish, then replace, made durable: the target holds what was written.
    void commit();
    // Everything written is on the disk in the hidden file; written in
    // place, it waits in memory for replace.
    void finish();
    // The finished file takes the target's place; the rename is durable once
    // the folder is synced.
    void replace();

    const std::string& folder() const { return folder_; }

private:
    std::string follow_links(const std::string& name) const;
    std::optional<struct stat> check_target() const;
    bool rename_keeps_identity(const struct stat& st) const;
    [[noreturn]] void refuse(const std::string& reason) const;
    bool create_temporary(const std::optional<struct stat>& old);
    void open_in_place(const struct stat& old);
    std::optional<std::string> read_old_bytes(const struct stat& old) const;
    void write_in_place();
    void put_in_place(std::string_view bytes);
    void flush();
    using Failing = void (FileWriter::*)(const char*);
    void write_out(std::string_view bytes, Failing failing = &FileWriter::fail);
    [[noreturn]] void fail(const char* operation);
    [[noreturn]] void fail_keeping_file(const char* operation);
    FileError error_of(const char* operation, int error) const;
    void abandon() noexcept;

    std::string name_, target_, folder_, temp_;
    int fd_ = -1;
    bool in_place_ = false;
    std::string pending_;
    std::optional<std::string> old_bytes_;
};
