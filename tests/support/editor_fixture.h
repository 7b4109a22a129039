#pragma once
// A window right after start-up, with helpers that click and read cells the
// way a user sees them: by the colour in the middle of a cell.

#include <ostream>

#include <gtest/gtest.h>

#include "form1/form1.h"

inline void PrintTo(const Rgb& c, std::ostream* os) {
    *os << "RGB(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

constexpr Rgb light_blue{192, 192, 255};
constexpr Rgb Red{255, 0, 0};
constexpr Rgb Orange{255, 128, 0};
constexpr Rgb Green{0, 255, 0};
constexpr Rgb Cyan{0, 255, 255};
constexpr Rgb Grey{128, 128, 128};

// Colour in the middle of cell (x, y) of a canvas ruled with cells of `side`.
inline Rgb cell_colour(const CanvasImage& canvas, double side, int x, int y) {
    return canvas.pixel(int(side * x + side / 2), int(side * y + side / 2));
}

class StartedForm : public ::testing::Test {
protected:
    void SetUp() override { f.Form_Load(); }

    void click_piece(int x, int y, int button = left_button) {
        const double side = f.P.Lato_Pezzo;
        f.Picture1_MouseUp(button, 0, side * x + side / 2, side * y + side / 2);
    }
    void click_board(int x, int y, int button = left_button) {
        const double side = f.P.Lato_Shape;
        f.Picture2_MouseUp(button, 0, side * x + side / 2, side * y + side / 2);
    }
    Rgb piece_cell(int x, int y) const { return cell_colour(f.Picture1, f.P.Lato_Pezzo, x, y); }
    Rgb board_cell(int x, int y) const { return cell_colour(f.Picture2, f.P.Lato_Shape, x, y); }

    // Types a setting and applies it as the REDRAW button does.
    void redraw_with(TextBox& field, const char* text) {
        field.set_text(text);
        f.Command7_Click();
    }

    WindowOps ops;
    Form1 f{&ops};
};
