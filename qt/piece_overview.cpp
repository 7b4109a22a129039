/*
 * Draws the puzzle's pieces as a scrolling grid of tiles and reports the piece on which the left
 * button is released. Pieces are numbered from 1, row by row, and painting and hit testing use the
 * same tile arithmetic, so a click finds the tile that was drawn. refresh() has to follow a change
 * of the puzzle, because the names and the scroll range are computed there, while shapes and
 * copies are read from the editor at each paint.
 */
#include "qt/piece_overview.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <utility>

#include "model/piece_names.h"
#include "model/piece_row.h"
#include "form1/form1.h"
#include "qt/text_convert.h"
#include "solver/from_puzzle.h"
#include "solver/shape_names.h"
#include "render/scene.h"

namespace {

// A piece without copies as the piece canvas shows it; one with copies in
// its colour in the tilings, so that the overview is their legend.
const QColor Red(255, 0, 0);
const QColor current_back(255, 246, 191), current_frame(0, 90, 200), Frame(200, 200, 200);
// Cells drawn at least this large get their own outline; smaller ones are
// drawn as an image, one pixel per cell, scaled.
constexpr double outlined_cell = 3;
// Keeps a piece of few cells from being blown up to fill its tile.
constexpr double largest_cell = 9;
constexpr int text_height = 22;

}  // namespace

PieceOverview::PieceOverview(const Form1& editor, QWidget* parent)
    : QAbstractScrollArea(parent), editor_(editor) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(tile_height / 3);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

// At least one column even in a very narrow viewport, since other methods divide by this.
int PieceOverview::columns() const { return std::max(1, viewport()->width() / least_tile_width); }

// Shares the spare width among the columns. With a least width of 100, a viewport of 350 gets 3
// columns of 116, and 2 pixels stay free.
int PieceOverview::tile_width() const { return std::max(least_tile_width, viewport()->width() / columns()); }

long PieceOverview::pieces() const {
    // Clamped while still a double, because converting an out-of-range double to long is
    // undefined.
    return static_cast<long>(std::clamp<double>(Parte_Intera(editor_.P.Num_Pezzi), 0, Max_Pezzi));
}

void PieceOverview::refresh() {
    names_ = names_by_shape ? solver::shape_names(solver::from_puzzle(editor_.P)).names : PieceNames{};
    viewport()->update();
    // Rounds up to whole rows: 7 pieces in 3 columns give (7 + 2) / 3 = 3.
    const long rows = (pieces() + columns() - 1) / columns();
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, static_cast<int>(rows * tile_height) - viewport()->height()));
    bar->setPageStep(viewport()->height());
    // A new current piece is scrolled into view.
    const long current = editor_.current_piece_row().value_or(0);
    // Acting only on a change leaves the user's own scrolling alone at other refreshes.
    if (current != current_seen_) {
        current_seen_ = current;
        if (current >= 1 && current <= pieces()) {
            const int top = static_cast<int>((current - 1) / columns()) * tile_height;
            // Scrolls as little as needed: a tile above the view goes to its top edge, one below
            // to its bottom edge.
            if (top < bar->value()) bar->setValue(top);
            else if (top + tile_height > bar->value() + viewport()->height())
                bar->setValue(top + tile_height - viewport()->height());
        }
    }
    viewport()->update();
}

void PieceOverview::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    // Another width can change the number of columns, and with it the rows and the scroll range.
    refresh();
}

long PieceOverview::piece_at(QPoint at) const {
    const int column = at.x() / tile_width();
    // Division rounds towards zero, so a slightly negative x would pass as column 0. The upper
    // test excludes the spare pixels at the right.
    if (at.x() < 0 || column >= columns()) return 0;
    const long row = (at.y() + verticalScrollBar()->value()) / tile_height;
    // In 3 columns, row 2 and column 1 give 2 * 3 + 1 + 1 = 8.
    const long piece = row * columns() + column + 1;
    return piece <= pieces() ? piece : 0;
}

