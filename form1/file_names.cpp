#include "files/file_names.h"
#include "form1/form1.h"

void Form1::Nome_File_HTML_TQ() {
    try {
        auto [html, tq] = file_names_for(Text6.text());
        P.Nome_File_HTML = std::move(html);
        P.Nome_File_TQ = std::move(tq);
    } catch (const Failure&) {
        Text6.set_text("*** ERROR FILE ***");
    }
}
