#include "cli/checkpoint.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "cli/problem_text.h"
#include "files/file_io.h"

namespace {

const std::string Heading = "tilewright-solve checkpoint";
// The heading, the page, the part and the kind of count come before the
// subtrees' lines.
constexpr std::size_t head_lines = 4;

// The last line, which tells a whole file from one cut short or changed:
// "end ENTRIES DIGEST", the number of subtrees' lines and the digest of every
// line before it, each with a line feed.
std::string end_line(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return "end " + std::to_string(lines.size() - head_lines) + " " + text_digest(text);
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// "SUBTREE COUNT": the subtree's name, its numbers joined by dots, and a
// count.
std::optional<std::pair<solver::SubtreeName, solver::Count>> subtree_line(std::string_view line) {
    solver::SubtreeName subtree;
    const char* at = line.data();
    const char* end = line.data() + line.size();
    for (;;) {
        std::uint64_t n = 0;
        auto [next, error] = std::from_chars(at, end, n);
        if (error != std::errc{} || next == at || next == end) return std::nullopt;
        subtree.push_back(n);
        at = next + 1;
        if (*next == ' ') break;
        if (*next != '.') return std::nullopt;
    }
    std::optional<solver::Count> count = solver::Count::parse(line.substr(static_cast<std::size_t>(at - line.data())));
    if (!count) return std::nullopt;
    return std::pair{std::move(subtree), std::move(*count)};
}

std::string name_text(const solver::SubtreeName& subtree) {
    std::string text;
    for (std::uint64_t n : subtree) {
        if (!text.empty()) text += '.';
        text += std::to_string(n);
    }
    return text;
}

bool starts_with(const solver::SubtreeName& name, const solver::SubtreeName& prefix) {
    return name.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), name.begin());
}

}  // namespace

Checkpoint::Checkpoint(std::string path, CountKey key, std::vector<solver::SubtreeName> part, Seconds interval)
    : path_(std::move(path)), key_(std::move(key)), part_(std::move(part)), in_part_(part_.begin(), part_.end()),
      interval_(interval),
      next_write_(Clock::now() + std::chrono::duration_cast<Clock::duration>(interval)) {
    if (path_.empty()) return;
    if (exists(path_)) read();
    // Written at once, so that a file that cannot be written is found out
    // before the search rather than at its end.
    const std::lock_guard lock(mutex_);
    write_locked();
}

void Checkpoint::read() {
    std::vector<std::string> lines;
    try {
        FieldReader in(path_);
        while (!in.at_end()) lines.push_back(in.next_line());
    } catch (const FileError& e) {
        throw CheckpointError(e.what());
    }
    if (lines.empty() || lines[0] != Heading)
        throw CheckpointError(path_ + " is not a checkpoint of tilewright-solve");
    // A copy cut short or a write cut off would otherwise count as fewer
    // subtrees or a smaller count, and give a wrong total.
    if (lines.size() <= head_lines || lines.back().rfind("end ", 0) != 0)
        throw CheckpointError(path_ + " is damaged: it ends before its end line, as a file cut short does");
    const std::string last = lines.back();
    lines.pop_back();
    if (last != end_line(lines)) throw CheckpointError(path_ + " is damaged: its lines do not match its end line");

    const std::string part = "part " + part_name(key_.part);
    const std::string kind = solutions_label(key_.distinct);
    if (lines[1] != "page " + key_.digest)
        throw CheckpointError(path_ + " is the checkpoint of another page or split");
    if (lines[2] != part) throw CheckpointError(path_ + " is the checkpoint of " + lines[2] + ", not " + part);
    if (lines[3] != kind)
        throw CheckpointError(path_ + " is the checkpoint of a count of " + lines[3] + ", not " + kind);
    // Every line a subtree of the part or a part of one, none twice, none
    // inside another.
    for (std::size_t i = head_lines; i < lines.size(); ++i) {
        auto entry = subtree_line(lines[i]);
        bool fits = false;
        if (entry)
            for (std::size_t depth = 1; depth <= entry->first.size() && !fits; ++depth)
                fits = in_part_.count(solver::SubtreeName(entry->first.begin(),
                                                          entry->first.begin() + static_cast<std::ptrdiff_t>(depth)));
        if (!fits || counted_locked(entry->first) != solver::Counted::none ||
            !counts_.emplace(entry->first, std::move(entry->second)).second)
            throw CheckpointError(path_ + " is damaged: \"" + lines[i] + "\"");
    }
}

