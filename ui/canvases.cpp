/*
 * The drawing methods do nothing, and Trova_Cella answers false for every point.
 */
#include "ui/form1.h"

void Form1::Prepara_Base_Pezzo() {}

void Form1::Prepara_Base_Shape() {}

void Form1::Disegna(int) {}

void Form1::Disegna2(int) {}

bool Form1::Trova_Cella(double, double, Canvas) { return false; }
