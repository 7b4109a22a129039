#include <string_view>

#include "ui/form1.h"

// LOAD reads the solver page as one flat run of fields and finds each applet
// parameter by the text its field begins with. It never looks back, and every
// search gives up after 20 reads, so a page that lacks a key or carries a
// malformed list costs a bounded number of reads.

namespace {

constexpr int Pagina = 4;
constexpr int Letture_Massime = 20;
// Every hole of the largest board: a list the editor wrote always fits, and a
// malformed one still costs a bounded number of reads.
constexpr int Passaggi_Buchi = Max_Griglia_Shape * Max_Griglia_Shape;

const std::string Chiave_Larghezza = "<PARAM NAME=PuzzleWidth VALUE=";
const std::string Chiave_Altezza = "<PARAM NAME=PuzzleHeight VALUE=";
const std::string Chiave_Buchi = "<PARAM NAME=Holes VALUE=";
const std::string Chiave_Numero = "<PARAM NAME=NumPieces VALUE=";

std::string Chiave_Pezzo(long n) {
    return "<PARAM NAME=\"Piece" + Testo_Numero(double(n)) + "\" VALUE=\"";
}

bool inizia_con(std::string_view field, std::string_view key) {
    return field.substr(0, key.size()) == key;
}

// The rest of a field from a 1-based character position on.
std::string_view valore_da(std::string_view field, std::size_t position) {
    return position - 1 <= field.size() ? field.substr(position - 1) : std::string_view{};
}

}  // namespace

Form1::Esito Form1::Cerca_Parametro(const std::string& chiave, const std::string& chiave_stop) {
    Letture = 0;
    for (;;) {
        ++Letture;
        Campo = Files.Lettore_Campi(Pagina);
        if (!chiave_stop.empty() && inizia_con(Campo, chiave_stop)) return Esito::Fermato;
        if (inizia_con(Campo, chiave) || Letture >= Letture_Massime || Files.Fine_File(Pagina))
            break;
    }
    return Letture < Letture_Massime && !Files.Fine_File(Pagina) ? Esito::Preso
                                                                 : Esito::Non_Preso;
}

namespace {

// One hole of the list: x and y are 1-based, the cell is (x - 1, y - 1).
void Segna_Buco(Puzzle& p, double x, double y) {
    p.Griglia_Shape(Arrotonda_Lungo(x - 1), Arrotonda_Lungo(y - 1)) = 1;
}

// A y field followed by more pairs holds its bare number and nothing else:
// the list's last y carries the closing quote and ">".
bool Numero_Nudo(std::string_view field, double value, std::string& scratch) {
    scratch.clear();
    Appendi_Numero(scratch, value);
    return trim_blanks(field) == scratch;
}

}  // namespace

