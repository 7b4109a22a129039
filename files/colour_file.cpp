/*
 * Saves the form's shape grid to the file P.Nome_File_TQ as one "colour,x,y" record per non-zero
 * cell, and loads such records back into the same grid. Loading sets only the cells that have a
 * record; the others keep their value.
 */
#include "ui/form1.h"

namespace {

constexpr int Numero_Scrittura_Colori = 10;
constexpr int Numero_Lettura_Colori = 11;

}  // namespace

void Form1::Scrivi_Colori() {
    Files.Apri_In_Scrittura(Numero_Scrittura_Colori, P.Nome_File_TQ);
    std::string record;
    for (long x = 0; x <= P.Max_X_Shape - 1; ++x) {
        for (long y = 0; y <= P.Max_Y_Shape - 1; ++y) {
            const std::uint8_t colour = P.Griglia_Shape(x, y);
            // A zero cell gets no record, so a later load relies on the grid already holding zero
            // there.
            if (colour == 0) continue;
            record.clear();
            Appendi_Numero(record, colour);
            record += ',';
            Appendi_Numero(record, x);
            record += ',';
            Appendi_Numero(record, y);
            Files.Scrivi_Riga(Numero_Scrittura_Colori, record);
        }
    }
    Files.Chiudi_File(Numero_Scrittura_Colori);
}

void Form1::Leggi_Colori() {
    Files.Apri_In_Lettura(Numero_Lettura_Colori, P.Nome_File_TQ);
    while (!Files.Fine_File(Numero_Lettura_Colori)) {
        // Three field reads make one record, in the order written: "3,0,2" puts colour 3 into cell
        // (0, 2).
        const Valore_Generale colour = Files.Lettore_Campi_Valore(Numero_Lettura_Colori);
        const Valore_Generale x = Files.Lettore_Campi_Valore(Numero_Lettura_Colori);
        const Valore_Generale y = Files.Lettore_Campi_Valore(Numero_Lettura_Colori);
        const std::int32_t cell_x = Arrotonda_Lungo(x.come_numero());
        const std::int32_t cell_y = Arrotonda_Lungo(y.come_numero());
        const std::uint8_t value = Arrotonda_Byte(Arrotonda_Lungo(colour.come_numero()));
        // The grid checks both indices before it hands out the cell.
        P.Griglia_Shape(cell_x, cell_y) = value;
    }
    Files.Chiudi_File(Numero_Lettura_Colori);
}
