/*
 * Restores the default puzzle, then writes its settings into the fields Command7_Click reads back.
 */
#include "form1/form1.h"

void Form1::Resetta() {
    P.clear_to_default();
    Text2.set_text(Testo_Numero(P.Max_X_Pezzo));
    Text3.set_text(Testo_Numero(P.Max_Y_Pezzo));
    Text5.set_text(Testo_Numero(P.Num_Pezzi));
    Text7.set_text(Testo_Numero(P.Max_X_Shape));
    Text8.set_text(Testo_Numero(P.Max_Y_Shape));
}
