#include "form1/form1.h"

void Form1::Command5_Click() {
    try {
        Command2_Click();
        Nome_File_HTML_TQ();
        write_named_files();
    } catch (const Failure&) {
        save_failed();
    }
}

bool Form1::save_as(const std::string& page, const std::string& colours) {
    try {
        Command2_Click();
        P.Nome_File_HTML = page;
        P.Nome_File_TQ = colours;
        write_named_files();
        return true;
    } catch (const Failure&) {
        save_failed();
        return false;
    }
}

void Form1::write_named_files() {
    // A page beside the colour file of another save would load as a
    // mix of the two: both replace the earlier pair only once both are
    // complete on the disk.
    Files.defer_replacements();
    Files.Apri_In_Scrittura(1, P.Nome_File_HTML);
    Files.Scrivi_Riga(1, Text1.text());
    Files.Chiudi_File(1);
    Command7_Click();
    Scrivi_Colori();
    Files.replace_deferred();
    session_files_.insert({P.Nome_File_HTML, P.Nome_File_TQ});
    File1_Refresh();
    history.mark_clean();
}

void Form1::save_failed() {
    Text6.set_text(error_file_text);
    // Closing what this save opened keeps its file numbers free for the
    // next save; an unfinished file is dropped and the old one stays.
    Files.Chiudi_Tutti_File();
    show_normal_pointer();
}
