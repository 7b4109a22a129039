#include "files/file_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>
#include <variant>
#include <vector>

#include "files/file_system.h"
#include "model/numbers.h"

namespace {

// Large enough that a page costs a handful of system calls, small enough to
// keep per open file.
constexpr std::size_t Blocco = 64 * 1024;

std::string why(int error) { return std::strerror(error); }

// A file read field by field through a buffer. The field lives in the reader
// and keeps its capacity, so reading a long page allocates nothing per field.
class FieldReader {
public:
    explicit FieldReader(std::string name) : name_(std::move(name)), buffer_(Blocco) {
        fd_ = file_system::open_read(name_);
        if (fd_ < 0) throw FileError("cannot open " + name_ + " for reading: " + why(errno));
        // Only a regular file has an end to read to; a pipe or a device could
        // feed one endless field.
        struct stat st;
        const bool known = ::fstat(fd_, &st) == 0;
        if (!known || !S_ISREG(st.st_mode)) {
            const std::string reason = !known                ? why(errno)
                                       : S_ISDIR(st.st_mode) ? why(EISDIR)
                                                             : "not a regular file";
            file_system::close(fd_);
            throw FileError("cannot open " + name_ + " for reading: " + reason);
        }
    }
    ~FieldReader() { file_system::close(fd_); }
    FieldReader(const FieldReader&) = delete;
    FieldReader& operator=(const FieldReader&) = delete;

    const std::string& name() const { return name_; }
    bool at_end() { return !fill(); }

    const std::string& next_field() {
        if (!fill()) throw FileError("cannot read past the end of " + name_);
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

private:
    // True when a byte waits at pos_.
    bool fill() { return pos_ < end_ || refill(); }

    bool refill() {
        while (!eof_) {
            const ssize_t got = file_system::read(fd_, buffer_.data(), buffer_.size());
            if (got < 0) {
                if (errno == EINTR) continue;
                throw FileError("cannot read " + name_ + ": " + why(errno));
            }
            pos_ = 0;
            end_ = static_cast<std::size_t>(got);
            eof_ = got == 0;
            if (!eof_) return true;
        }
        return false;
    }

    template <typename Stop>
    void append_until(Stop stop) {
        while (fill()) {
            const char* begin = buffer_.data() + pos_;
            const char* end = buffer_.data() + end_;
            const char* at = std::find_if(begin, end, stop);
            field_.append(begin, static_cast<std::size_t>(at - begin));
            pos_ += static_cast<std::size_t>(at - begin);
            if (at != end) return;
        }
    }

    // A comma, or a line end: CR LF, a lone LF or a lone CR.
    void skip_separator() {
        if (!fill()) return;
        const char c = buffer_[pos_++];
        if (c == '\r' && fill() && buffer_[pos_] == '\n') ++pos_;
    }

    std::string name_;
    int fd_ = -1;
    std::vector<char> buffer_;
    std::size_t pos_ = 0, end_ = 0;
    bool eof_ = false;
    std::string field_;
};

// A file written beside its target under a hidden name and renamed over it
// only when it is complete and on the disk, so that a failed save never
// destroys the previous one.
class AtomicWriter {
public:
    explicit AtomicWriter(std::string name) : name_(std::move(name)) {
        target_ = resolve_links(name_);
        const std::optional<mode_t> old_mode = check_target();
        std::filesystem::path folder = std::filesystem::path(target_).parent_path();
        folder_ = folder.empty() ? "." : folder.string();
        create_temporary();
        if (old_mode) ::fchmod(fd_, *old_mode);  // best effort: the content matters more
    }
    ~AtomicWriter() { abandon(); }
    AtomicWriter(const AtomicWriter&) = delete;
    AtomicWriter& operator=(const AtomicWriter&) = delete;

    const std::string& name() const { return name_; }

