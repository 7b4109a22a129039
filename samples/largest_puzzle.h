#pragma once
// The largest puzzle the model holds: 1000 pieces of 198 cells on a
// 100 x 100 piece grid, 100 copies each, R&R 8, and a 200 x 200 board whose
// every cell is a hole, coloured 1..8 in turn. Its page is about 1.5 MB.

#include "model/grid_walk.h"
#include "model/piece_row.h"
#include "form1/form1.h"

// Fills the model and the five settings fields; the caller applies them with
// REDRAW, through the core or through the window's button.
inline void build_largest_puzzle(Form1& f) {
    Puzzle& p = f.P;
    for (long piece = 1; piece <= Max_Pezzi; ++piece) {
        const PieceRow row = piece_row(p.Dati_Pezzi, piece);
        row.rr() = 8;
        row.copies() = Max_Copie;
        row.count() = max_piece_cells;
        // Cells spread over the grid, in capture order (x, then y): cell k
        // sits at k/198 of the grid, shifted by a per-piece offset smaller
        // than the spacing so that the pieces differ and never collide.
        const int shift = static_cast<int>(piece % 50);
        for (int k = 0; k < max_piece_cells; ++k) {
            const int at = k * Max_Griglia_Pezzo * Max_Griglia_Pezzo / max_piece_cells + shift;
            row.x(k) = static_cast<std::int16_t>(at / Max_Griglia_Pezzo);
            row.y(k) = static_cast<std::int16_t>(at % Max_Griglia_Pezzo);
        }
    }
    int hole = 0;
    for_each_cell(Max_Griglia_Shape, Max_Griglia_Shape, [&](int x, int y) {
        p.Griglia_Shape(x, y) = static_cast<std::uint8_t>(hole++ % 8 + 1);
    });
    f.Text2.set_text(Testo_Numero(Max_Griglia_Pezzo));
    f.Text3.set_text(Testo_Numero(Max_Griglia_Pezzo));
    f.Text5.set_text(Testo_Numero(Max_Pezzi));
    f.Text7.set_text(Testo_Numero(Max_Griglia_Shape));
    f.Text8.set_text(Testo_Numero(Max_Griglia_Shape));
}
