#include "ui/form1.h"

void Form1::Command7_Click() {}

void Form1::Text2_LostFocus() {}

void Form1::Text3_LostFocus() {}

void Form1::Text5_LostFocus() {}

void Form1::Text7_LostFocus() {}

void Form1::Text8_LostFocus() {}

void Form1::Command8_Click() {}

void Form1::Form_Load() {
    // The limits are constants of the program; colour 1, then the default puzzle.
    P.Colore_Corrente = 1;
    Resetta();
}

void Form1::Form_Unload() { ops().End(); }
