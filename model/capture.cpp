/*
 * Defines three Form1 methods with empty bodies, so calling them changes no state.
 */
#include "ui/form1.h"

void Form1::Ricalcola_Il_Pezzo() {}

void Form1::Label_Pezzi() {}

void Form1::Label_Shape() {}

