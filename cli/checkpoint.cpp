#include "cli/checkpoint.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "files/file_table.h"

namespace {

constexpr int Checkpoint_File = 1;
const std::string Heading = "tilewright-solve checkpoint";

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
    if (!path_.empty() && exists(path_)) read();
}

void Checkpoint::read() {
    FileTable files;
    const std::string part = "part " + part_name(key_.part);
    const std::string kind = solutions_label(key_.distinct);
    try {
        files.Apri_In_Lettura(Checkpoint_File, path_);
        auto line = [&] { return files.Fine_File(Checkpoint_File) ? std::string() : files.Lettore_Campi(Checkpoint_File); };
        if (line() != Heading) throw CheckpointError(path_ + " is not a checkpoint of tilewright-solve");
        const std::string page = line(), its_part = line(), its_kind = line();
        if (page != "page " + key_.digest)
            throw CheckpointError(path_ + " is the checkpoint of another page or split");
        if (its_part != part)
            throw CheckpointError(path_ + " is the checkpoint of " + its_part + ", not " + part);
        if (its_kind != kind)
            throw CheckpointError(path_ + " is the checkpoint of a count of " + its_kind + ", not " + kind);
        while (!files.Fine_File(Checkpoint_File)) {
            const std::string text = files.Lettore_Campi(Checkpoint_File);
            const auto entry = subtree_line(text);
            if (!entry || entry->first >= key_.subtrees || entry->first % key_.part.count != key_.part.index ||
                !counts_.emplace(entry->first, entry->second).second)
                throw CheckpointError(path_ + " is damaged: \"" + text + "\"");
        }
    } catch (const FileError& e) {
        throw CheckpointError(e.what());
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
    FileTable files;
    try {
        files.Apri_In_Scrittura(Checkpoint_File, path_);
        files.Scrivi_Riga(Checkpoint_File, Heading);
        files.Scrivi_Riga(Checkpoint_File, "page " + key_.digest);
        files.Scrivi_Riga(Checkpoint_File, "part " + part_name(key_.part));
        files.Scrivi_Riga(Checkpoint_File, solutions_label(key_.distinct));
        for (const auto& [subtree, count] : counts_)
            files.Scrivi_Riga(Checkpoint_File, std::to_string(subtree) + " " + count.str());
        files.Chiudi_File(Checkpoint_File);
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