    void write_line(std::string_view text) {
        if (fd_ < 0) throw FileError("cannot write " + name_ + ": an earlier write failed");
        if (pending_.size() + text.size() < Blocco) {
            pending_.append(text);
        } else {
            // A whole page in one line goes out as it stands: copying it into
            // the buffer would hold the page twice for nothing.
            flush();
            write_out(text);
        }
        pending_.append("\r\n");
        if (pending_.size() >= Blocco) flush();
    }

    void commit() {
        finish();
        replace();
        file_system::sync_folder(folder_);
    }

    // Everything written is on the disk in the hidden file.
    void finish() {
        if (fd_ < 0) throw FileError("cannot write " + name_ + ": an earlier write failed");
        flush();
        if (file_system::sync(fd_) != 0) fail("write");
        if (file_system::close(std::exchange(fd_, -1)) != 0) fail("write");
    }

    // The finished hidden file takes the target's place; the rename is
    // durable once the folder is synced.
    void replace() {
        if (file_system::rename(temp_, target_) != 0) fail("replace");
        temp_.clear();
    }

    const std::string& folder() const { return folder_; }

private:
    // Writing through a link updates the file it points to and keeps the link.
    static std::string resolve_links(const std::string& name) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(name, ec)) return name;
        const std::filesystem::path real = std::filesystem::canonical(name, ec);
        return ec ? name : real.string();
    }

    // Fails at once for a name that could never be replaced; gives the mode of
    // an existing file so that its replacement keeps it.
    std::optional<mode_t> check_target() const {
        if (target_.empty()) refuse(why(ENOENT));
        struct stat st;
        if (::stat(target_.c_str(), &st) != 0) {
            if (errno != ENOENT) refuse(why(errno));
            return std::nullopt;
        }
        if (S_ISDIR(st.st_mode)) refuse(why(EISDIR));
        if (!S_ISREG(st.st_mode)) refuse("not a regular file");
        if (::access(target_.c_str(), W_OK) != 0) refuse(why(errno));
        return st.st_mode & 07777;
    }

    [[noreturn]] void refuse(const std::string& reason) const {
        throw FileError("cannot create " + name_ + ": " + reason);
    }

    void create_temporary() {
        static std::mt19937_64 random{std::random_device{}()};
        for (int attempt = 0; attempt < 100; ++attempt) {
            char suffix[17];
            std::snprintf(suffix, sizeof suffix, "%016llx",
                          static_cast<unsigned long long>(random()));
            temp_ = folder_ + "/.tilewright-" + suffix + ".tmp";
            fd_ = file_system::create_new(temp_, 0666);
            if (fd_ >= 0) return;
            if (errno != EEXIST) break;
        }
        const int error = errno;
        temp_.clear();
        refuse(why(error));
    }

    void flush() {
        write_out(pending_);
        pending_.clear();
    }

    void write_out(std::string_view bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t wrote =
                file_system::write(fd_, bytes.data() + done, bytes.size() - done);
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) {
                if (wrote == 0) errno = EIO;
                fail("write");
            }
            done += static_cast<std::size_t>(wrote);
        }
    }

    [[noreturn]] void fail(const char* operation) {
        const int error = errno;
        abandon();
        throw FileError(std::string("cannot ") + operation + " " + name_ + ": " + why(error));
    }

    // Drops the unfinished file; the target stays as it was.
    void abandon() noexcept {
        if (fd_ >= 0) file_system::close(std::exchange(fd_, -1));
        if (!temp_.empty()) file_system::remove(std::exchange(temp_, {}));
        pending_.clear();
    }

    std::string name_, target_, folder_, temp_;
    int fd_ = -1;
    std::string pending_;
};

using OpenFile = std::variant<std::unique_ptr<FieldReader>, std::unique_ptr<AtomicWriter>>;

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

std::string_view trim_blanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

double GeneralValue::as_number() const {
    if (!number) throw Failure("not a number: " + text);
    return *number;
}

struct FileTable::Impl {
    // A handful of numbers at most: a linear search beats any tree.
    std::vector<std::pair<int, OpenFile>> files;
    // Closed writers whose targets are replaced together, in closing order.
    bool deferring = false;
    std::vector<std::unique_ptr<AtomicWriter>> deferred;

