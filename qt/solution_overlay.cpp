/*
 * Draws a panel once into an image of the scene's size and answers paint events by copying that
 * image, so a repaint never rasters the cells again.
 */
#include "qt/solution_overlay.h"

#include <QPainter>

#include "form1/layout.h"
#include "render/raster.h"

SolutionOverlay::SolutionOverlay(QWidget* board) : QWidget(board) {
    setObjectName("SolutionOverlay");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(canvas_border, canvas_border, board->width() - 2 * canvas_border,
                board->height() - 2 * canvas_border);
    hide();
}

void SolutionOverlay::show_panel(render::Panel panel, double side, const PieceNames& names) {
    panel_ = std::move(panel);
    render::Scene scene = render::overlay_scene(panel_, side);
    scene.names = names;
    image_ = QImage(scene.width, scene.height, QImage::Format_ARGB32_Premultiplied);
    render::Raster raster(scene);
    // next_row takes no row number, so the rows must be asked for from the top down, each filling
    // one 32-bit scan line.
    for (int y = 0; y < scene.height; ++y) raster.next_row(reinterpret_cast<std::uint32_t*>(image_.scanLine(y)));
    show();
    update();
}

void SolutionOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, image_);
}
