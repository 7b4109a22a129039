#include "ui/form1.h"

void Form1::Command5_Click() {
    try {
        Command2_Click();
        Nome_File_HTML_TQ();
        Files.Apri_In_Scrittura(1, P.Nome_File_HTML);
        Files.Scrivi_Riga(1, Text1.text());
        Files.Chiudi_File(1);
        Command7_Click();
        Scrivi_Colori();
        File1_Refresh();
    } catch (const std::exception&) {
        Text6.set_text("*** ERROR FILE ***");
        // Closing what this save opened keeps its file numbers free for the
        // next save; an unfinished file is dropped and the old one stays.
        Files.Chiudi_Tutti_File();
        Mostra_Normale();
    }
}
