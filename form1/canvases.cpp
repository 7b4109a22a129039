#include "form1/form1.h"

namespace {

constexpr Rgb light_blue{192, 192, 255};  // a filled cell of a piece that has copies
constexpr Rgb Red{255, 0, 0};        // a filled cell of a piece without copies
// A hole whose colour number has no swatch (only a colour file can bring one
// in); mid grey keeps it visible as a hole.
constexpr Rgb Grey{128, 128, 128};

// Side of a square cell so that the whole grid fits the canvas, its last
// grid lines included (hence one pixel less than the inner size).
double cell_side(const CanvasImage& canvas, double max_x, double max_y) {
    const double w = canvas.width() - 1, h = canvas.height() - 1;
    double side = Parte_Intera(w / max_x);
    if (side * max_y > h) side = Parte_Intera(h / max_y);
    return side;
}

void rule_grid(CanvasImage& canvas, double side, double max_x, double max_y) {
    for (int i = 0; i <= max_x; ++i) canvas.line(side * i, 0, side * i, side * max_y);
    for (int j = 0; j <= max_y; ++j) canvas.line(0, side * j, side * max_x, side * j);
}

void paint_cell(CanvasImage& canvas, double side, double x, double y, Rgb fill) {
    canvas.box(side * x, side * y, side * (x + 1), side * (y + 1), fill);
}

}  // namespace

void Form1::Prepara_Base_Pezzo() {
    Picture1.clear();
    P.Lato_Pezzo = cell_side(Picture1, P.Max_X_Pezzo, P.Max_Y_Pezzo);
    P.Griglia_Pezzo.fill(0);
    rule_grid(Picture1, P.Lato_Pezzo, P.Max_X_Pezzo, P.Max_Y_Pezzo);
}

void Form1::Prepara_Base_Shape() {
    Picture2.clear();
    P.Lato_Shape = cell_side(Picture2, P.Max_X_Shape, P.Max_Y_Shape);
    rule_grid(Picture2, P.Lato_Shape, P.Max_X_Shape, P.Max_Y_Shape);
}

void Form1::Disegna(int filled) {
    // The colour follows the copies shown at the moment of painting.
    const Rgb fill = filled == 0                             ? White
                     : Numero_Da_Testo(Text9.text()) != 0 ? light_blue
                                                            : Red;
    paint_cell(Picture1, P.Lato_Pezzo, P.Cella_X, P.Cella_Y, fill);
}

void Form1::Disegna2(int filled) {
    const int colour = P.Colore_Corrente;
    const Rgb fill = filled == 0                      ? White
                     : colour >= 1 && colour <= 8 ? Picture4[colour - 1].back()
                                                     : Grey;
    paint_cell(Picture2, P.Lato_Shape, P.Cella_X, P.Cella_Y, fill);
}

bool Form1::Trova_Cella(double x, double y, Canvas canvas) {
    const bool piece = canvas == Canvas::Piece;
    const double side = piece ? P.Lato_Pezzo : P.Lato_Shape;
    const double max_x = piece ? P.Max_X_Pezzo : P.Max_X_Shape;
    const double max_y = piece ? P.Max_Y_Pezzo : P.Max_Y_Shape;
    // The right and bottom border lines belong to no cell.
    if (x >= side * max_x || y >= side * max_y) return false;
    const double cx = Parte_Intera(x / side), cy = Parte_Intera(y / side);
    // A release outside the canvas after a press inside reports negative pixels.
    if (cx < 0 || cy < 0) return false;
    P.Cella_X = cx;
    P.Cella_Y = cy;
    return true;
}
