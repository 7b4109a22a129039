#include <algorithm>
#include <string>

#include "model/grid_walk.h"
#include "model/piece_names.h"
#include "form1/form1.h"

namespace {

// Cells a size setting covers: the walk stops below a fractional end.
int covered(double setting) { return static_cast<int>(Parte_Intera(setting)); }

// The shape moved back inside a grid of the given size where it sticks out
// and is small enough; a larger one goes to the edge and needs a larger grid.
Cells inside(const Cells& shape, int width, int height) {
    const Bounds b = bounds_of(shape);
    return moved_to(shape, std::max(0, std::min(b.left, width - b.width)),
                    std::max(0, std::min(b.top, height - b.height)));
}

}  // namespace

void Form1::refuse(std::string why) {
    Beep();
    drawing_note.set_text(std::move(why));
}

std::optional<long> Form1::settled_piece() {
    // As if the user pressed Enter in the piece number: the number is
    // settled and that piece is on the canvas.
    Text4_KeyPress(13);
    const std::optional<long> row = current_piece_row();
    if (row && *row >= 1) return row;
    return std::nullopt;
}

Cells Form1::shown_piece() const {
    Cells shape;
    for_each_cell(P.Max_X_Pezzo, P.Max_Y_Pezzo, [&](int x, int y) {
        if (P.Griglia_Pezzo(x, y) != 0) shape.push_back({x, y});
    });
    return shape;
}

bool Form1::make_room(int width, int height, long last_piece) {
    if (width > Max_Griglia_Pezzo || height > Max_Griglia_Pezzo || last_piece > Max_Pezzi)
        return false;
    if (width <= covered(P.Max_X_Pezzo) && height <= covered(P.Max_Y_Pezzo) &&
        last_piece <= covered(P.Num_Pezzi))
        return true;
    // The larger settings go in through their fields and REDRAW, as typed;
    // the other fields show the settings in force, so that nothing else
    // half typed is applied with them.
    const std::string piece = Text4.text();
    settings_into_fields();
    if (width > P.Max_X_Pezzo) Text2.set_text(Testo_Numero(width));
    if (height > P.Max_Y_Pezzo) Text3.set_text(Testo_Numero(height));
    if (last_piece > P.Num_Pezzi) Text5.set_text(Testo_Numero(static_cast<double>(last_piece)));
    Command7_Click();
    Text4.set_text(piece);
    Ridisegna_Pezzo();
    return true;
}

void Form1::capture_shape(const Cells& shape) {
    P.Griglia_Pezzo.fill(0);
    for (const Cell& c : shape) P.Griglia_Pezzo(c.x, c.y) = -1;
    Ricalcola_Il_Pezzo();
    Ridisegna_Pezzo();
}

void Form1::put_on_current_piece(const Cells& wanted) {
    const Cells shape = inside(wanted, covered(P.Max_X_Pezzo), covered(P.Max_Y_Pezzo));
    const Bounds b = bounds_of(shape);
    if (!make_room(b.left + b.width, b.top + b.height, 0)) {
        refuse("The piece would not fit a grid of 100 x 100 cells.");
        return;
    }
    capture_shape(shape);
}

void Form1::transform_piece(const std::function<Cells(const Cells&)>& transform) {
    drawing_note.set_text({});
    try {
        if (!settled_piece()) return refuse("No piece has that number.");
        const Cells before = shown_piece();
        const Cells after = transform(before);
        if (after != before) put_on_current_piece(after);
    } catch (const Failure&) {
        refuse("The piece could not be changed.");
    }
}

void Form1::turn_piece() { transform_piece(turned); }

void Form1::mirror_piece() { transform_piece(mirrored); }

void Form1::move_piece_to_corner() {
    transform_piece([](const Cells& s) { return moved_to(s, 0, 0); });
}

void Form1::copy_piece() {
    drawing_note.set_text({});
    const std::optional<long> row = settled_piece();
    if (!row) return refuse("No piece has that number.");
    piece_clipboard = shown_piece();
    drawing_note.set_text("Copied piece " + piece_name(static_cast<int>(*row)) + ".");
}

void Form1::paste_piece() {
    if (!piece_clipboard) return refuse("Copy a piece first.");
    transform_piece([this](const Cells&) { return *piece_clipboard; });
}
