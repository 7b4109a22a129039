/*
 * Writes and reads the puzzle's colour file at P.Nome_File_TQ, each direction under its own file
 * number.
 */
#include "files/colour_format.h"
#include "form1/form1.h"

namespace {

constexpr int colour_write_file = 10;
constexpr int colour_read_file = 11;

}  // namespace

void Form1::Scrivi_Colori() { write_colour_file(Files, colour_write_file, P.Nome_File_TQ, P); }

void Form1::Leggi_Colori() { read_colour_file(Files, colour_read_file, P.Nome_File_TQ, P); }
