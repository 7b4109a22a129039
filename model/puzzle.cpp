/*
 * Resets, compares and clamps the puzzle model.
 */
#include "model/puzzle.h"

void Puzzle::clear_to_default() {
    Griglia_Pezzo.fill(0);
    Dati_Pezzi.fill(0);
    Griglia_Shape.fill(0);
    // These sizes repeat the member initialisers of Puzzle and must stay equal to them; cursor,
    // colour and file names are left alone.
    Max_X_Pezzo = 5;
    Max_Y_Pezzo = 3;
    Num_Pezzi = 12;
    Max_X_Shape = 10;
    Max_Y_Shape = 6;
}

// The five sizes come first, so a difference there spares the walk over the grids.
bool same_puzzle(const Puzzle& a, const Puzzle& b) {
    return a.Max_X_Pezzo == b.Max_X_Pezzo && a.Max_Y_Pezzo == b.Max_Y_Pezzo &&
           a.Num_Pezzi == b.Num_Pezzi && a.Max_X_Shape == b.Max_X_Shape &&
           a.Max_Y_Shape == b.Max_Y_Shape && a.Griglia_Shape == b.Griglia_Shape &&
           a.Dati_Pezzi == b.Dati_Pezzi;
}

// Fractions survive: 3.5 stays 3.5, while 250 becomes 200 for the board.
void keep_settings_in_range(Puzzle& p) {
    p.Max_X_Pezzo = setting_in_range(p.Max_X_Pezzo, Max_Griglia_Pezzo);
    p.Max_Y_Pezzo = setting_in_range(p.Max_Y_Pezzo, Max_Griglia_Pezzo);
    p.Num_Pezzi = setting_in_range(p.Num_Pezzi, Max_Pezzi);
    p.Max_X_Shape = setting_in_range(p.Max_X_Shape, Max_Griglia_Shape);
    p.Max_Y_Shape = setting_in_range(p.Max_Y_Shape, Max_Griglia_Shape);
}
