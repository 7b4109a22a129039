#pragma once
// A count kept subtree by subtree, as --part, --checkpoint and the MPI run
// keep it: each finished subtree's count is recorded (in the checkpoint file
// when there is one), and the last line is printed only once every subtree
// of the part has its count, exactly once.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <string>

#include "cli/arguments.h"
#include "cli/checkpoint.h"
#include "solver/solve.h"

// The seconds after which a subtree still running is split, from
// TILEWRIGHT_SPLIT_SECONDS when it holds a number, or the solver's.
double split_seconds();

// A count that cannot be started or finished; the message says why.
struct SplitCountError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SplitCount {
public:
    // Cuts the search as solve() with these options will (without searching
    // it) and reads the checkpoint the arguments name, if any.
    SplitCount(const Arguments& args, const solver::Problem& problem,
               const solver::SolveOptions& options);

    std::uint64_t subtrees() const { return subtrees_; }  // of the whole search
    // Whether the count can be shared out by the solver's shares (see
    // solver::Goal::share_count).
    bool shares() const { return shares_; }
    const Part& part() const { return key_.part; }
    Checkpoint& counts() { return *counts_; }

    // The subtree's count of the kind this count prints.
    void record(const solver::SubtreeName& subtree, const solver::Count& count,
                const solver::Count& distinct_count);
    // Records every subtree of the part not yet counted as having no
    // tiling: for a problem proved to have none without a search.
    void record_none();
    // Every option that hands the search's finished subtrees to this, and a
    // stop for a checkpoint that cannot be written: a long count that could
    // not start again from its file had better end now than in a week.
    void attach(solver::SolveOptions& options);

    // "solutions: C", or with --part the part line; the checkpoint written.
    // A count that is whole but whose last write of the checkpoint failed
    // still gives its line, and unwritten() says why.
    std::string last_line();
    const std::string& unwritten() const { return unwritten_; }

private:
    std::uint64_t subtrees_ = 0;
    bool shares_ = false;
    CountKey key_;
    bool part_line_ = false;
    std::unique_ptr<Checkpoint> counts_;
    std::stop_source stop_;
    std::string unwritten_;
};
