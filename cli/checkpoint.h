#pragma once
// A checkpoint of a long count: the subtrees finished so far and their
// counts, in a file that is replaced whole (never left half written) every
// few seconds, so that a count that is stopped, killed or loses its machine
// starts again where the file left it. The file belongs to one count: the
// same puzzle and split, the same part of it and the same kind of count; a
// file of another count is refused, never merged. Its last line holds the
// number of subtrees in it and a digest of the lines before: a file cut
// short or changed is refused as damaged.

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

#include "cli/parts.h"

// A checkpoint file that cannot be read, is not one, belongs to another
// count, or cannot be written.
struct CheckpointError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Which count a checkpoint belongs to.
struct CountKey {
    std::string digest;  // count_digest of the puzzle and its split
    std::uint64_t subtrees = 0;  // of the whole search
    Part part;           // 0/1 for the whole search
    bool distinct = false;
};

class Checkpoint {
public:
    using Seconds = std::chrono::duration<double>;

    // Reads the file at path when there is one, or starts empty, and writes
    // it at once: a file that cannot be written throws here, before any
    // search. With an empty path the counts are kept in memory alone.
    Checkpoint(std::string path, CountKey key, Seconds interval);

    // Whether the subtree was finished by an earlier run (or this one).
    bool done(std::uint64_t subtree) const;
    // Keeps a finished subtree's count; writes the file when the interval
    // has passed since the last write. Safe to call from any thread, and
    // throws nothing, since a search calls it: a failed write is kept for
    // failure().
    void record(std::uint64_t subtree, const solver::Count& count);
    // Why the last write of record() failed; empty when it did not.
    std::string failure() const;
    // Writes the file now, when anything changed since the last write.
    void write();

    std::uint64_t finished() const;
    // The sum of the counts kept.
    solver::Count total() const;

private:
    void read();
    void write_locked();

    using Clock = std::chrono::steady_clock;

    const std::string path_;
    const CountKey key_;
    const Seconds interval_;
    mutable std::mutex mutex_;
    std::map<std::uint64_t, solver::Count> counts_;  // by subtree
    bool changed_ = false;
    std::string failure_;
    Clock::time_point next_write_;
};
