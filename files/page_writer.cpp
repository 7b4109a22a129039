#include <algorithm>
#include <string_view>

#include "ui/form1.h"

// The solver page is built straight into the text panel so that the user
// watches it grow. The largest page is about 1.5 MB, so every line is built
// in one reused buffer and appended: a line costs its own length, never a
// copy of the page.

namespace {

constexpr std::string_view Fine_Riga = "\r\n";

constexpr std::string_view Prima_Riga = "<HTML>";

// Lines 2 to 7: the heading and the applet element, which stays open.
constexpr std::string_view Righe_Di_Testa[] = {
    "<BODY>",
    "<center><p><b><font SIZE=+2>Quorvane</font></b><br><i>(with a little help from "
    "Ostelmir)</i></p>",
    "<P><HR>",
    "",
    "<APPLET CODE=\"Tessarin.class\" archive=\"vandrel.jar\" WIDTH=400 HEIGHT=300 "
    "ALIGN=bottom>",
    "",
};

constexpr std::string_view Blocco_Finale = "\r\n<HR></P></center>\r\n</BODY>\r\n</HTML>\r\n";

// Loaded or half-captured rows may claim more cells than a row can hold, or
// a negative count; only the complete pairs inside the row are written.
int celle_da_scrivere(std::int16_t count) {
    return std::clamp<int>(count, 0, Max_Celle_Pezzo);
}

// The whole "Holes" line with its line end: 1-based x,y of every hole on
// the board, column by column.
void Riga_Buchi(std::string& out, const Griglia_Shape_T& shape, double max_x, double max_y) {
    out.assign("<PARAM NAME=Holes VALUE=\"");
    bool first = true;
    for (long x = 0; x <= max_x - 1; ++x) {
        for (long y = 0; y <= max_y - 1; ++y) {
            if (shape(x, y) == 0) continue;
            if (!first) out.push_back(',');
            first = false;
            Appendi_Numero(out, x + 1);
            out.push_back(',');
            Appendi_Numero(out, y + 1);
        }
    }
    out.append("\">").append(Fine_Riga);
}

// The line of piece p with its line end: R&R, copies, count, then the pairs.
void Riga_Pezzo(std::string& out, const Dati_Pezzi_T& dati, long p) {
    const std::int16_t* row = &dati(p, 0);
    const int cells = celle_da_scrivere(row[3]);
    // A count above the row's capacity is written as the pairs that follow
    // it, so that the page reads back consistently; a negative one as it is,
    // since the reader takes it as no cells too.
    const int count = row[3] < 0 ? row[3] : cells;
    out.assign("<PARAM NAME=\"Piece");
    Appendi_Numero(out, p);
    out.append("\" VALUE=\"");
    Appendi_Numero(out, row[1]);
    out.push_back(',');
    Appendi_Numero(out, row[2]);
    out.push_back(',');
    Appendi_Numero(out, count);
    for (int column = 4; column < 4 + 2 * cells; ++column) {
        out.push_back(',');
        Appendi_Numero(out, row[column]);
    }
    out.append("\">").append(Fine_Riga);
}

// Room for the piece lines and the closing block, so that the panel grows
// once instead of doubling its way up. Captured cells lie on the
// 101-cell piece grid: at most 8 characters a pair with their commas.
std::size_t Stima_Pezzi(const Dati_Pezzi_T& dati, double num_pezzi) {
    std::size_t bytes = 64 + Blocco_Finale.size();
    for (long p = 1; p <= num_pezzi && p <= Max_Pezzi; ++p)
        bytes += 48 + 8 * std::size_t(celle_da_scrivere(dati(p, 3)));
    return bytes;
}

}  // namespace

void Form1::Command2_Click() {
    // Text4 shows the progress; afterwards it names again the piece that the
    // piece editor still shows.
    const std::string piece_shown = Text4.text();

    Mostra_Clessidra();
    Text1.show();
    std::string line(Prima_Riga);
    line.append(Fine_Riga);
    Text1.set_text(line);
    for (std::string_view riga : Righe_Di_Testa) {
        Text1.append(riga);
        Text1.append(Fine_Riga);
    }
    line.assign("<PARAM NAME=PuzzleWidth VALUE=").append(Text7.text()).append(">").append(Fine_Riga);
    Text1.append(line);
    line.assign("<PARAM NAME=PuzzleHeight VALUE=").append(Text8.text()).append(">").append(Fine_Riga);
    Text1.append(line);
    DoEvents();

    Riga_Buchi(line, P.Griglia_Shape, P.Max_X_Shape, P.Max_Y_Shape);
    Text1.append(line);
    DoEvents();

    const double num_pezzi = P.Num_Pezzi;
    Text1.reserve(Text1.text().size() + Stima_Pezzi(P.Dati_Pezzi, num_pezzi));
    line.assign("<PARAM NAME=NumPieces VALUE=");
    Appendi_Numero(line, num_pezzi);
    line.append(">").append(Fine_Riga);
    Text1.append(line);
    for (long p = 1; p <= num_pezzi; ++p) {
        Riga_Pezzo(line, P.Dati_Pezzi, p);
        Text1.append(line);
        Text4.set_text(Testo_Numero(double(p)));
        DoEvents();
    }

    Text1.append(Blocco_Finale);
    Mostra_Normale();
    Text4.set_text(piece_shown);
}