void Form1::Command6_Click() {
    Mostra_Clessidra();
    Resetta();
    Nome_File_HTML_TQ();
    Text1.set_text({});
    try {
        Text1.show();
        Files.Apri_In_Lettura(Pagina, P.Nome_File_HTML);

        if (Cerca_Parametro(Chiave_Larghezza) == Esito::Preso) {
            P.Max_X_Shape = Numero_Da_Testo(valore_da(Campo, 31));
            Text7.set_text(Testo_Con_Spazio(P.Max_X_Shape));
            Text1.set_text("LARGHEZZA SHAPE:" + Testo_Con_Spazio(P.Max_X_Shape) + "\r\n");
        }
        if (Cerca_Parametro(Chiave_Altezza) == Esito::Preso) {
            P.Max_Y_Shape = Numero_Da_Testo(valore_da(Campo, 32));
            Text8.set_text(Testo_Con_Spazio(P.Max_Y_Shape));
            Text1.append("ALTEZZA SHAPE:  " + Testo_Con_Spazio(P.Max_Y_Shape) + "\r\n\r\n");
        }

        P.Griglia_Shape.fill(0);
        bool numero_preso;
        const Esito buchi = Cerca_Parametro(Chiave_Buchi, Chiave_Numero);
        if (buchi == Esito::Fermato) {
            // The holes search ran into the piece count: judge it as its own
            // search would have, by the reads made and what is left.
            numero_preso = Letture < Letture_Massime && !Files.Fine_File(Pagina);
        } else {
            const bool lista_vuota = buchi == Esito::Preso && !Leggi_Buchi();
            if (!lista_vuota) {
                Text1.append("COMPLETATA LETTURA BUCHI\r\n");
                DoEvents();
            }
            numero_preso = Cerca_Parametro(Chiave_Numero) == Esito::Preso;
        }
        if (numero_preso) {
            P.Num_Pezzi = Numero_Da_Testo(valore_da(Campo, 29));
            Text5.set_text(Testo_Con_Spazio(P.Num_Pezzi));
            DoEvents();
        }

        P.Max_X_Pezzo = 2;
        P.Max_Y_Pezzo = 2;
        const double ultimo = P.Num_Pezzi;
        for (long n = 1; n <= ultimo; ++n) Leggi_Pezzo(n);

        Text2.set_text(Testo_Con_Spazio(P.Max_X_Pezzo));
        Text3.set_text(Testo_Con_Spazio(P.Max_Y_Pezzo));
        Text4.set_text("1");
        Files.Chiudi_File(Pagina);
        Leggi_Colori();
        P.Colore_Corrente = 1;
        Picture3.set_back(Picture4[0].back());
        Command7_Click();
        Mostra_Normale();
    } catch (const std::exception&) {
        Beep();
        Mostra_Normale();
        Files.Chiudi_Tutti_File();
        Command7_Click();
    }
}

bool Form1::Leggi_Buchi() {
    const double primo_x = Numero_Da_Testo(valore_da(Campo, 26));
    if (primo_x == 0) return false;
    std::string scratch;
    const std::string* campo_y = &Files.Lettore_Campi(Pagina);
    double y = Numero_Da_Testo(*campo_y);
    Segna_Buco(P, primo_x, y);
    if (!Numero_Nudo(*campo_y, y, scratch)) return true;
    for (int passaggi = 1;; ++passaggi) {
        const double x = Numero_Da_Testo(Files.Lettore_Campi(Pagina));
        campo_y = &Files.Lettore_Campi(Pagina);
        y = Numero_Da_Testo(*campo_y);
        Segna_Buco(P, x, y);
        if (!Numero_Nudo(*campo_y, y, scratch) || passaggi >= Passaggi_Buchi ||
            Files.Fine_File(Pagina))
            return true;
    }
}

void Form1::Leggi_Pezzo(long n) {
    const std::string chiave = Chiave_Pezzo(n);
    if (Cerca_Parametro(chiave) != Esito::Preso) return;
    if (n > Max_Pezzi) throw IndexError("piece " + std::to_string(n) + " beyond the table");
    auto voce = [](std::string_view text) { return Arrotonda_Intero(Numero_Da_Testo(text)); };
    P.Dati_Pezzi(n, 1) = voce(valore_da(Campo, chiave.size() + 1));
    P.Dati_Pezzi(n, 2) = voce(Files.Lettore_Campi(Pagina));
    const int celle = P.Dati_Pezzi(n, 3) = voce(Files.Lettore_Campi(Pagina));
    Text1.append("Pezzo" + Testo_Con_Spazio(double(n)) + "\r\n");
    for (int k = 0; k < celle; ++k) {
        for (int asse = 0; asse < 2; ++asse) {
            const std::string& campo = Files.Lettore_Campi(Pagina);
            // The column is checked before its entry is stored; a piece of
            // 199 cells ends here at column 401.
            std::int16_t& voce_tabella = P.Dati_Pezzi(n, 4 + 2 * k + asse);
            voce_tabella = voce(campo);
            double& lato = asse == 0 ? P.Max_X_Pezzo : P.Max_Y_Pezzo;
            const std::int16_t oltre = Arrotonda_Intero(voce_tabella + 1.0);
            if (lato < oltre) lato = oltre;
        }
    }
    DoEvents();
}
