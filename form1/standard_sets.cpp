/*
 * Puts a standard set of pieces into the table from the current piece on, and drops the note about
 * it once it no longer holds. insert_set settles the starting piece, makes room for the set, then
 * captures the shapes one by one through the editor's fields and keeps their rows with the note's
 * revision in noted_rows_. After a command, forget_untrue_note compares those rows with the puzzle
 * as it was before.
 */
#include <algorithm>
#include <string>

#include "model/piece_names.h"
#include "form1/form1.h"

void Form1::insert_set(int cells) {
    drawing_note.set_text({});
    const auto set = std::find_if(std::begin(standard_sets), std::end(standard_sets),
                                  [&](const StandardSet& s) { return s.cells == cells; });
    const std::string name(set->name);
    try {
        const std::optional<long> first = settled_piece();
        if (!first) return refuse("No piece has that number.");
        const std::vector<Cells> shapes = free_polyominoes(cells);
        int width = 0, height = 0;
        for (const Cells& s : shapes) {
            width = std::max(width, bounds_of(s).width);
            height = std::max(height, bounds_of(s).height);
        }
        // The first piece counts too: 12 pentominoes from piece 5 end at 5 + 12 - 1 = 16.
        const long last = *first + static_cast<long>(shapes.size()) - 1;
        // Room for the largest width and height is made before the first capture, so a set that
        // runs past the table overwrites no piece.
        if (!make_room(width, height, last))
            return refuse("The " + std::to_string(shapes.size()) + " " + name + " need pieces " +
                          std::to_string(*first) + " to " + std::to_string(last) +
                          "; the table ends at " + std::to_string(Max_Pezzi) + ".");
        // Each piece is drawn and captured as the editor captures a click,
        // with one copy and R&R 8.
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            // capture_shape ends by redrawing the piece that Text4 names, so the number goes in
            // first.
            Text4.set_text(Testo_Numero(static_cast<double>(*first + static_cast<long>(i))));
            Text9.set_text("1");
            Text10.set_text("8");
            capture_shape(shapes[i]);
        }
        Text4.set_text(Testo_Numero(static_cast<double>(*first)));
        Ridisegna_Pezzo();
        const std::string from = piece_name(static_cast<int>(*first));
        // Only the dominoes are a set of one.
        drawing_note.set_text(shapes.size() == 1
                                  ? "The " + name.substr(0, name.size() - 2) + " is piece " + from + "."
                                  : "The " + std::to_string(shapes.size()) + " " + name + " are pieces " +
                                        from + " to " + piece_name(static_cast<int>(last)) + ".");
        noted_rows_ = NotedRows{*first, last, drawing_note.revision()};
    } catch (const Failure&) {
        refuse("The " + name + " could not be put in.");
    }
}

void Form1::forget_untrue_note(const Puzzle& before) {
    if (!noted_rows_ || noted_rows_->revision != drawing_note.revision()) {
        noted_rows_.reset();
        return;
    }
    // The command that wrote the note is the one that put the set in.
    if (drawing_note.revision() != note_at_start_) return;
    // The rows lie one after the other in the table.
    const std::size_t from = static_cast<std::size_t>(noted_rows_->first) * PieceTable::size1;
    // One past the last row: rows 5 to 16 give 12 * size1 entries.
    const std::size_t to = static_cast<std::size_t>(noted_rows_->last + 1) * PieceTable::size1;
    // A piece count below the last row also makes the note untrue, even with the rows intact.
    const bool changed = Parte_Intera(P.Num_Pezzi) < noted_rows_->last ||
                         !std::equal(before.Dati_Pezzi.data() + from, before.Dati_Pezzi.data() + to,
                                     P.Dati_Pezzi.data() + from);
    if (!changed) return;
    drawing_note.set_text({});
    noted_rows_.reset();
}
