
#include "model/grid_walk.h"
#include "form1/form1.h"

namespace {

// A setting takes the number its field reads, kept within 1 .. limit but
// not made whole, and the field then shows that number's plain text.
void apply_setting(TextBox& field, double& setting, double limit) {
    setting = setting_in_range(Numero_Da_Testo(field.text()), limit);
    field.set_text(Testo_Numero(setting));
}

// Redraw runs from buttons, focus changes, reset and startup, where a
// failure must not end the program: a step that fails stays as far as it
// got, and the redraw goes on with the next one.
template <typename F>
void step(F&& f) {
    try {
        f();
    } catch (const Failure&) {
    }
}

}  // namespace

void Form1::Command7_Click() {
    step([&] { show_busy_pointer(); });
    step([&] {
        apply_setting(Text2, P.Max_X_Pezzo, Max_Griglia_Pezzo);
        apply_setting(Text3, P.Max_Y_Pezzo, Max_Griglia_Pezzo);
        apply_setting(Text5, P.Num_Pezzi, Max_Pezzi);
        apply_setting(Text7, P.Max_X_Shape, Max_Griglia_Shape);
        apply_setting(Text8, P.Max_Y_Shape, Max_Griglia_Shape);
    });
    Text1.hide();
    step([&] { Prepara_Base_Pezzo(); });
    Text4.set_text("1");
    step([&] { Ridisegna_Pezzo(); });
    step([&] { Prepara_Base_Shape(); });
    step([&] {
        for_each_cell(P.Max_X_Shape, P.Max_Y_Shape, [&](int x, int y) {
            P.Cella_X = x;
            P.Cella_Y = y;
            const std::uint8_t colour = P.Griglia_Shape(x, y);
            if (colour == 0) return;
            P.Colore_Corrente = colour;
            Disegna2(-1);
        });
    });
    P.Colore_Corrente = 1;
    Picture3.set_back(Picture4[0].back());
    step([&] { Label_Shape(); });
    step([&] { Label_Pezzi(); });
    step([&] { show_normal_pointer(); });
}

void Form1::Text2_LostFocus() { Command7_Click(); }

void Form1::Text3_LostFocus() { Command7_Click(); }

void Form1::Text5_LostFocus() { Command7_Click(); }

void Form1::Text7_LostFocus() { Command7_Click(); }

void Form1::Text8_LostFocus() { Command7_Click(); }

void Form1::Command8_Click() {
    show_busy_pointer();
    Resetta();
    Command7_Click();
    File1_Refresh();
    show_normal_pointer();
}

void Form1::Form_Load() {
    // The limits are constants of the program; colour 1, then the default puzzle.
    P.Colore_Corrente = 1;
    Resetta();
    Command7_Click();
}

void Form1::Form_Unload() { ops().End(); }
