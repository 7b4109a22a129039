#pragma once
// Undo and redo of the puzzle. A step keeps only what its command changed:
// the entries of the board and of the piece table that differ, as runs, and
// the size settings and field texts on both sides. The piece table alone is
// 1001 x 401 numbers, so a copy of the model per step would cost a megabyte
// for a click.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/puzzle.h"

// What of the window a step brings back besides the model: the texts of the
// five settings fields and of the piece number, and the current colour.
// Copies and R&R follow from the piece shown.
struct FieldTexts {
    std::array<std::string, 6> texts;  // Text2, Text3, Text4, Text5, Text7, Text8
    std::uint8_t colour = 1;
    bool operator==(const FieldTexts&) const = default;
};

// The entries in which two arrays of the same length differ, holding the
// values of one side. Swapping them with an array that holds the other side
// turns that array into the first side and the diff into the other: one
// diff serves undo and redo in turn.
template <typename T>
class ArrayDiff {
public:
    ArrayDiff() = default;
    // The entries where `from` and `to` differ, holding `from`'s values.
    ArrayDiff(const T* from, const T* to, std::size_t size);
    void swap_with(T* array);
    std::size_t bytes() const;

private:
    struct Run {
        std::uint32_t start, length;
    };
    std::vector<Run> runs_;
    std::vector<T> values_;
};

class History {
public:
    // Steps kept; the oldest goes first.
    static constexpr std::size_t max_steps = 1000;

    // Around every command: the fields it starts from, then a step when it
    // changed the puzzle. Nothing is recorded while a group is open, nor for
    // a command that undid or redid a step or closed a group: that command's
    // step is the one it moved to or closed. A step starts from the fields
    // as the last command left them, not as the command found them: text
    // typed since then is part of what the command applies.
    void command_starts(const FieldTexts& fields);
    void command_ended(const Puzzle& before, const Puzzle& after, const FieldTexts& fields);

    // Commands run between the two (the moves of a drag) make one step. A
    // group opened and closed inside one command makes that command's step
    // start where the group opened.
    void open_group(const Puzzle& now, const FieldTexts& fields);
    void close_group(const Puzzle& now, const FieldTexts& fields);
    bool group_open() const { return group_before_ != nullptr; }

    // Not in the middle of a group: its step is not complete yet.
    bool can_undo() const { return done_ > 0 && !group_open(); }
    bool can_redo() const { return done_ < steps_.size() && !group_open(); }
    // Puts the board, the table and the settings of the other side of the
    // step into the puzzle and returns the fields to show with them.
    const FieldTexts& undo(Puzzle& puzzle);
    const FieldTexts& redo(Puzzle& puzzle);

    // The step the puzzle stands at, as a number no other step has; 0 before
    // the first.
    std::uint64_t current_step() const { return done_ > 0 ? steps_[done_ - 1].id : 0; }

    // The puzzle at the end of the running command is the one in the files.
    void mark_clean() { clean_pending_ = true; }
    // Whether the puzzle differs from the one last saved or loaded (from
    // the start, when there was none).
    bool modified() const { return clean_at_ != position(); }

    std::size_t steps() const { return steps_.size(); }
    // Memory the steps hold, in bytes.
    std::size_t bytes() const;

private:
    using Settings = std::array<double, 5>;
    struct Step {
        ArrayDiff<std::uint8_t> board;
        ArrayDiff<std::int16_t> table;
        Settings settings_before, settings_after;
        FieldTexts fields_before, fields_after;
        std::uint64_t id;
        std::size_t bytes() const;
    };
    static Settings settings_of(const Puzzle& p);
    static void put_settings(Puzzle& p, const Settings& s);
    void add(const Puzzle& before, const FieldTexts& fields_before, const Puzzle& after,
             const FieldTexts& fields_after);
    // Steps are counted from the start of the program, so that a mark
    // survives the dropping of the oldest steps.
    std::int64_t position() const { return dropped_ + static_cast<std::int64_t>(done_); }

    std::deque<Step> steps_;
    std::size_t done_ = 0;  // steps_[0 .. done_ - 1] are applied
    std::int64_t dropped_ = 0;
    std::int64_t clean_at_ = 0;  // -1: the clean state is no longer reachable
    bool clean_pending_ = false;
    std::uint64_t last_id_ = 0;
    bool stepped_ = false;  // the running command undid, redid or closed a step
    FieldTexts fields_before_;
    std::optional<FieldTexts> settled_;  // as the last command left them
    std::unique_ptr<Puzzle> group_before_;
    FieldTexts group_fields_;
};