solver::Counted Checkpoint::counted(const solver::SubtreeName& subtree) const {
    const std::lock_guard lock(mutex_);
    return counted_locked(subtree);
}

solver::Counted Checkpoint::counted_locked(const solver::SubtreeName& subtree) const {
    solver::SubtreeName above;
    for (std::uint64_t n : subtree) {
        above.push_back(n);
        if (counts_.count(above)) return solver::Counted::all;
    }
    const auto after = counts_.lower_bound(subtree);
    return after != counts_.end() && starts_with(after->first, subtree) ? solver::Counted::some
                                                                       : solver::Counted::none;
}

void Checkpoint::record(const solver::SubtreeName& subtree, const solver::Count& count) {
    const std::lock_guard lock(mutex_);
    auto parts = counts_.lower_bound(subtree);
    while (parts != counts_.end() && starts_with(parts->first, subtree)) parts = counts_.erase(parts);
    counts_[subtree] = count;
    join_parts(subtree);
    changed_ = true;
    if (Clock::now() < next_write_) return;
    try {
        write_locked();
    } catch (const CheckpointError& e) {
        failure_ = e.what();
    }
}

void Checkpoint::split(const solver::SubtreeName& subtree, std::uint64_t parts) {
    const std::lock_guard lock(mutex_);
    splits_[subtree] = parts;
    if (parts == 0) return;
    // Its parts may all be in the file already, from a run killed before
    // the last of them was joined.
    solver::SubtreeName last = subtree;
    last.push_back(parts - 1);
    if (counts_.count(last)) join_parts(last);
}

// The subtree is counted: while it is the last of its parent's parts to be,
// the parent takes their place, and so on up.
void Checkpoint::join_parts(solver::SubtreeName subtree) {
    while (subtree.size() > 1) {
        subtree.pop_back();
        const auto split = splits_.find(subtree);
        if (split == splits_.end()) return;
        solver::SubtreeName part = subtree;
        part.push_back(0);
        auto at = counts_.find(part);
        solver::Count sum;
        std::uint64_t found = 0;
        for (; at != counts_.end() && at->first.size() == part.size() && starts_with(at->first, subtree) &&
               at->first.back() == found;
             ++at, ++found)
            sum += at->second;
        if (found != split->second) return;
        counts_.erase(counts_.find(part), at);
        counts_[subtree] = std::move(sum);
        splits_.erase(split);
    }
}

std::string Checkpoint::failure() const {
    const std::lock_guard lock(mutex_);
    return failure_;
}

void Checkpoint::write() {
    const std::lock_guard lock(mutex_);
    if (changed_) write_locked();
}

void Checkpoint::write_locked() {
    changed_ = false;
    next_write_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(interval_);
    if (path_.empty()) return;
    std::vector<std::string> lines = {Heading, "page " + key_.digest, "part " + part_name(key_.part),
                                      solutions_label(key_.distinct)};
    for (const auto& [subtree, count] : counts_) lines.push_back(name_text(subtree) + " " + count.str());
    lines.push_back(end_line(lines));
    try {
        FileWriter out(path_);
        for (const std::string& line : lines) out.write_line(line);
        out.commit();
    } catch (const FileError& e) {
        changed_ = true;
        throw CheckpointError(e.what());
    }
}

std::uint64_t Checkpoint::uncounted() const {
    const std::lock_guard lock(mutex_);
    std::uint64_t left = 0;
    for (const solver::SubtreeName& subtree : part_) left += counted_locked(subtree) != solver::Counted::all;
    return left;
}

solver::Count Checkpoint::total() const {
    const std::lock_guard lock(mutex_);
    solver::Count sum;
    for (const auto& entry : counts_) sum += entry.second;
    return sum;
}
