#include "files/file_names.h"

#include "files/file_table.h"
#include "ui/form1.h"

std::pair<std::string, std::string> Forma_Nomi_File(std::string_view text) {
    const std::string_view trimmed = trim_blanks(text);
    const std::string base(trimmed.substr(0, trimmed.find('.')));
    return {base + ".htm", base + ".TQ"};
}

void Form1::Nome_File_HTML_TQ() {
    try {
        auto [html, tq] = Forma_Nomi_File(Text6.text());
        P.Nome_File_HTML = std::move(html);
        P.Nome_File_TQ = std::move(tq);
    } catch (const std::exception&) {
        Text6.set_text("*** ERROR FILE ***");
    }
}
