/*
 * Keeps a count as one entry per subtree, so that a search can be shared out or taken up again.
 * The constructor plans the cut and opens the counts under a key made from the problem, the number
 * of subtrees, the part and the kind of count. attach() then routes what the solver finishes or
 * splits into those counts, and last_line() turns them into a total, refusing while a subtree is
 * missing. The callbacks hold this object's address, so it must stay in place until the solve has
 * ended.
 */
#include "cli/split_count.h"

#include <cstdlib>
#include <string>

#include "cli/problem_text.h"

// The whole text must be a number of at least 0: "2.5" gives 2.5, while "", "2s", "-1" and "nan"
// fall back to the solver's default.
double split_seconds() {
    const char* text = std::getenv("TILEWRIGHT_SPLIT_SECONDS");
    if (text == nullptr) return solver::SolveOptions{}.split_after;
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    return end != text && *end == '\0' && seconds >= 0 ? seconds : solver::SolveOptions{}.split_after;
}

SplitCount::SplitCount(const Arguments& args, const solver::Problem& problem,
                       const solver::SolveOptions& options) {
    solver::SolveOptions part = options;
    part.part_index = args.part.value_or(Part{}).index;
    part.part_count = args.part.value_or(Part{}).count;
    const solver::SolveResult plan = solver::plan(problem, part);
    if (plan.status != solver::Status::complete) throw SplitCountError(plan.error);
    subtrees_ = plan.subtrees;
    shares_ = plan.shares;
    part_line_ = args.part.has_value();
    // Built only after the plan, because the digest takes in the number of subtrees.
    key_ = CountKey{count_digest(problem, subtrees_), subtrees_, args.part.value_or(Part{}), args.distinct};
    try {
        counts_ = std::make_unique<Checkpoint>(args.checkpoint, key_, plan.part,
                                               Checkpoint::Seconds(args.checkpoint_seconds));
    } catch (const CheckpointError& e) {
        throw SplitCountError(e.what());
    }
}

void SplitCount::record(const solver::SubtreeName& subtree, const solver::Count& count,
                        const solver::Count& distinct_count) {
    // Only the kind named in the key is kept, so one set of counts never mixes distinct and plain
    // ones.
    counts_->record(subtree, key_.distinct ? distinct_count : count);
}

void SplitCount::record_none() {
    // Subtrees already counted in full are skipped, as recording them again would break the rule
    // of one count each.
    for (const solver::SubtreeName& subtree : counts_->part())
        if (counts_->counted(subtree) != solver::Counted::all) record(subtree, 0, 0);
}

void SplitCount::attach(solver::SolveOptions& options) {
    // The same part as the constructor planned, or the subtrees reported would not be those the
    // counts expect.
    options.part_index = key_.part.index;
    options.part_count = key_.part.count;
    options.counted_before = [this](const solver::SubtreeName& s) { return counts_->counted(s); };
    options.on_subtree = [this](const solver::SubtreeName& s, const solver::Count& count,
                                const solver::Count& distinct_count) {
        record(s, count, distinct_count);
        // The failure is not thrown from inside the search: it asks for a stop here, and
        // last_line() throws it afterwards.
        if (!counts_->failure().empty()) stop_.request_stop();
    };
    options.on_split = [this](const solver::SubtreeName& s, std::uint64_t parts) { counts_->split(s, parts); };
    options.stop = stop_.get_token();
}

std::string SplitCount::last_line() {
    if (const std::string failure = counts_->failure(); !failure.empty()) throw SplitCountError(failure);
    try {
        counts_->write();
    } catch (const CheckpointError& e) {
        // Held back for now: with every subtree counted the total is still good, and the caller
        // can read the reason from unwritten().
        unwritten_ = e.what();
    }
    const Part& part = key_.part;
    if (const std::uint64_t left = counts_->uncounted(); left > 0) {
        // The failed write is reported ahead of the missing subtrees, since it means that the
        // progress so far was not saved either.
        if (!unwritten_.empty()) throw SplitCountError(unwritten_);
        throw SplitCountError("the search left " + std::to_string(left) + " of its " +
                              std::to_string(counts_->part().size()) + " subtrees uncounted");
    }
    const solver::Count total = counts_->total();
    return part_line_ ? part_line(PartCount{part, key_.distinct, total, key_.digest})
                      : solutions_label(key_.distinct) + ": " + total.str();
}
