/*
 * Shows a raster or a single colour, both owned elsewhere, inside a sunken border and turns mouse
 * events into callbacks. Each constructor sets one of the two source pointers, and painting and
 * input branch on which one it is. Just the address is kept, so the source has to outlive its use
 * here. refresh() asks for a repaint when the source's revision moved on, and paintEvent then
 * reads the source directly.
 */
#include "qt/canvas_widget.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "form1/form1.h"
#include "form1/layout.h"

CanvasWidget::CanvasWidget(const CanvasImage& raster, QWidget* parent)
    : QWidget(parent), raster_(&raster) {
    // paintEvent covers the whole rectangle, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CanvasWidget::CanvasWidget(const Swatch& swatch, QWidget* parent)
    : QWidget(parent), swatch_(&swatch) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CanvasWidget::refresh() {
    const std::uint64_t now = raster_ ? raster_->revision() : swatch_->revision();
    // The shown count starts at the largest 64-bit value, so the first look repaints for any
    // ordinary starting count.
    if (now != shown_revision_) {
        shown_revision_ = now;
        update();
    }
}

void CanvasWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int w = width(), h = height();
    // Sunken border: dark on the top and left, light on the bottom and right.
    p.fillRect(0, 0, w, h, QColor(255, 255, 255));
    p.fillRect(0, 0, w - 1, 1, QColor(128, 128, 128));
    p.fillRect(0, 0, 1, h - 1, QColor(128, 128, 128));
    p.fillRect(1, 1, w - 3, 1, QColor(64, 64, 64));
    p.fillRect(1, 1, 1, h - 3, QColor(64, 64, 64));
    p.fillRect(1, h - 2, w - 2, 1, QColor(212, 208, 200));
    p.fillRect(w - 2, 1, 1, h - 2, QColor(212, 208, 200));
    const int inner_w = w - 2 * canvas_border, inner_h = h - 2 * canvas_border;
    if (raster_) {
        // QImage wraps the raster's memory without copying it, with four bytes per pixel in each
        // row.
        const QImage image(reinterpret_cast<const uchar*>(raster_->data()), raster_->width(),
                           raster_->height(), raster_->width() * 4, QImage::Format_RGB32);
        p.drawImage(canvas_border, canvas_border, image, 0, 0, inner_w, inner_h);
    } else {
        const Rgb c = swatch_->back();
        p.fillRect(canvas_border, canvas_border, inner_w, inner_h, QColor(c.r, c.g, c.b));
    }
}

namespace {

int button_code(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return left_button;
    case Qt::RightButton: return right_button;
    case Qt::MiddleButton: return middle_button;
    default: return 0;
    }
}

}  // namespace

void CanvasWidget::mousePressEvent(QMouseEvent* e) {
    // Kept until the release, because a swatch's click needs both halves.
    pressed_inside_ = e->button() == Qt::LeftButton;
    const int button = button_code(e->button());
    if (raster_ && on_press && button != 0)
        on_press(button, e->position().x() - canvas_border, e->position().y() - canvas_border);
}

void CanvasWidget::mouseMoveEvent(QMouseEvent* e) {
    if (raster_ && on_move && e->buttons() != Qt::NoButton)
        on_move(e->position().x() - canvas_border, e->position().y() - canvas_border);
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* e) {
    // Qt keeps sending the mouse to the pressed widget, so a release may lie outside it and give
    // negative coordinates.
    const QPointF at = e->position();
    if (raster_ && on_release) {
        const int button = button_code(e->button());
        if (button != 0) on_release(button, at.x() - canvas_border, at.y() - canvas_border);
    } else if (swatch_ && on_click && pressed_inside_ && e->button() == Qt::LeftButton &&
               rect().contains(at.toPoint())) {
        on_click();
    }
    pressed_inside_ = false;
}