void PieceOverview::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const long piece = piece_at(e->position().toPoint());
    if (piece != 0 && on_pick) on_pick(piece);
}

void PieceOverview::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().base());
    const int offset = verticalScrollBar()->value();
    // Only rows that touch the viewport are painted, including those cut off at its edges.
    const long first_row = offset / tile_height;
    const long last_row = (offset + viewport()->height()) / tile_height;
    const long current = editor_.current_piece_row().value_or(0);
    for (long row = first_row; row <= last_row; ++row) {
        for (int column = 0; column < columns(); ++column) {
            const long piece = row * columns() + column + 1;
            if (piece > pieces()) return;
            const QRect tile(column * tile_width(), static_cast<int>(row * tile_height) - offset,
                             tile_width(), tile_height);
            paint_tile(p, piece, tile, piece == current);
        }
    }
}

void PieceOverview::paint_tile(QPainter& p, long row, QRect tile, bool current) const {
    const QRect inner = tile.adjusted(1, 1, -1, -1);
    p.fillRect(inner, current ? current_back : QColor(255, 255, 255));
    p.setPen(QPen(current ? current_frame : Frame, current ? 2 : 1));
    // A 2-pixel pen straddles the rectangle's line, so the current frame is moved inwards to stay
    // inside its tile.
    p.drawRect(current ? inner.adjusted(1, 1, -1, -1) : inner.adjusted(0, 0, -1, -1));

    const ConstPieceRow piece = piece_row(editor_.P.Dati_Pezzi, row);
    std::vector<std::pair<int, int>> cells;
    // Starting from reversed extremes lets the first valid cell set all four.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int k = 0; k < piece.stored_cells(); ++k) {
        const int x = piece.x(k), y = piece.y(k);
        if (!PieceGrid::in_bounds(x, y)) continue;
        cells.emplace_back(x, y);
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    const Rgb colour = render::piece_colour(static_cast<int>(row));
    const QColor fill = piece.copies() != 0 ? QColor(colour.r, colour.g, colour.b) : Red;
    const QRectF area = QRectF(inner).adjusted(3, 3, -3, -text_height);
    if (!cells.empty()) {
        const int w = right - left + 1, h = bottom - top + 1;
        // The tightest limit wins: 5 by 2 cells in an area of 60 by 40 allow 12 and 20, so 9 is
        // used. A piece 30 cells wide gets 2 there and is drawn as an image.
        const double side = std::min({area.width() / w, area.height() / h, largest_cell});
        const QPointF origin(area.center().x() - side * w / 2, area.center().y() - side * h / 2);
        if (side >= outlined_cell) {
            p.setPen(QPen(Qt::black, 1));
            for (const auto& [x, y] : cells) {
                const QRectF cell(origin.x() + side * (x - left), origin.y() + side * (y - top), side, side);
                p.fillRect(cell, fill);
                p.drawRect(cell);
            }
        } else {
            QImage image(w, h, QImage::Format_ARGB32);
            // Gaps in the shape stay transparent and show the tile's background.
            image.fill(Qt::transparent);
            for (const auto& [x, y] : cells) image.setPixelColor(x - left, y - top, fill);
            p.drawImage(QRectF(origin, QSizeF(side * w, side * h)), image);
        }
    }

    QFont font = p.font();
    font.setPointSizeF(7.5);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    // The strip at the bottom that the shape's area left free by the same text_height.
    const QRect text = inner.adjusted(3, inner.height() - text_height, -2, 0);
    p.drawText(text, Qt::AlignLeft | Qt::AlignTop, to_qt(names_(static_cast<int>(row))));
    font.setBold(false);
    p.setFont(font);
    p.drawText(text, Qt::AlignRight | Qt::AlignTop, "\u00d7" + QString::number(piece.copies()));
    p.drawText(text, Qt::AlignLeft | Qt::AlignBottom, "R&R " + QString::number(piece.rr()));
}
