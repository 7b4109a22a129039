#include "form1/form1.h"

void Form1::go_to_piece(long row) {
    Text4.set_text(Testo_Numero(static_cast<double>(row)));
    Text4_KeyPress(13);
}

void Form1::set_copies(int copies) {
    // Clicks of "+" or "-" one after the other: the row, the totals and the
    // canvas follow as for a click, and the whole change is one command.
    for (;;) {
        const double now = Numero_Da_Testo(Text9.text());
        if (now == copies) break;
        const std::string before = Text9.text();
        if (now < copies) Command13_Click();
        else Command12_Click();
        if (Text9.text() == before) break;  // no row, or at a limit
    }
}
