#pragma once
// A tiling painted over the board canvas: every placement filled in a colour
// of its own and outlined in black. It lies on top of the canvas widget and
// lets the mouse through; the canvas below, and the core's raster it shows,
// stay as they are, so hiding the overlay brings the board back untouched.

#include <QColor>
#include <QWidget>
#include <vector>

#include "solver/solve.h"

class SolutionOverlay : public QWidget {
public:
    // Covers the inner area of `board`, a canvas widget; hidden until shown.
    explicit SolutionOverlay(QWidget* board);

    // Shows the tiling of a board of width x height cells drawn with cells
    // of `side` pixels, as the board canvas rules them.
    void show_solution(const solver::Solution& solution, int width, int height, double side);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int at(int x, int y) const;  // placement covering the cell, -1 for none
    int pixel(int i) const;      // pixel of grid line i

    int width_ = 0, height_ = 0;
    double side_ = 0;
    std::vector<int> placement_;  // per cell, row by row
    std::vector<QColor> colour_;  // per placement
};
