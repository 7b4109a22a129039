/*
 * The handlers for piece clicks, Text4 input and these command buttons are empty, so calling them
 * leaves the form's state as it was.
 */
#include "ui/form1.h"

void Form1::Picture1_MouseUp(int, int, double, double) {}

void Form1::Ridisegna_Pezzo() {}

void Form1::Text4_KeyPress(int) {}

void Form1::Text4_LostFocus() {}

void Form1::Text4_DblClick() {}

void Form1::Command3_Click() {}

void Form1::Command4_Click() {}

void Form1::Command9_Click() {}

void Form1::Command10_Click() {}

void Form1::Command13_Click() {}

void Form1::Command12_Click() {}

