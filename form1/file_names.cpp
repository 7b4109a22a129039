#include "files/file_names.h"
#include "form1/form1.h"

void Form1::Nome_File_HTML_TQ() {
    try {
        const auto names = names_to_save();
        P.Nome_File_HTML = names ? names->first : std::string();
        P.Nome_File_TQ = names ? names->second : std::string();
    } catch (const Failure&) {
        Text6.set_text(error_file_text);
    }
}

std::optional<std::pair<std::string, std::string>> Form1::names_to_save() const {
    // The error text a failed save left in the field is no name, nor is a
    // base that names no file. Both leave the names empty; no file opens
    // under an empty name, so the command that formed them takes its
    // failure path and writes nothing.
    if (Text6.text() == error_file_text) return std::nullopt;
    return file_names_for(Text6.text());
}
