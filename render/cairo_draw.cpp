/*
 * Paints a band of a panel's rows in layers, each over the last: cell fills, the hatch on holes,
 * grid lines and outlines, the cross-hatch of marked cells, then letters. Grid turns cell indexes
 * into scene units, and the line passes look at neighbours in the whole panel rather than the
 * band, so a seam between two bands adds no line. The passes share one Cairo context: each must
 * use up the path it builds, because cairo_save does not keep the path, while colour, line width,
 * cap and clip are put back when the frame ends.
 */
#include "render/cairo_draw.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "model/failure.h"

namespace render {
namespace {

constexpr Rgb grid_grey{140, 140, 140};

// What an outline goes round: each piece, the holes and the open cells of
// an empty board; nothing outside the panel.
int outline_key(const Panel& p, int x, int y) {
    // Outside shares the key of Fill::none, so an unfilled cell at the rim gets no outline. Holes
    // share one key, as open cells do, so neighbours of one kind are not parted; owners index the
    // panel's rows from 0 and cannot meet the negative keys.
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return -1;
    const CellPaint& cell = p.at(x, y);
    switch (cell.fill) {
    case Fill::none: return -1;
    case Fill::open: return -2;
    case Fill::hole: return -3;
    case Fill::piece: return cell.owner;
    }
    return -1;
}

// False beyond the rim, so that callers may ask about column -1 or the row after the last.
bool open_at(const Panel& p, int x, int y) {
    return x >= 0 && y >= 0 && x < p.width && y < p.height && p.at(x, y).fill == Fill::open;
}

bool marked_at(const Panel& p, int x, int y) {
    return x >= 0 && y >= 0 && x < p.width && y < p.height && p.at(x, y).marked;
}

}  // namespace

void check(cairo_status_t status) {
    // Running out of memory keeps its own type, so that write_through can word it with the path.
    if (status == CAIRO_STATUS_NO_MEMORY) throw std::bad_alloc();
    if (status != CAIRO_STATUS_SUCCESS) throw Failure("the drawing failed");
}

// Where the frame's cell edges fall in scene units.
struct SceneDrawing::Grid {
    const Frame& f;
    bool pixels;
    // On a raster each edge is rounded from the frame's corner, so rounding does not add up along
    // a row: with side 7.3, edge 3 falls at 22 rather than 21.9.
    double x(int i) const { return f.left + (pixels ? edge(f.side, i) : f.side * i); }
    double y(int j) const { return f.top + (pixels ? edge(f.side, j) : f.side * j); }
    // A line on an edge covers the pixel the edge starts, as the cells'
    // fills leave it.
    double line_x(int i) const { return x(i) + (pixels ? 0.5 : 0); }
    double line_y(int j) const { return y(j) + (pixels ? 0.5 : 0); }
    double thick(double pixel_width, double point_width) const { return pixels ? pixel_width : point_width; }
};

void SceneDrawing::stripes(const Grid& g, const Box& box, double period, double offset, bool rising) const {
    // Lines x + y = k * period + offset (or x - y for `rising`), from the
    // frame's corner, across the box.
    const double u0 = box.left - g.f.left, u1 = box.right - g.f.left;
    // One unit more above and below, so that the lines' ends lie outside the box.
    const double v0 = box.top - g.f.top - 1, v1 = box.bottom - g.f.top + 1;
    const double low = rising ? u0 - v1 : u0 + v0, high = rising ? u1 - v0 : u1 + v1;
    // Starts from the last line at or before the box: with low 23, offset 1 and period 8, k is 2
    // and c is 17, then 25. The period must be positive, or c would never climb to `high`.
    for (double k = std::floor((low - offset) / period); k * period + offset <= high; ++k) {
        const double c = k * period + offset;
        // At height v the line x + y = c is at c - v, and x - y = c at c + v. The ends may lie
        // well to the side of the box; the callers' clip cuts them.
        c_.cairo_move_to(cr_, g.f.left + (rising ? c + v0 : c - v0), g.f.top + v0);
        c_.cairo_line_to(cr_, g.f.left + (rising ? c + v1 : c - v1), g.f.top + v1);
    }
}

void SceneDrawing::colour(Rgb rgb) const { c_.cairo_set_source_rgb(cr_, rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0); }

void SceneDrawing::frame(const Frame& f, const Panel& panel, const std::vector<LetterCell>& letters,
                         const PieceNames& names, int first_row, int end_row) const {
    if (panel.cells.empty()) return;
    // A band past the end is cut and a reversed one becomes empty: of 8 rows, 6 to 20 draws 6 and
    // 7, and 6 to 2 draws nothing.
    const int first = std::clamp(first_row, 0, panel.height), end = std::clamp(end_row, first, panel.height);
    if (first == end) return;
    const Grid g{f, pixels_};
    c_.cairo_save(cr_);
    fills(g, panel, first, end);
    hatch(g, panel, first, end);
    // In cells smaller than this the lines would cover much of the fills.
    if (f.side >= 4) lines(g, panel, first, end);
    marks(g, panel, first, end);
    // A letter is drawn by the band that holds its cell. On a raster the lines are centred half a
    // pixel past their edges, so the letter moves with them: between edges 20 and 30 its middle is
    // 25.5.
    if (panel.letters)
        for (const LetterCell& at : letters)
            if (at.y >= first && at.y < end)
                text_centred(names(panel.rows[at.owner]), (g.x(at.x) + g.x(at.x + 1)) / 2 + (pixels_ ? 0.5 : 0),
                             (g.y(at.y) + g.y(at.y + 1)) / 2 + (pixels_ ? 0.5 : 0), f.side * 0.6);
    c_.cairo_restore(cr_);
}

void SceneDrawing::fills(const Grid& g, const Panel& panel, int first, int end) const {
    // A run of cells of one colour is one rectangle; on a raster it takes
    // the pixel of its right and bottom edges too, which a line or the next
    // run may cover.
    const double over = pixels_ ? 1 : 0;
    for (int y = first; y < end; ++y)
        for (int x = 0; x < panel.width;) {
            const CellPaint& cell = panel.at(x, y);
            // Owners are not compared: touching pieces of one colour share a rectangle, and the
            // outline parts them later.
            int to = x + 1;
            while (to < panel.width && panel.at(to, y).fill == cell.fill && panel.at(to, y).colour == cell.colour) ++to;
            if (cell.fill != Fill::none) {
                colour(cell.fill == Fill::open ? White : cell.colour);
                // On a raster, edges 0 and 10 give a width of 11. Going left to right and top to
                // bottom lets the next run or row paint over the shared pixel.
                c_.cairo_rectangle(cr_, g.x(x), g.y(y), g.x(to) - g.x(x) + over, g.y(y + 1) - g.y(y) + over);
                c_.cairo_fill(cr_);
            }
            x = to;
        }
}

void SceneDrawing::hatch(const Grid& g, const Panel& panel, int first, int end) const {
    // Stripes where x + y, from the frame's corner, is within the hatch's
    // width of a whole number of periods: the same in every band and every
    // picture.
    const double period = hatch_period(g.f.side), width = hatch_width(hatch_period(g.f.side));
    for (int y = first; y < end; ++y)
        for (int x = 0; x < panel.width; ++x) {
            const CellPaint& cell = panel.at(x, y);
            if (cell.fill != Fill::hole) continue;
            // A clip can only shrink, so each hole needs its own save and restore; without them
            // the second hole would be clipped to nothing but its overlap with the first.
            c_.cairo_save(cr_);
            const double left = g.x(x), top = g.y(y), right = g.x(x + 1) + (pixels_ ? 1 : 0),
                         bottom = g.y(y + 1) + (pixels_ ? 1 : 0);
            c_.cairo_rectangle(cr_, left, top, right - left, bottom - top);
            c_.cairo_clip(cr_);
            colour(hatch_colour(cell.colour));
            // `width` is measured along x, and a diagonal stroke is thinner across by the root of
            // 2: a width of 3 is a pen of about 2.12. The offset of width / 2 puts the pen in the
            // middle of the stripe.
            c_.cairo_set_line_width(cr_, width / std::sqrt(2.0));
            stripes(g, {left, top, right, bottom}, period, width / 2, false);
            c_.cairo_stroke(cr_);
            c_.cairo_restore(cr_);
        }
}

void SceneDrawing::lines(const Grid& g, const Panel& panel, int first, int end) const {
    // Square caps run half the pen's width past each end, which fills the corners where lines
    // meet. The cap stays set for the outline in `marks`.
    c_.cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
    // The grid where an open cell is, and each card piece's cells.
    colour(grid_grey);
    c_.cairo_set_line_width(cr_, g.thick(1, 0.5));
    const bool inner = g.f.kind == FrameKind::card_piece;
    auto gridded = [&](int x, int y) { return open_at(panel, x, y) || (inner && outline_key(panel, x, y) >= 0); };
    // Up to and including `end`, since n rows have n + 1 edges. An edge is drawn once if the cell
    // on either side wants it.
    for (int y = first; y <= end; ++y)
        for (int x = 0; x < panel.width; ++x)
            if (gridded(x, y - 1) || gridded(x, y)) {
                c_.cairo_move_to(cr_, g.x(x) + (pixels_ ? 0.5 : 0), g.line_y(y));
                c_.cairo_line_to(cr_, g.x(x + 1) + (pixels_ ? 0.5 : 0), g.line_y(y));
            }
    for (int y = first; y < end; ++y)
        for (int x = 0; x <= panel.width; ++x)
            if (gridded(x - 1, y) || gridded(x, y)) {
                c_.cairo_move_to(cr_, g.line_x(x), g.y(y) + (pixels_ ? 0.5 : 0));
                c_.cairo_line_to(cr_, g.line_x(x), g.y(y + 1) + (pixels_ ? 0.5 : 0));
            }
    c_.cairo_stroke(cr_);

    // Outlines: every edge between cells of different keys.
    colour(Black);
    const int outline = outline_width(g.f.side);
    // An odd number of pixels, centred on a pixel's middle, covers whole pixels: an outline of 2
    // is 3 pixels, the edge's own and one on each side.
    c_.cairo_set_line_width(cr_, g.thick(2 * outline - 1, outline));
    for (int y = first; y <= end; ++y)
        for (int x = 0; x < panel.width; ++x) {
            const int above = outline_key(panel, x, y - 1), below = outline_key(panel, x, y);
            if (above == below) continue;
            c_.cairo_move_to(cr_, g.line_x(x), g.line_y(y));
            c_.cairo_line_to(cr_, g.line_x(x + 1), g.line_y(y));
        }
    for (int y = first; y < end; ++y)
        for (int x = 0; x <= panel.width; ++x) {
            if (outline_key(panel, x - 1, y) == outline_key(panel, x, y)) continue;
            c_.cairo_move_to(cr_, g.line_x(x), g.line_y(y));
            c_.cairo_line_to(cr_, g.line_x(x), g.line_y(y + 1));
        }
    c_.cairo_stroke(cr_);
}

void SceneDrawing::marks(const Grid& g, const Panel& panel, int first, int end) const {
    // A why-not cell: a black cross-hatch on white inside a thick black
    // outline lined with white, so that it shows on any colour below.
    bool any = false;
    for (int y = first; y < end; ++y)
        for (int x = 0; x < panel.width; ++x)
            if (panel.at(x, y).marked) {
                c_.cairo_rectangle(cr_, g.x(x), g.y(y), g.x(x + 1) - g.x(x) + (pixels_ ? 1 : 0),
                                   g.y(y + 1) - g.y(y) + (pixels_ ? 1 : 0));
                any = true;
            }
    // Clipping to an empty path would hide everything, and there is nothing to draw.
    if (!any) return;
    c_.cairo_save(cr_);
    // The clip is all the marked cells at once. It also cuts the outline strokes below, so that
    // only the part within marked cells shows.
    c_.cairo_clip(cr_);
    const double period = std::max(6.0, std::round(g.f.side / 2.5));
    const Box box{g.x(0), g.y(first), g.x(panel.width) + 1, g.y(end) + 1};
    // White first, then black at half the width, which leaves one unit of white on each side of a
    // black stripe.
    for (const auto& [stroke, width] : {std::pair{White, 4.0}, {Black, 2.0}}) {
        colour(stroke);
        c_.cairo_set_line_width(cr_, width);
        stripes(g, box, period, 0, false);
        stripes(g, box, period, 0, true);
        c_.cairo_stroke(cr_);
    }
    // About half of each stroke is clipped away, hence the doubled widths: with side 28 `mark` is
    // 4, and the pens of 10 and 8 leave 4 of black inside the edge with 1 of white within it.
    const double mark = std::max(2.0, std::round(g.f.side / 7));
    for (const auto& [stroke, width] : {std::pair{White, 2 * mark + 2}, {Black, 2 * mark}}) {
        colour(stroke);
        c_.cairo_set_line_width(cr_, width);
        for (int y = first; y <= end; ++y)
            for (int x = 0; x < panel.width; ++x)
                if (marked_at(panel, x, y - 1) != marked_at(panel, x, y)) {
                    c_.cairo_move_to(cr_, g.x(x), g.y(y));
                    c_.cairo_line_to(cr_, g.x(x + 1), g.y(y));
                }
        for (int y = first; y < end; ++y)
            for (int x = 0; x <= panel.width; ++x)
                if (marked_at(panel, x - 1, y) != marked_at(panel, x, y)) {
                    c_.cairo_move_to(cr_, g.x(x), g.y(y));
                    c_.cairo_line_to(cr_, g.x(x), g.y(y + 1));
                }
        c_.cairo_stroke(cr_);
    }
    c_.cairo_restore(cr_);
}

void SceneDrawing::text_centred(const std::string& text, double x, double y, double size) const {
    c_.cairo_set_font_face(cr_, c_.bold);
    c_.cairo_set_font_size(cr_, size);
    cairo_text_extents_t extents;
    c_.cairo_text_extents(cr_, text.c_str(), &extents);
    colour(Black);
    // Centres the ink rather than the pen's start: with x 50, width 10 and bearing 1 the pen
    // starts at 44 and the ink runs from 45 to 55.
    c_.cairo_move_to(cr_, x - extents.x_bearing - extents.width / 2, y - extents.y_bearing - extents.height / 2);
    c_.cairo_show_text(cr_, text.c_str());
    // cairo_show_text leaves a current point after the text, which must not join the next path.
    c_.cairo_new_path(cr_);
}

void SceneDrawing::label(const Label& label) const {
    c_.cairo_set_font_face(cr_, c_.regular);
    c_.cairo_set_font_size(cr_, label.size - 2);
    colour(Black);
    // The y given is the text's baseline: a label of size 24 at top 16 is set at 22 with its
    // baseline at 37.
    c_.cairo_move_to(cr_, label.left, label.top + label.size - 3);
    c_.cairo_show_text(cr_, label.text.c_str());
    c_.cairo_new_path(cr_);
}

}  // namespace render
