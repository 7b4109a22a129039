#include "qt/solution_overlay.h"

#include "form1/layout.h"

SolutionOverlay::SolutionOverlay(QWidget* board) : QWidget(board) {
    setObjectName("SolutionOverlay");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(Canvas_Border, Canvas_Border, board->width() - 2 * Canvas_Border,
                board->height() - 2 * Canvas_Border);
    hide();
}

void SolutionOverlay::show_picture(render::Picture picture, double side) {
    picture_ = std::move(picture);
    side_ = side;
    show();
    update();
}

void SolutionOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    render::paint(p, picture_, side_);
}
