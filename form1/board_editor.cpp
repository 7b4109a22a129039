
/*
 * Edits the board by mouse: Trova_Cella leaves the hit cell in P, where the grid write and
 * Disegna2 both find it.
 */
#include "form1/form1.h"

void Form1::Picture2_MouseUp(int button, int, double x, double y) {
    try {
        if (!Trova_Cella(x, y, Canvas::Shape)) return;
        const long cx = Arrotonda_Lungo(P.Cella_X), cy = Arrotonda_Lungo(P.Cella_Y);
        if (button == left_button) {
            P.Griglia_Shape(cx, cy) = P.Colore_Corrente;
            Disegna2(-1);
        } else {
            P.Griglia_Shape(cx, cy) = 0;
            Disegna2(0);
        }
        Label_Shape();
    } catch (const Failure&) {
        // A release that cannot be handled is ignored; what it changed stays.
    }
}

void Form1::Picture4_Click(int index) {
    Picture3.set_back(Picture4.at(index).back());
    // Grid value 0 means no hole, so colours start at 1: index 2 gives 3.
    P.Colore_Corrente = Arrotonda_Byte(index + 1);
}
