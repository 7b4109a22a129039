/*
 * Resets the model, then copies its settings into the fields, because the redraw reads them back
 * from there.
 */
#include "form1/form1.h"

void Form1::Resetta() {
    P.clear_to_default();
    settings_into_fields();
}

void Form1::settings_into_fields() {
    Text2.set_text(Testo_Numero(P.Max_X_Pezzo));
    Text3.set_text(Testo_Numero(P.Max_Y_Pezzo));
    Text5.set_text(Testo_Numero(P.Num_Pezzi));
    Text7.set_text(Testo_Numero(P.Max_X_Shape));
    Text8.set_text(Testo_Numero(P.Max_Y_Shape));
}
