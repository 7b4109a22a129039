/*
 * Converts between the board's coloured cells and "colour,x,y" records. Writing walks the grid and
 * skips cells of colour 0; reading sets only the cells named, so other cells keep what they had
 * and a later record for the same cell wins.
 */
#include "files/colour_format.h"

#include "model/grid_walk.h"
#include "model/numbers.h"

void write_colour_file(FileTable& files, int number, const std::string& name,
                       const Puzzle& puzzle) {
    files.Apri_In_Scrittura(number, name);
    std::string record;
    for_each_cell(puzzle.Max_X_Shape, puzzle.Max_Y_Shape, [&](int x, int y) {
        const std::uint8_t colour = puzzle.Griglia_Shape(x, y);
        if (colour == 0) return;
        record.clear();
        append_number(record, colour);
        record += ',';
        append_number(record, x);
        record += ',';
        append_number(record, y);
        files.Scrivi_Riga(number, record);
    });
    files.Chiudi_File(number);
}

void read_colour_file(FileTable& files, int number, const std::string& name, Puzzle& puzzle) {
    files.Apri_In_Lettura(number, name);
    read_colour_records(files.reader(number), puzzle);
    files.Chiudi_File(number);
}

void read_colour_records(FieldReader& in, Puzzle& puzzle) {
    while (!in.at_end()) {
        // Fields are taken in threes, and the reader treats a comma and a line end alike, so it is
        // their order that counts and not the line layout.
        const GeneralValue colour = read_general_value(in);
        const GeneralValue x = read_general_value(in);
        const GeneralValue y = read_general_value(in);
        const std::int32_t cell_x = Arrotonda_Lungo(x.as_number());
        const std::int32_t cell_y = Arrotonda_Lungo(y.as_number());
        // All three values are converted before the grid is touched, so a field that is not a
        // number leaves its cell unchanged.
        const std::uint8_t value = Arrotonda_Byte(Arrotonda_Lungo(colour.as_number()));
        // The grid checks both indices before it hands out the cell.
        puzzle.Griglia_Shape(cell_x, cell_y) = value;
    }
}
