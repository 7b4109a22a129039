/*
 * These handlers have empty bodies, so board clicks change nothing here.
 */
#include "ui/form1.h"

void Form1::Picture2_MouseUp(int, int, double, double) {}

void Form1::Picture4_Click(int) {}

