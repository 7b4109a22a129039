#pragma once
// A picture painted over the board canvas: a tiling, or the cells a reason
// why there is none is about. It lies on top of the canvas widget and lets
// the mouse through; the canvas below, and the core's raster it shows, stay
// as they are, so hiding the overlay brings the board back untouched.

#include <QWidget>

#include "render/tiling_picture.h"

class SolutionOverlay : public QWidget {
public:
    // Covers the inner area of `board`, a canvas widget; hidden until shown.
    explicit SolutionOverlay(QWidget* board);

    // Shows the picture with cells of `side` pixels, as the board canvas
    // rules them.
    void show_picture(render::Picture picture, double side);
    const render::Picture& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    render::Picture picture_;
    double side_ = 0;
};
