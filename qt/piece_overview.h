#pragma once
// Every piece of the table as a small drawing with its letter, its copies
// and its R&R, the current piece marked. Only the rows of tiles in view are
// drawn, so a table of 1000 large pieces scrolls as lightly as a few.

#include <QAbstractScrollArea>
#include <functional>

#include "model/piece_names.h"

class Form1;

class PieceOverview : public QAbstractScrollArea {
public:
    // Tiles are at least this wide and share the width between them.
    static constexpr int least_tile_width = 42, tile_height = 60;

    PieceOverview(const Form1& editor, QWidget* parent);

    // A click on the tile of piece `row`.
    std::function<void(long row)> on_pick;
    // Names by shape where they tell every piece apart, else row letters.
    bool names_by_shape = false;

    // Follows the editor: the number of pieces, their cells, the current one.
    void refresh();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    int columns() const;
    int tile_width() const;
    long pieces() const;
    // The piece whose tile lies at a point of the viewport, 0 for none.
    long piece_at(QPoint at) const;
    void paint_tile(QPainter& p, long row, QRect tile, bool current) const;

    const Form1& editor_;
    PieceNames names_;
    long current_seen_ = 0;
};
