#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "model/grid_walk.h"
#include "model/piece_row.h"
#include "form1/form1.h"

namespace {

// A row holds at most max_piece_cells cells, so a click that would capture
// one more is refused.
bool would_overfill(const Puzzle& p, long x, long y) {
    const bool captured = x <= p.Max_X_Pezzo - 1 && y <= p.Max_Y_Pezzo - 1;
    return captured && p.Griglia_Pezzo(x, y) == 0 && filled_piece_cells(p) >= max_piece_cells;
}

// Enter, leaving the field or a double click: settle the typed number
// between 1 and the number of pieces and show that piece.
void go_to_typed_piece(Form1& f) {
    f.Text4.set_text(Testo_Numero(Numero_Da_Testo(f.Text4.text())));
    if (Numero_Da_Testo(f.Text4.text()) < 1) f.Text4.set_text("1");
    const double pieces = Numero_Da_Testo(f.Text5.text());
    if (pieces < Numero_Da_Testo(f.Text4.text())) f.Text4.set_text(Testo_Numero(pieces));
    f.Ridisegna_Pezzo();
}

struct Step {
    double from, to;
};
constexpr Step rr_up[] = {{1, 2}, {2, 4}, {4, 8}};
constexpr Step rr_down[] = {{2, 1}, {4, 2}, {8, 4}};

// Each test is made against the value as read, so one click moves one step.
void step_rr(Form1& f, const Step (&steps)[3]) {
    const double v = Numero_Da_Testo(f.Text10.text());
    const std::optional<long> row = f.current_piece_row();
    if (!row) return;
    for (const Step& s : steps) {
        if (v != s.from) continue;
        f.Text10.set_text(Testo_Numero(s.to));
        piece_row(f.P.Dati_Pezzi, *row).rr() = static_cast<std::int16_t>(s.to);
    }
}

void step_copies(Form1& f, int delta) {
    double c = Numero_Da_Testo(f.Text9.text());
    const std::optional<long> row = f.current_piece_row();
    const bool room = delta > 0 ? c < Max_Copie : c > 0;
    if (row && room) {
        c += delta;
        f.Text9.set_text(Testo_Numero(c));
        piece_row(f.P.Dati_Pezzi, *row).copies() = Arrotonda_Intero(c);
    }
    // Redrawn also when nothing changed: the cells take the colour of the copies.
    f.Ridisegna_Pezzo();
    f.Label_Pezzi();
}

}  // namespace

// A fractional or unapplied number may name no row of the table.
std::optional<long> Form1::current_piece_row() const {
    const double v = Numero_Da_Testo(Text4.text());
    if (!(v > -1 && v < Max_Pezzi + 1)) return std::nullopt;
    const long row = Arrotonda_Lungo(v);
    if (!PieceTable::in_bounds(row, 0)) return std::nullopt;
    return row;
}

void Form1::Picture1_MouseUp(int button, int, double x, double y) {
    try {
        if (!Trova_Cella(x, y, Canvas::Piece)) return;
        const long cx = Arrotonda_Lungo(P.Cella_X), cy = Arrotonda_Lungo(P.Cella_Y);
        if (button == left_button) {
            if (would_overfill(P, cx, cy)) {
                Beep();
                return;
            }
            P.Griglia_Pezzo(cx, cy) = -1;
            Disegna(-1);
        } else {
            P.Griglia_Pezzo(cx, cy) = 0;
            Disegna(0);
        }
        Ricalcola_Il_Pezzo();
        Label_Pezzi();
    } catch (const Failure&) {
        // A release that cannot be handled is ignored; what it changed stays.
    }
}

void Form1::Ridisegna_Pezzo() {
    Prepara_Base_Pezzo();
    // A number naming no row shows an empty piece. A row loaded with a count
    // beyond what a row can hold, or with cells off the grid, shows the
    // cells it really has that lie on the grid.
    const std::optional<long> row = current_piece_row();
    if (!row) {
        Text10.set_text(Testo_Numero(0));
        Text9.set_text(Testo_Numero(0));
        return;
    }
    const ConstPieceRow piece = piece_row(std::as_const(P.Dati_Pezzi), *row);
    Text10.set_text(Testo_Numero(piece.rr()));
    Text9.set_text(Testo_Numero(piece.copies()));
    for (int k = 0; k < piece.stored_cells(); ++k) {
        const long x = piece.x(k), y = piece.y(k);
        if (!PieceGrid::in_bounds(x, y)) continue;
        P.Cella_X = x;
        P.Cella_Y = y;
        P.Griglia_Pezzo(x, y) = -1;
        Disegna(-1);
    }
}

void Form1::Text4_KeyPress(int key_ascii) {
    if (key_ascii == 13) go_to_typed_piece(*this);
}

void Form1::Text4_LostFocus() { go_to_typed_piece(*this); }

void Form1::Text4_DblClick() { go_to_typed_piece(*this); }

void Form1::Command3_Click() {
    const double piece = Numero_Da_Testo(Text4.text());
    if (Numero_Da_Testo(Text5.text()) > piece) Text4.set_text(Testo_Numero(piece + 1));
    Ridisegna_Pezzo();
}

void Form1::Command4_Click() {
    const double piece = Numero_Da_Testo(Text4.text());
    if (piece > 1) Text4.set_text(Testo_Numero(piece - 1));
    Ridisegna_Pezzo();
}

void Form1::Command9_Click() { step_rr(*this, rr_up); }

void Form1::Command10_Click() { step_rr(*this, rr_down); }

void Form1::Command13_Click() { step_copies(*this, +1); }

void Form1::Command12_Click() { step_copies(*this, -1); }
