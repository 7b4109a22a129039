#pragma once
// A checkpoint of a long count: the subtrees finished so far and their
// counts, at any depth of their splits (a subtree whose parts are all
// finished stands for them), in a file that is replaced whole (never left half written) every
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
#include <set>
#include <string>
#include <vector>

#include "cli/parts.h"
#include "solver/solve.h"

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
    // search. With an empty path the counts are kept in memory alone. The
    // count is of the subtrees `part`, and of their parts.
    Checkpoint(std::string path, CountKey key, std::vector<solver::SubtreeName> part, Seconds interval);

    // How much of the subtree an earlier run (or this one) counted.
    solver::Counted counted(const solver::SubtreeName& subtree) const;
    // Keeps a finished subtree's count, in place of any of its parts';
    // writes the file when the interval has passed since the last write.
    // Safe to call from any thread, and throws nothing, since a search
    // calls it: a failed write is kept for failure().
    void record(const solver::SubtreeName& subtree, const solver::Count& count);
    // The subtree was split into `parts` parts: once they are all finished,
    // it takes their place.
    void split(const solver::SubtreeName& subtree, std::uint64_t parts);
    // Why the last write of record() failed; empty when it did not.
    std::string failure() const;
    // Writes the file now, when anything changed since the last write.
    void write();

    // The subtrees of the part, and how many of them are not counted yet.
    const std::vector<solver::SubtreeName>& part() const { return part_; }
    std::uint64_t uncounted() const;
    // The sum of the counts kept.
    solver::Count total() const;

private:
    void read();
    void write_locked();
    solver::Counted counted_locked(const solver::SubtreeName& subtree) const;
    void join_parts(solver::SubtreeName subtree);

    using Clock = std::chrono::steady_clock;

    const std::string path_;
    const CountKey key_;
    const std::vector<solver::SubtreeName> part_;
    const std::set<solver::SubtreeName> in_part_;
    const Seconds interval_;
    mutable std::mutex mutex_;
    // By subtree: ordered so, a subtree's parts follow it.
    std::map<solver::SubtreeName, solver::Count> counts_;
    std::map<solver::SubtreeName, std::uint64_t> splits_;  // parts of the subtrees split
    bool changed_ = false;
    std::string failure_;
    Clock::time_point next_write_;
};
