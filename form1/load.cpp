#include "files/page_format.h"
#include "form1/form1.h"

namespace {

constexpr int page_file = 4;

// LOAD shows its trace in the text panel and each setting it takes in its
// field, with a leading blank, as it goes.
class TraceSink : public PageReadSink {
public:
    explicit TraceSink(Form1& form) : f_(form) {}
    void trace(std::string_view line, bool replace) override {
        if (replace)
            f_.Text1.set_text(std::string(line));
        else
            f_.Text1.append(line);
    }
    void setting(PageSetting which, double value) override {
        field(which).set_text(Testo_Con_Spazio(value));
    }
    void pause() override { f_.DoEvents(); }

private:
    TextBox& field(PageSetting which) {
        switch (which) {
            case PageSetting::board_width: return f_.Text7;
            case PageSetting::board_height: return f_.Text8;
            case PageSetting::piece_count: return f_.Text5;
            case PageSetting::piece_max_x: return f_.Text2;
            case PageSetting::piece_max_y: break;
        }
        return f_.Text3;
    }
    Form1& f_;
};

}  // namespace

void Form1::Command6_Click() {
    Nome_File_HTML_TQ();
    load_named_files();
}

void Form1::load_from(const std::string& page, const std::string& colours) {
    P.Nome_File_HTML = page;
    P.Nome_File_TQ = colours;
    load_named_files();
}

void Form1::load_named_files() {
    // The page is opened before anything is reset: a name that opens no
    // page costs a beep, never the puzzle being edited.
    try {
        Files.Apri_In_Lettura(page_file, P.Nome_File_HTML);
    } catch (const Failure&) {
        Beep();
        return;
    }
    session_files_.insert({P.Nome_File_HTML, P.Nome_File_TQ});
    show_busy_pointer();
    Resetta();
    Text1.set_text({});
    try {
        Text1.show();
        TraceSink trace(*this);
        read_page(Files.reader(page_file), P, trace);
        Text4.set_text("1");
        Files.Chiudi_File(page_file);
        Leggi_Colori();
        P.Colore_Corrente = 1;
        Picture3.set_back(Picture4[0].back());
        Command7_Click();
        history.mark_clean();
        show_normal_pointer();
    } catch (const Failure&) {
        Beep();
        show_normal_pointer();
        Files.Chiudi_Tutti_File();
        Command7_Click();
    }
}