    auto find(int number) {
        return std::find_if(files.begin(), files.end(),
                            [number](const auto& f) { return f.first == number; });
    }

    void check_free(int number, const std::string& name) {
        if (number <= 0)
            throw FileError("bad file number " + std::to_string(number) + " for " + name);
        if (const auto it = find(number); it != files.end())
            throw FileError("file number " + std::to_string(number) + " is already in use by " +
                            name_of(it->second) + "; cannot open " + name);
    }

    static const std::string& name_of(const OpenFile& file) {
        return std::visit([](const auto& f) -> const std::string& { return f->name(); }, file);
    }

    template <typename T>
    T& open_as(int number, const char* mode) {
        for (auto& [n, file] : files)
            if (auto* open = std::get_if<std::unique_ptr<T>>(&file); open && n == number)
                return **open;
        throw not_open_for(number, mode);
    }

    FileError not_open_for(int number, const char* mode) {
        const auto it = find(number);
        if (it == files.end())
            return FileError("file number " + std::to_string(number) + " is not open");
        return FileError("file number " + std::to_string(number) + " (" + name_of(it->second) +
                         ") is not open for " + mode);
    }
};

FileTable::FileTable() : impl_(std::make_unique<Impl>()) {}
FileTable::~FileTable() = default;

void FileTable::Apri_In_Lettura(int number, const std::string& name) {
    impl_->check_free(number, name);
    impl_->files.emplace_back(number, std::make_unique<FieldReader>(name));
}

void FileTable::Apri_In_Scrittura(int number, const std::string& name) {
    impl_->check_free(number, name);
    impl_->files.emplace_back(number, std::make_unique<AtomicWriter>(name));
}

void FileTable::Scrivi_Riga(int number, std::string_view text) {
    impl_->open_as<AtomicWriter>(number, "writing").write_line(text);
}

const std::string& FileTable::Lettore_Campi(int number) {
    return impl_->open_as<FieldReader>(number, "reading").next_field();
}

GeneralValue FileTable::read_general_value(int number) {
    GeneralValue value{Lettore_Campi(number), std::nullopt};
    const std::string_view number_text = trim_blanks(value.text);
    if (is_decimal(number_text)) value.number = Numero_Da_Testo(number_text);
    return value;
}

bool FileTable::Fine_File(int number) {
    return impl_->open_as<FieldReader>(number, "reading").at_end();
}

void FileTable::Chiudi_File(int number) {
    const auto it = impl_->find(number);
    if (it == impl_->files.end()) return;
    // The number is free whatever the close gives; a writer that fails to
    // finish drops its unfinished file.
    OpenFile file = std::move(it->second);
    impl_->files.erase(it);
    auto* writer = std::get_if<std::unique_ptr<AtomicWriter>>(&file);
    if (!writer) return;
    if (!impl_->deferring) return (*writer)->commit();
    (*writer)->finish();
    impl_->deferred.push_back(std::move(*writer));
}

void FileTable::Chiudi_Tutti_File() {
    impl_->files.clear();
    impl_->deferred.clear();
    impl_->deferring = false;
}

void FileTable::defer_replacements() { impl_->deferring = true; }

void FileTable::replace_deferred() {
    impl_->deferring = false;
    // Taken out first: a replacement that fails drops the ones after it.
    auto writers = std::move(impl_->deferred);
    impl_->deferred.clear();
    for (const auto& writer : writers) writer->replace();
    // A page and its colour file share a folder: one sync makes both durable.
    std::vector<std::string> synced;
    for (const auto& writer : writers) {
        if (std::find(synced.begin(), synced.end(), writer->folder()) != synced.end()) continue;
        file_system::sync_folder(writer->folder());
        synced.push_back(writer->folder());
    }
}

bool FileTable::is_open(int number) const { return impl_->find(number) != impl_->files.end(); }

int FileTable::open_count() const { return static_cast<int>(impl_->files.size()); }
