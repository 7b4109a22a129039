#include "cli/checkpoint.h"

#include <sys/stat.h>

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

// "SUBTREE COUNT" as two numbers.
std::optional<std::pair<std::uint64_t, solver::Count>> subtree_line(std::string_view line) {
    std::uint64_t subtree = 0;
    const char* end = line.data() + line.size();
    auto [at, error] = std::from_chars(line.data(), end, subtree);
    if (error != std::errc{} || at == end || *at != ' ') return std::nullopt;
    std::optional<solver::Count> count =
        solver::Count::parse(line.substr(static_cast<std::size_t>(at + 1 - line.data())));
    if (!count) return std::nullopt;
    return std::pair{subtree, std::move(*count)};
}

}  // namespace

Checkpoint::Checkpoint(std::string path, CountKey key, Seconds interval)
    : path_(std::move(path)), key_(std::move(key)), interval_(interval),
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
    for (std::size_t i = head_lines; i < lines.size(); ++i) {
        auto entry = subtree_line(lines[i]);
        if (!entry || entry->first >= key_.subtrees || entry->first % key_.part.count != key_.part.index ||
            !counts_.emplace(entry->first, std::move(entry->second)).second)
            throw CheckpointError(path_ + " is damaged: \"" + lines[i] + "\"");
    }
}

bool Checkpoint::done(std::uint64_t subtree) const {
    const std::lock_guard lock(mutex_);
    return counts_.count(subtree) > 0;
}

void Checkpoint::record(std::uint64_t subtree, const solver::Count& count) {
    const std::lock_guard lock(mutex_);
    counts_[subtree] = count;
    changed_ = true;
    if (Clock::now() < next_write_) return;
    try {
        write_locked();
    } catch (const CheckpointError& e) {
        failure_ = e.what();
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
    for (const auto& [subtree, count] : counts_) lines.push_back(std::to_string(subtree) + " " + count.str());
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

std::uint64_t Checkpoint::finished() const {
    const std::lock_guard lock(mutex_);
    return counts_.size();
}

solver::Count Checkpoint::total() const {
    const std::lock_guard lock(mutex_);
    solver::Count sum;
    for (const auto& entry : counts_) sum += entry.second;
    return sum;
}
