#pragma once
// The few file-system calls the open-file table makes, in one place, so that
// tests can make the disk misbehave: fill up, refuse a rename, refuse to open.
//
// The calls follow POSIX: they return -1 (or a short count) and set errno on
// failure, so the caller reports them like any real failure.
//
// Fault injection. A test sets a plan; each limit counts calls (or bytes)
// from the moment the plan is set, and once a limit is used up every later
// call of that kind fails too, as a full disk stays full:
//
//     file_system::Faults plan;
//     plan.bytes_before_write_fails = 100;   // the disk holds 100 more bytes
//     file_system::ScopedFaults scope(plan); // cleared again at scope end
//
// The plan is process-wide and not thread-safe: one test at a time.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace file_system {

// Opens an existing file for reading. Never blocks on a pipe or device:
// opened without waiting, it reads in the ordinary way only when fstat
// shows a regular file; anything else is closed and refused (ENODEV, or
// EISDIR for a folder).
int open_read(const std::string& path);
// Creates a file that must not exist yet, for writing, with mode & ~umask.
int create_new(const std::string& path, mode_t mode);
// Opens an existing regular file for writing, without creating or emptying
// it; anything else is refused as open_read refuses it.
int open_existing(const std::string& path);
// Empties the file and writes from its start again.
int truncate(int fd);
// May return fewer bytes than asked; 0 at the end of the file.
ssize_t read(int fd, void* buffer, std::size_t size);
// May write fewer bytes than asked.
ssize_t write(int fd, const void* data, std::size_t size);
// Everything written to fd is on the disk when this returns 0.
int sync(int fd);
int close(int fd);
int rename(const std::string& from, const std::string& to);
int remove(const std::string& path);
// Makes a rename inside folder durable. Best effort: never fails.
void sync_folder(const std::string& folder);

struct Faults {
    // Bytes that writes still deliver in total; then ENOSPC.
    std::optional<std::uint64_t> bytes_before_write_fails;
    // Bytes that reads still deliver in total; then EIO.
    std::optional<std::uint64_t> bytes_before_read_fails;
    // Opens (for reading, creating or writing) that still succeed; then EACCES.
    std::optional<int> opens_before_open_fails;
    // Renames that still succeed; then EXDEV.
    std::optional<int> renames_before_rename_fails;
    // Syncs that still succeed; then EIO.
    std::optional<int> syncs_before_sync_fails;
};

// Replaces the plan in force; an empty Faults{} makes every call real again.
void set_faults(const Faults& faults);

// Sets a plan for the life of the scope and clears it at the end.
class ScopedFaults {
public:
    explicit ScopedFaults(const Faults& faults) { set_faults(faults); }
    ~ScopedFaults() { set_faults({}); }
    ScopedFaults(const ScopedFaults&) = delete;
    ScopedFaults& operator=(const ScopedFaults&) = delete;
};

}  // namespace file_system
