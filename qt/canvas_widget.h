#pragma once
// A canvas or a colour swatch: a sunken 2-pixel border around either a
// retained CanvasImage of the core, shown as it stands, or a plain background.
// It never draws on its own; repaints only show the core's pixels.

#include <QWidget>
#include <functional>

#include "form1/controls.h"

class CanvasWidget : public QWidget {
public:
    // A canvas over the core's raster; releases are reported in the raster's
    // pixels, the border left out.
    CanvasWidget(const CanvasImage& raster, QWidget* parent);
    // A swatch over the core's colour; a press and release inside is a click.
    CanvasWidget(const Swatch& swatch, QWidget* parent);

    std::function<void(int button, double x, double y)> on_release;
    std::function<void()> on_click;
    // A canvas's press, and the pointer's moves while a button is held, in
    // the raster's pixels.
    std::function<void(int button, double x, double y)> on_press;
    std::function<void(double x, double y)> on_move;

    // Repaints when the core's state changed since the last look.
    void refresh();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    const CanvasImage* raster_ = nullptr;
    const Swatch* swatch_ = nullptr;
    std::uint64_t shown_revision_ = ~std::uint64_t{0};
    bool pressed_inside_ = false;
};
