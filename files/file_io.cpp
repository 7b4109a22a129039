#include "files/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

#include "files/file_system.h"
#include "model/numbers.h"

namespace {

// Large enough that a page costs a handful of system calls, small enough to
// keep per open file.
constexpr std::size_t block_bytes = 64 * 1024;

// The file system layer refuses what is not a regular file with ENODEV.
std::string why(int error) { return error == ENODEV ? "not a regular file" : std::strerror(error); }

std::string mebibytes(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

bool is_decimal(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool digit = false, point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            digit = true;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

}  // namespace

// The buffer is left as it comes: a page is read into a few of its bytes.
FieldReader::FieldReader(std::string name)
    : name_(std::move(name)), buffer_(std::make_unique_for_overwrite<char[]>(block_bytes)) {
    fd_ = file_system::open_read(name_);
    if (fd_ < 0) throw FileError("cannot open " + name_ + " for reading: " + why(errno));
    struct stat st;
    if (::fstat(fd_, &st) == 0 && static_cast<std::uint64_t>(st.st_size) > max_file_bytes) {
        file_system::close(fd_);
        throw FileError("cannot open " + name_ + " for reading: larger than " +
                        mebibytes(max_file_bytes));
    }
}

FieldReader::~FieldReader() { file_system::close(fd_); }

const std::string& FieldReader::next_field() {
    if (!fill()) throw FileError("cannot read past the end of " + name_);
    // Nearly every field of a page is a short number, unquoted, whose
    // separator is in the buffer already: taken in one pass.
    const char* const begin = buffer_.get() + pos_;
    const char* const end = buffer_.get() + end_;
    const char* at = begin;
    while (at != end && *at == ' ') ++at;
    if (at != end && *at != '"') {
        const char* stop = at;
        while (stop != end && *stop != ',' && *stop != '\r' && *stop != '\n') ++stop;
        if (stop != end) {
            field_.assign(at, stop);
            pos_ += static_cast<std::size_t>(stop - begin);
            skip_separator();
            return field_;
        }
    }
    field_.clear();
    while (fill() && buffer_[pos_] == ' ') ++pos_;
    if (fill() && buffer_[pos_] == '"') {
        ++pos_;
        append_until([](char c) { return c == '"'; });
        if (fill()) ++pos_;  // the closing quote
    }
    // Text after a closing quote stays in the field, as does every blank
    // in front of the comma or the line end.
    append_until([](char c) { return c == ',' || c == '\r' || c == '\n'; });
    skip_separator();
    return field_;
}

const std::string& FieldReader::next_line() {
    if (!fill()) throw FileError("cannot read past the end of " + name_);
    field_.clear();
    append_until([](char c) { return c == '\r' || c == '\n'; });
    skip_separator();
    return field_;
}

bool FieldReader::refill() {
    while (!eof_) {
        const ssize_t got = file_system::read(fd_, buffer_.get(), block_bytes);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw FileError("cannot read " + name_ + ": " + why(errno));
        }
        pos_ = 0;
        end_ = static_cast<std::size_t>(got);
        eof_ = got == 0;
        // A file that grows while it is read is held to the same limit.
        total_ += end_;
        if (total_ > max_file_bytes)
            throw FileError("cannot read " + name_ + ": larger than " +
                            mebibytes(max_file_bytes));
        if (!eof_) return true;
    }
    return false;
}

template <typename Stop>
void FieldReader::append_until(Stop stop) {
    while (fill()) {
        const char* begin = buffer_.get() + pos_;
        const char* end = buffer_.get() + end_;
        const char* at = std::find_if(begin, end, stop);
        field_.append(begin, static_cast<std::size_t>(at - begin));
        pos_ += static_cast<std::size_t>(at - begin);
        if (field_.size() > max_field_bytes)
            throw FileError("cannot read " + name_ + ": a field longer than " +
                            mebibytes(max_field_bytes));
        if (at != end) return;
    }
}

// A comma, or a line end: CR LF, a lone LF or a lone CR.
void FieldReader::skip_separator() {
    if (!fill()) return;
    const char c = buffer_[pos_++];
    if (c == '\r' && fill() && buffer_[pos_] == '\n') ++pos_;
}
FileWriter::FileWriter(std::string name) : name_(std::move(name)) {
    target_ = follow_links(name_);
    const std::optional<struct stat> old = check_target();
    const std::filesystem::path folder = std::filesystem::path(target_).parent_path();
    folder_ = folder.empty() ? "." : folder.string();
    if (old && !rename_keeps_identity(*old))
        open_in_place(*old);
    else if (!create_temporary(old))
        open_in_place(*old);
}

void FileWriter::write_line(std::string_view text) {
    write(text);
    write("\r\n");
}

void FileWriter::write(std::string_view bytes) {
    if (fd_ < 0) throw FileError("cannot write " + name_ + ": an earlier write failed");
    if (in_place_ || pending_.size() + bytes.size() < block_bytes) {
        pending_.append(bytes);
    } else {
        // A whole page in one line goes out as it stands: copying it into
        // the buffer would hold the page twice for nothing.
        flush();
        write_out(bytes);
    }
    if (!in_place_ && pending_.size() >= block_bytes) flush();
}

void FileWriter::commit() {
    finish();
    replace();
    file_system::sync_folder(folder_);
}

void FileWriter::finish() {
    if (fd_ < 0) throw FileError("cannot write " + name_ + ": an earlier write failed");
    if (in_place_) return;
    flush();
    if (file_system::sync(fd_) != 0) fail("write");
    if (file_system::close(std::exchange(fd_, -1)) != 0) fail("write");
}

void FileWriter::replace() {
    if (in_place_) return write_in_place();
    if (file_system::rename(temp_, target_) != 0) fail("replace");
    temp_.clear();
}

// Writing through a link updates the file it points to and keeps the
// link, also when that file does not exist yet.
std::string FileWriter::follow_links(const std::string& name) const {
    namespace fs = std::filesystem;
    fs::path path = name;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(path, ec)) return path.string();
        const fs::path to = fs::read_symlink(path, ec);
        if (ec) refuse(ec.message());
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
    refuse(why(ELOOP));
}

