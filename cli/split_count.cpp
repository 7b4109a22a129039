/*
 * Keeps a count subtree by subtree in a Checkpoint, so that it can be split or taken up again. The
 * constructor plans the cut first, because the number of subtrees goes into the digest of the
 * checkpoint's key. attach() then connects the search, and last_line() is for after it, when every
 * subtree of the part must be in.
 */
#include "cli/split_count.h"

#include "cli/problem_text.h"

SplitCount::SplitCount(const Arguments& args, const solver::Problem& problem,
                       const solver::SolveOptions& options) {
    const solver::SolveResult plan = solver::plan(problem, options);
    if (plan.status != solver::Status::complete) throw SplitCountError(plan.error);
    subtrees_ = plan.subtrees;
    part_line_ = args.part.has_value();
    key_ = CountKey{count_digest(problem, subtrees_), subtrees_, args.part.value_or(Part{}), args.distinct};
    try {
        counts_ = std::make_unique<Checkpoint>(args.checkpoint, key_,
                                               Checkpoint::Seconds(args.checkpoint_seconds));
    } catch (const CheckpointError& e) {
        throw SplitCountError(e.what());
    }
}

void SplitCount::record(std::uint64_t subtree, const solver::Count& count,
                        const solver::Count& distinct_count) {
    counts_->record(subtree, key_.distinct ? distinct_count : count);
}

void SplitCount::attach(solver::SolveOptions& options) {
    options.part_index = key_.part.index;
    options.part_count = key_.part.count;
    // These callbacks hold `this`, so the object must stay in place until the search using the
    // options has ended.
    options.skip_subtree = [this](std::uint64_t s) { return counts_->done(s); };
    options.on_subtree = [this](std::uint64_t s, const solver::Count& count, const solver::Count& distinct_count) {
        record(s, count, distinct_count);
        if (!counts_->failure().empty()) stop_.request_stop();
    };
    options.stop = stop_.get_token();
}

std::string SplitCount::last_line() {
    // A failure met during the search is final, while one in the write below is only remembered,
    // since the count may still be whole.
    if (const std::string failure = counts_->failure(); !failure.empty()) throw SplitCountError(failure);
    try {
        counts_->write();
    } catch (const CheckpointError& e) {
        unwritten_ = e.what();
    }
    const Part& part = key_.part;
    // How many subtrees leave this index modulo the count: part 1 of 4 over 10 subtrees has 1, 5
    // and 9, and (10 - 1 - 1) / 4 + 1 = 3. The test first keeps the unsigned subtraction from
    // wrapping when there are fewer subtrees than parts.
    const std::uint64_t expected =
        part.index < subtrees_ ? (subtrees_ - part.index - 1) / part.count + 1 : 0;
    if (counts_->finished() != expected) {
        if (!unwritten_.empty()) throw SplitCountError(unwritten_);
        throw SplitCountError("the search left " + std::to_string(expected - counts_->finished()) +
                              " of its " + std::to_string(expected) + " subtrees uncounted");
    }
    const solver::Count total = counts_->total();
    return part_line_ ? part_line(PartCount{part, key_.distinct, total, key_.digest})
                      : solutions_label(key_.distinct) + ": " + total.str();
}
