#include "model/puzzle.h"

void Puzzle::clear_to_default() {
    Griglia_Pezzo.fill(0);
    Dati_Pezzi.fill(0);
    Griglia_Shape.fill(0);
    Max_X_Pezzo = 5;
    Max_Y_Pezzo = 3;
    Num_Pezzi = 12;
    Max_X_Shape = 10;
    Max_Y_Shape = 6;
}
