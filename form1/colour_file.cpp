/*
 * Saves and loads the puzzle's colours under P.Nome_File_TQ, which must be set before either call.
 */
#include "files/colour_format.h"
#include "form1/form1.h"

namespace {

constexpr int Colour_Write_File = 10;
constexpr int Colour_Read_File = 11;

}  // namespace

void Form1::Scrivi_Colori() { write_colour_file(Files, Colour_Write_File, P.Nome_File_TQ, P); }

void Form1::Leggi_Colori() { read_colour_file(Files, Colour_Read_File, P.Nome_File_TQ, P); }
