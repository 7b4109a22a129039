#include <algorithm>
#include <cstdint>
#include <utility>

#include "model/grid_walk.h"
#include "model/piece_row.h"
#include "form1/form1.h"

void Form1::Ricalcola_Il_Pezzo() {
    // A piece captured for the first time gets the R&R value 8.
    if (Numero_Da_Testo(Text10.text()) == 0) Text10.set_text("8");
    const PieceRow row = piece_row(P.Dati_Pezzi, Arrotonda_Lungo(Numero_Da_Testo(Text4.text())));
    row.rr() = Arrotonda_Intero(Numero_Da_Testo(Text10.text()));
    row.copies() = Arrotonda_Intero(Numero_Da_Testo(Text9.text()));

    // The row has room for max_piece_cells pairs; the editor refuses a cell
    // beyond that, and a grid filled by other means keeps its first cells in
    // walk order, so the count always equals the pairs stored.
    const int n = std::min(filled_piece_cells(P), max_piece_cells);
    row.count() = static_cast<std::int16_t>(n);
    int stored = 0;
    for_each_cell(P.Max_X_Pezzo, P.Max_Y_Pezzo, [&](int x, int y) {
        if (P.Griglia_Pezzo(x, y) == 0 || stored == n) return;
        row.x(stored) = static_cast<std::int16_t>(x);
        row.y(stored) = static_cast<std::int16_t>(y);
        ++stored;
    });
    Label_Pezzi();
}

void Form1::Label_Pezzi() {
    // A loaded row may hold any 16-bit count and copies, so each area is
    // multiplied in 64 bits: the product of two 16-bit values always fits.
    std::int64_t total = 0;
    for (int p = 1; p <= P.Num_Pezzi; ++p) {
        const ConstPieceRow row = piece_row(std::as_const(P.Dati_Pezzi), p);
        total += std::int64_t{row.count()} * row.copies();
    }
    Label2.set_text("PIECES (" + caption_number(static_cast<double>(total)) + ")");
}

void Form1::Label_Shape() {
    double open = P.Max_X_Shape * P.Max_Y_Shape;
    for_each_cell(P.Max_X_Shape, P.Max_Y_Shape, [&](int x, int y) {
        if (P.Griglia_Shape(x, y) != 0) open -= 1;
    });
    Label1.set_text("SHAPE (" + caption_number(open) + ")");
}
