#pragma once
// A picture painted over the board canvas: a tiling, or the cells a reason
// why there is none is about. It lies on top of the canvas widget and lets
// the mouse through; the canvas below, and the core's raster it shows, stay
// as they are, so hiding the overlay brings the board back untouched.

#include <QImage>
#include <QWidget>

#include "render/scene.h"

class SolutionOverlay : public QWidget {
public:
    // Covers the inner area of `board`, a canvas widget; hidden until shown.
    explicit SolutionOverlay(QWidget* board);

    // Shows the panel with cells of `side` pixels, as the board canvas rules
    // them, drawn as the pictures draw it, the pieces called by `names`.
    void show_panel(render::Panel panel, double side, const PieceNames& names = {});
    const render::Panel& panel() const { return panel_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    render::Panel panel_;
    QImage image_;
};
