#include "ui/form1.h"

void Form1::Scrivi_Colori() {}

void Form1::Leggi_Colori() {}

