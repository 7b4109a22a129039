/*
 * The help commands and file list handlers return without any effect.
 */
#include "ui/form1.h"

void Form1::Command1_Click() {}

void Form1::Command11_Click() {}

void Form1::File1_Click() {}

void Form1::File1_Refresh() {}

