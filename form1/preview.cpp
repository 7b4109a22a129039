#include "files/page_format.h"
#include "form1/form1.h"

namespace {

// The page grows in the text panel so that the user watches it being built,
// with the piece number field counting the pieces.
class PanelSink : public PageTextSink {
public:
    explicit PanelSink(Form1& form) : f_(form) {}
    void start(std::string_view text) override { f_.Text1.set_text(std::string(text)); }
    void append(std::string_view text) override { f_.Text1.append(text); }
    void reserve(std::size_t bytes) override { f_.Text1.reserve(f_.Text1.text().size() + bytes); }
    void piece_written(long p) override { f_.Text4.set_text(Testo_Numero(double(p))); }
    void pause() override { f_.DoEvents(); }

private:
    Form1& f_;
};

}  // namespace

void Form1::Command2_Click() {
    // Text4 shows the progress; afterwards it names again the piece that the
    // piece editor still shows.
    const std::string piece_shown = Text4.text();

    show_busy_pointer();
    Text1.show();
    PanelSink panel(*this);
    write_page(P, Text7.text(), Text8.text(), panel);
    show_normal_pointer();
    Text4.set_text(piece_shown);
}
