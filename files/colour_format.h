#pragma once
// The colour file: one record per hole of the board, "colour,x,y" with
// 0-based x and y, in the order of the grid walk.

#include <string>

#include "files/file_table.h"
#include "model/puzzle.h"

// Writes the records of every hole on the board as file `number`, named `name`.
void write_colour_file(FileTable& files, int number, const std::string& name,
                       const Puzzle& puzzle);

// Reads the file `name` as file `number`, giving each record's cell of the
// board grid its colour. Throws Failure on a missing file or a bad record;
// the records before it stay.
void read_colour_file(FileTable& files, int number, const std::string& name, Puzzle& puzzle);
// The same from a file read outside the table.
void read_colour_records(FieldReader& in, Puzzle& puzzle);
