#include "ui/form1.h"

void Form1::Command6_Click() {}

Form1::Esito Form1::Cerca_Parametro(const std::string&, const std::string&) { return Esito::Non_Preso; }