// Fails at once for a name that could never be replaced; gives what the
// file system says of an existing target.
std::optional<struct stat> FileWriter::check_target() const {
    if (target_.empty()) refuse(why(ENOENT));
    struct stat st;
    if (::stat(target_.c_str(), &st) != 0) {
        if (errno != ENOENT) refuse(why(errno));
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) refuse(why(EISDIR));
    if (!S_ISREG(st.st_mode)) refuse("not a regular file");
    if (::access(target_.c_str(), W_OK) != 0) refuse(why(errno));
    return st;
}

bool FileWriter::rename_keeps_identity(const struct stat& st) const {
    return st.st_nlink == 1 && st.st_uid == ::geteuid() &&
           ::faccessat(AT_FDCWD, folder_.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

void FileWriter::refuse(const std::string& reason) const {
    throw FileError("cannot create " + name_ + ": " + reason);
}

// The hidden file beside the target, with the mode and group of the file
// it replaces; false when the group cannot be kept.
bool FileWriter::create_temporary(const std::optional<struct stat>& old) {
    static std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%016llx",
                      static_cast<unsigned long long>(random()));
        temp_ = folder_ + "/.tilewright-" + suffix + ".tmp";
        fd_ = file_system::create_new(temp_, 0666);
        if (fd_ >= 0) break;
        if (errno != EEXIST) break;
    }
    if (fd_ < 0) {
        const int error = errno;
        temp_.clear();
        refuse(why(error));
    }
    if (!old) return true;
    struct stat made;
    if (::fstat(fd_, &made) != 0 ||
        (made.st_gid != old->st_gid && ::fchown(fd_, static_cast<uid_t>(-1), old->st_gid) != 0)) {
        abandon();
        return false;
    }
    ::fchmod(fd_, old->st_mode & 07777);  // best effort: the content matters more
    return true;
}

void FileWriter::open_in_place(const struct stat& old) {
    in_place_ = true;
    fd_ = file_system::open_existing(target_);
    if (fd_ < 0) refuse(why(errno));
    old_bytes_ = read_old_bytes(old);
}

// The target as it is, to write back if writing it in place fails;
// nothing when it cannot be read or is too large to hold.
std::optional<std::string> FileWriter::read_old_bytes(const struct stat& old) const {
    if (static_cast<std::uint64_t>(old.st_size) > max_file_bytes) return std::nullopt;
    const int fd = file_system::open_read(target_);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    char block[block_bytes];
    for (;;) {
        const ssize_t got = file_system::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || bytes.size() + static_cast<std::size_t>(got) > max_file_bytes) {
            file_system::close(fd);
            if (got == 0) return bytes;
            return std::nullopt;
        }
        bytes.append(block, static_cast<std::size_t>(got));
    }
}

void FileWriter::write_in_place() {
    try {
        put_in_place(pending_);
    } catch (const FileError&) {
        // The old bytes go back as well as the disk still lets them.
        if (old_bytes_) try {
                put_in_place(*old_bytes_);
            } catch (const FileError&) {
            }
        abandon();
        throw;
    }
    pending_.clear();
    if (file_system::close(std::exchange(fd_, -1)) != 0) fail("write");
}

void FileWriter::put_in_place(std::string_view bytes) {
    if (file_system::truncate(fd_) != 0) fail_keeping_file("write");
    write_out(bytes, &FileWriter::fail_keeping_file);
    if (file_system::sync(fd_) != 0) fail_keeping_file("write");
}

void FileWriter::flush() {
    write_out(pending_);
    pending_.clear();
}

void FileWriter::write_out(std::string_view bytes, Failing failing) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote =
            file_system::write(fd_, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            if (wrote == 0) errno = EIO;
            (this->*failing)("write");
        }
        done += static_cast<std::size_t>(wrote);
    }
}

void FileWriter::fail(const char* operation) {
    const int error = errno;
    abandon();
    throw error_of(operation, error);
}

// Fails with the target still open, so that its old bytes can go back.
void FileWriter::fail_keeping_file(const char* operation) { throw error_of(operation, errno); }

FileError FileWriter::error_of(const char* operation, int error) const {
    return FileError(std::string("cannot ") + operation + " " + name_ + ": " + why(error));
}

// Drops the unfinished file; a target that was not written in place stays
// as it was.
void FileWriter::abandon() noexcept {
    if (fd_ >= 0) file_system::close(std::exchange(fd_, -1));
    if (!temp_.empty()) file_system::remove(std::exchange(temp_, {}));
    pending_.clear();
}

std::string_view trim_blanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

double GeneralValue::as_number() const {
    if (!number) throw Failure("not a number: " + text);
    return *number;
}

GeneralValue read_general_value(FieldReader& in) {
    GeneralValue value{in.next_field(), std::nullopt};
    const std::string_view number_text = trim_blanks(value.text);
    if (is_decimal(number_text)) value.number = Numero_Da_Testo(number_text);
    return value;
}
