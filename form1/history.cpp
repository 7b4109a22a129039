/*
 * Keeps the undo history as differences between puzzle states instead of whole copies. A command
 * is bracketed by command_starts and command_ended, which adds one step if the puzzle changed,
 * while a group joins several commands into one step. The first done_ entries of steps_ are in
 * force and the rest are undone ones waiting for redo. Undo and redo exchange a step's stored
 * values with the puzzle's, so the puzzle must be exactly as the neighbouring step left it.
 */
#include "form1/history.h"

#include <cstring>
#include <utility>

namespace {

// Entries that differ this close together share one run: a run's start and
// length cost as much as a few entries.
constexpr std::size_t run_gap = 4;
constexpr std::size_t Block = 256;

}  // namespace

// Stores only the values of `from`, since the array itself holds those of `to`. With differences
// at 10 and 14, the search from 11 stops before 15 and finds 14, giving one run of 5 entries; with
// 10 and 15 it gives two runs.
template <typename T>
ArrayDiff<T>::ArrayDiff(const T* from, const T* to, std::size_t size) {
    std::size_t i = 0;
    while (i < size) {
        // Most of a large array is equal: whole blocks are passed over at
        // the speed of memcmp.
        if (i % Block == 0 && i + Block <= size && std::memcmp(from + i, to + i, Block * sizeof(T)) == 0) {
            // Only aligned blocks are skipped, so after a run the entries are compared singly up
            // to the next multiple of 256.
            i += Block;
            continue;
        }
        if (from[i] == to[i]) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        std::size_t end = i + 1;  // one past the last differing entry seen
        // The run goes on while differences keep coming within the gap.
        for (std::size_t j = end; j < size && j < end + run_gap; ++j)
            if (from[j] != to[j]) end = j + 1;
        runs_.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end - start)});
        values_.insert(values_.end(), from + start, from + end);
        i = end;
    }
    runs_.shrink_to_fit();
    values_.shrink_to_fit();
}

// Exchanging makes the call its own reverse: the first puts back the old values and keeps the new
// ones, the second does the opposite.
template <typename T>
void ArrayDiff<T>::swap_with(T* array) {
    T* value = values_.data();
    for (const Run& run : runs_)
        for (std::uint32_t k = 0; k < run.length; ++k) std::swap(array[run.start + k], *value++);
}

template <typename T>
std::size_t ArrayDiff<T>::bytes() const {
    return runs_.capacity() * sizeof(Run) + values_.capacity() * sizeof(T);
}

// The template bodies are in this file, so another element type needs its own line here.
template class ArrayDiff<std::uint8_t>;
template class ArrayDiff<std::int16_t>;

std::size_t History::Step::bytes() const {
    std::size_t heap = 0;
    // Short strings live inside the Step and are already in its sizeof; only a capacity above an
    // empty string's means a separate block, with one byte more for the terminator.
    for (const FieldTexts* f : {&fields_before, &fields_after})
        for (const std::string& t : f->texts)
            if (t.capacity() > std::string().capacity()) heap += t.capacity() + 1;
    return sizeof(Step) + board.bytes() + table.bytes() + heap;
}

History::Settings History::settings_of(const Puzzle& p) {
    return {p.Max_X_Pezzo, p.Max_Y_Pezzo, p.Num_Pezzi, p.Max_X_Shape, p.Max_Y_Shape};
}

// The indexes must follow the order in settings_of.
void History::put_settings(Puzzle& p, const Settings& s) {
    p.Max_X_Pezzo = s[0];
    p.Max_Y_Pezzo = s[1];
    p.Num_Pezzi = s[2];
    p.Max_X_Shape = s[3];
    p.Max_Y_Shape = s[4];
}

// Prefers the fields as the last command left them. If a field held 2 then and 3 was typed before
// REDRAW, undoing the REDRAW brings back 2.
void History::command_starts(const FieldTexts& fields) {
    fields_before_ = settled_.value_or(fields);
    stepped_ = false;
}

// An undo, redo or closed group has set stepped_, which keeps its change from being recorded again
// as a new step. A pending clean mark is placed after the add, so it includes this command's step.
void History::command_ended(const Puzzle& before, const Puzzle& after, const FieldTexts& fields) {
    if (!stepped_ && !group_open() && !same_puzzle(before, after)) add(before, fields_before_, after, fields);
    if (clean_pending_) {
        clean_pending_ = false;
        clean_at_ = position();
    }
    settled_ = fields;
}

void History::open_group(const Puzzle& now, const FieldTexts& fields) {
    // A drag whose release never came (the pointer grabbed elsewhere) ends
    // where the next begins.
    close_group(now, fields);
    group_before_ = std::make_unique<Puzzle>(now);
    group_fields_ = fields;
}

void History::close_group(const Puzzle& now, const FieldTexts& fields) {
    if (!group_open()) return;
    stepped_ = true;
    // Moving the copy out empties group_before_ before the step is added, and the copy is freed on
    // return.
    const std::unique_ptr<Puzzle> before = std::move(group_before_);
    if (!same_puzzle(*before, now)) add(*before, group_fields_, now, fields);
}

void History::add(const Puzzle& before, const FieldTexts& fields_before, const Puzzle& after,
                  const FieldTexts& fields_after) {
    // A new step ends the steps that were undone; a mark among them can no
    // longer be reached.
    if (clean_at_ > position()) clean_at_ = -1;
    // With 5 steps and done_ at 3, the last two go, the new step takes index 3 and done_ becomes
    // 4.
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(done_), steps_.end());
    steps_.push_back({
        ArrayDiff<std::uint8_t>(before.Griglia_Shape.data(), after.Griglia_Shape.data(),
                                std::size_t{BoardGrid::size0} * BoardGrid::size1),
        ArrayDiff<std::int16_t>(before.Dati_Pezzi.data(), after.Dati_Pezzi.data(),
                                std::size_t{PieceTable::size0} * PieceTable::size1),
        settings_of(before),
        settings_of(after),
        fields_before,
        fields_after,
        ++last_id_,
    });
    ++done_;
    // Each call adds one step, so dropping one restores the limit. The sum of done_ and dropped_
    // stays the same.
    if (steps_.size() > max_steps) {
        steps_.pop_front();
        --done_;
        ++dropped_;
    }
}

// Needs done_ above zero, which isn't checked here. The returned texts belong to the step and last
// only as long as it does.
const FieldTexts& History::undo(Puzzle& puzzle) {
    Step& step = steps_[--done_];
    step.board.swap_with(puzzle.Griglia_Shape.data());
    step.table.swap_with(puzzle.Dati_Pezzi.data());
    put_settings(puzzle, step.settings_before);
    stepped_ = true;
    return step.fields_before;
}

// Needs an undone step, that is done_ below the number of steps.
const FieldTexts& History::redo(Puzzle& puzzle) {
    Step& step = steps_[done_++];
    step.board.swap_with(puzzle.Griglia_Shape.data());
    step.table.swap_with(puzzle.Dati_Pezzi.data());
    put_settings(puzzle, step.settings_after);
    stepped_ = true;
    return step.fields_after;
}

std::size_t History::bytes() const {
    std::size_t total = 0;
    for (const Step& step : steps_) total += step.bytes();
    return total;
}
