#include <algorithm>
#include <cmath>

#include "form1/form1.h"

void Form1::drag_paint(Canvas canvas, int button, double x0, double y0, double x1, double y1) {
    // Pixel steps along the way meet every cell the pointer crossed, however
    // fast it moved; each cell is then handled as a release over it.
    const bool piece = canvas == Canvas::Piece;
    const int steps = static_cast<int>(std::ceil(std::max(std::abs(x1 - x0), std::abs(y1 - y0))));
    double last_x = -1, last_y = -1;
    for (int i = 0; i <= steps; ++i) {
        const double t = steps == 0 ? 1 : double(i) / steps;
        const double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
        if (!Trova_Cella(x, y, canvas)) continue;
        if (P.Cella_X == last_x && P.Cella_Y == last_y) continue;
        last_x = P.Cella_X;
        last_y = P.Cella_Y;
        const long cx = Arrotonda_Lungo(P.Cella_X), cy = Arrotonda_Lungo(P.Cella_Y);
        // A cell already as the button leaves it is passed over.
        if (piece) {
            if ((P.Griglia_Pezzo(cx, cy) != 0) == (button == left_button)) continue;
            Picture1_MouseUp(button, 0, x, y);
        } else {
            if (P.Griglia_Shape(cx, cy) == (button == left_button ? P.Colore_Corrente : 0)) continue;
            Picture2_MouseUp(button, 0, x, y);
        }
    }
}

void Form1::stroke_starts(Canvas canvas, int button, double x, double y) {
    // A stroke whose release never came (the pointer grabbed elsewhere)
    // ends where the next begins.
    history.open_group(P, field_texts());
    stroke_ = Stroke{canvas, button, x, y};
}

void Form1::stroke_moves(Canvas canvas, double x, double y) {
    if (!stroke_ || stroke_->canvas != canvas) return;
    const Stroke from = *stroke_;
    stroke_->x = x;
    stroke_->y = y;
    drag_paint(canvas, from.button, from.x, from.y, x, y);
}

void Form1::stroke_ends(int button, double x, double y) {
    if (!stroke_) return;
    const Canvas canvas = stroke_->canvas;
    stroke_.reset();
    // The release does what a release always does.
    if (canvas == Canvas::Piece) Picture1_MouseUp(button, 0, x, y);
    else Picture2_MouseUp(button, 0, x, y);
    history.close_group(P, field_texts());
}
