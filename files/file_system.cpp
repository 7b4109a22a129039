#include "files/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace file_system {

namespace {

Faults plan;

// Takes one from a call budget; false once it is used up.
bool spend_call(std::optional<int>& budget) {
    if (!budget) return true;
    if (*budget <= 0) return false;
    --*budget;
    return true;
}

// How many of size bytes the byte budget still lets through.
std::size_t allowed_bytes(const std::optional<std::uint64_t>& budget, std::size_t size) {
    return budget ? static_cast<std::size_t>(std::min<std::uint64_t>(*budget, size)) : size;
}

void spend_bytes(std::optional<std::uint64_t>& budget, ssize_t done) {
    if (budget && done > 0) *budget -= static_cast<std::uint64_t>(done);
}

int refuse(int error) {
    errno = error;
    return -1;
}

// A FIFO without a writer would block an ordinary open for ever, and one
// without a reader a write open; so the open does not wait, and only a
// regular file goes on, in ordinary blocking mode.
int open_regular(const std::string& path, int flags) {
    if (!spend_call(plan.opens_before_open_fails)) return refuse(EACCES);
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fd;
    struct stat st;
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        error = errno;
    if (error == 0) return fd;
    ::close(fd);
    return refuse(error);
}

}  // namespace

void set_faults(const Faults& faults) { plan = faults; }

int open_read(const std::string& path) { return open_regular(path, O_RDONLY); }

int open_existing(const std::string& path) { return open_regular(path, O_WRONLY); }

int create_new(const std::string& path, mode_t mode) {
    if (!spend_call(plan.opens_before_open_fails)) return refuse(EACCES);
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}

int truncate(int fd) {
    if (::ftruncate(fd, 0) != 0) return -1;
    return ::lseek(fd, 0, SEEK_SET) == 0 ? 0 : -1;
}

ssize_t read(int fd, void* buffer, std::size_t size) {
    const std::size_t allowed = allowed_bytes(plan.bytes_before_read_fails, size);
    if (allowed == 0 && size > 0) return refuse(EIO);
    const ssize_t done = ::read(fd, buffer, allowed);
    spend_bytes(plan.bytes_before_read_fails, done);
    return done;
}

ssize_t write(int fd, const void* data, std::size_t size) {
    const std::size_t allowed = allowed_bytes(plan.bytes_before_write_fails, size);
    if (allowed == 0 && size > 0) return refuse(ENOSPC);
    const ssize_t done = ::write(fd, data, allowed);
    spend_bytes(plan.bytes_before_write_fails, done);
    return done;
}

int sync(int fd) {
    if (!spend_call(plan.syncs_before_sync_fails)) return refuse(EIO);
    return ::fsync(fd);
}

int close(int fd) { return ::close(fd); }

int rename(const std::string& from, const std::string& to) {
    if (!spend_call(plan.renames_before_rename_fails)) return refuse(EXDEV);
    return std::rename(from.c_str(), to.c_str());
}

int remove(const std::string& path) { return ::unlink(path.c_str()); }

void sync_folder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace file_system
