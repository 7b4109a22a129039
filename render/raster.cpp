#include "render/raster.h"

#include <algorithm>
#include <cmath>

#include "model/piece_names.h"
#include "render/font.h"

namespace render {
namespace {

constexpr std::uint32_t Black = 0xff000000, white_pixel = 0xffffffff, grid_line = 0xff8c8c8c;

std::uint32_t pixel(Rgb c) { return 0xff000000u | (c.r << 16) | (c.g << 8) | c.b; }

int positive_mod(int a, int m) { return ((a % m) + m) % m; }

}  // namespace

// A frame being drawn: its panel, and where its columns and rows fall.
struct Raster::Active {
    const Frame& frame;
    Panel panel;
    // Per pixel column (and row) of the frame: its cell, the pixel's place in
    // it, the grid line it lies on (-1 for none) and how far the nearest line
    // is.
    std::vector<int> col_cell, col_offset, col_line, col_near;
    std::vector<int> row_cell, row_offset, row_line, row_near;
    bool lines = false;
    int outline = 1;  // thickness of a piece's outline
    int mark = 2;     // thickness of a why-not outline
    int hatch = 4;    // period of a hole's hatch

    Active(const Frame& f, Panel p) : frame(f), panel(std::move(p)) {
        map(frame.width, col_cell, col_offset, col_line, col_near);
        map(frame.height, row_cell, row_offset, row_line, row_near);
        lines = frame.side >= 4;
        outline = outline_width(frame.side);
        mark = std::max(2, static_cast<int>(std::lround(frame.side / 7)));
        hatch = hatch_period(frame.side);
    }

    void map(int cells, std::vector<int>& cell, std::vector<int>& offset, std::vector<int>& line,
             std::vector<int>& near) const {
        const int pixels = edge(frame.side, cells) + 1;
        cell.assign(pixels, 0);
        offset.assign(pixels, 0);
        line.assign(pixels, -1);
        near.assign(pixels, 0);
        for (int i = 0; i <= cells; ++i) line[edge(frame.side, i)] = i;
        int c = 0;
        for (int p = 0; p < pixels; ++p) {
            while (c + 1 < cells && edge(frame.side, c + 1) <= p) ++c;
            cell[p] = c;
            offset[p] = p - edge(frame.side, c);
            const int size = edge(frame.side, c + 1) - edge(frame.side, c);
            near[p] = std::min(offset[p], std::abs(size - offset[p]));
        }
    }

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < panel.width && y < panel.height; }
    // What an outline goes round: each piece, and the open cells of an
    // empty board.
    int piece_key(int x, int y) const {
        if (!inside(x, y)) return -1;
        const CellPaint& cell = panel.at(x, y);
        return cell.fill == Fill::piece ? cell.owner : cell.fill == Fill::open ? -2 : -1;
    }
    int mark_key(int x, int y) const { return inside(x, y) && panel.at(x, y).marked ? 1 : 0; }
    bool open(int x, int y) const { return inside(x, y) && panel.at(x, y).fill == Fill::open; }

    // Whether pixel (px, py) of the frame lies on an edge between cells of
    // different keys.
    template <typename Key>
    bool on_boundary(Key key, int px, int py) const {
        const int i = col_line[px], j = row_line[py];
        const int cx = col_cell[px], cy = row_cell[py];
        if (i >= 0 && j >= 0) {
            const int a = key(i - 1, j - 1);
            return key(i, j - 1) != a || key(i - 1, j) != a || key(i, j) != a;
        }
        if (i >= 0) return key(i - 1, cy) != key(i, cy);
        if (j >= 0) return key(cx, j - 1) != key(cx, j);
        return false;
    }

    // The distance (the larger of across and down) from the pixel to the
    // nearest such edge, or radius + 1 when none is that near.
    template <typename Key>
    int boundary_distance(Key key, int px, int py, int radius) const {
        if (std::min(col_near[px], row_near[py]) > radius) return radius + 1;
        const int w = static_cast<int>(col_cell.size()), h = static_cast<int>(row_cell.size());
        int best = radius + 1;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const int d = std::max(std::abs(dx), std::abs(dy));
                const int x = px + dx, y = py + dy;
                if (d < best && x >= 0 && y >= 0 && x < w && y < h && on_boundary(key, x, y)) best = d;
            }
        return best;
    }

    bool grid_pixel(int px, int py) const {
        const int i = col_line[px], j = row_line[py];
        const int cx = col_cell[px], cy = row_cell[py];
        if (i >= 0 && j >= 0) return open(i - 1, j - 1) || open(i, j - 1) || open(i - 1, j) || open(i, j);
        if (i >= 0) return open(i - 1, cy) || open(i, cy);
        if (j >= 0) return open(cx, j - 1) || open(cx, j);
        return false;
    }

    // The pixel's colour; 0 leaves what lies below.
    std::uint32_t colour(int px, int py) const {
        const int cx = col_cell[px], cy = row_cell[py];
        const CellPaint& cell = panel.at(cx, cy);
        std::uint32_t c = 0;
        switch (cell.fill) {
        case Fill::none: break;
        case Fill::open: c = white_pixel; break;
        case Fill::piece: c = pixel(cell.colour); break;
        case Fill::hole:
            // Hatched, so that a hole never reads as a piece of its colour.
            c = positive_mod(px + py, hatch) < hatch_width(hatch) ? pixel(hatch_colour(cell.colour))
                                                                  : pixel(cell.colour);
            break;
        }
        if (lines) {
            if (grid_pixel(px, py)) c = grid_line;
            const auto key = [this](int x, int y) { return piece_key(x, y); };
            const int d = boundary_distance(key, px, py, outline - 1);
            if (d == 0 || (d < outline && cell.fill != Fill::hole)) c = Black;
        }
        if (cell.marked) c = marked(px, py, c);
        return c;
    }

    // A why-not cell: a thick black outline inside a white one, and a black
    // cross-hatch on white, so that it shows on any colour below.
    std::uint32_t marked(int px, int py, std::uint32_t below) const {
        if (lines) {
            const auto key = [this](int x, int y) { return mark_key(x, y); };
            const int d = boundary_distance(key, px, py, mark);
            if (d < mark) return Black;
            if (d == mark) return white_pixel;
        }
        const int period = std::max(6, static_cast<int>(std::lround(frame.side / 2.5)));
        const int a = positive_mod(px + py, period), b = positive_mod(px - py, period);
        if (a < 2 || b < 2) return Black;
        if (a == 2 || b == 2 || a == period - 1 || b == period - 1) return white_pixel;
        return below;
    }
};

Raster::Raster(const Scene& scene) : scene_(scene) {
    for (std::size_t i = 0; i < scene.frames.size(); ++i) by_top_.push_back(i);
    std::stable_sort(by_top_.begin(), by_top_.end(),
                     [&](std::size_t a, std::size_t b) { return scene.frames[a].top < scene.frames[b].top; });
    for (const Label& label : scene.labels)
        texts_.push_back({label.left, label.top, label_height / glyph_box, glyph_text(label.text)});
}

Raster::~Raster() = default;

void Raster::next_row(std::uint32_t* pixels) {
    const int y = y_++;
    std::fill(pixels, pixels + scene_.width, scene_.opaque ? white_pixel : 0u);
    std::erase_if(active_, [&](const std::unique_ptr<Active>& a) {
        return a->frame.top + static_cast<int>(a->row_cell.size()) <= y;
    });
    while (next_frame_ < by_top_.size() && scene_.frames[by_top_[next_frame_]].top <= y) {
        const std::size_t index = by_top_[next_frame_++];
        auto frame = std::make_unique<Active>(scene_.frames[index], scene_.panel(index));
        if (frame->panel.letters)
            for (const LetterCell& at : letter_cells(frame->panel)) {
                const std::u32string text = glyph_text(piece_name(frame->panel.rows[at.owner]));
                const int n = static_cast<int>(text.size());
                const int left = edge(frame->frame.side, at.x), top = edge(frame->frame.side, at.y);
                const int w = edge(frame->frame.side, at.x + 1) - left, h = edge(frame->frame.side, at.y + 1) - top;
                const int scale = static_cast<int>(std::min(w * 0.75 / (glyph_advance * n - 1),
                                                            h * 0.75 / glyph_rows));
                if (scale < 1) continue;
                texts_.push_back({frame->frame.left + left + (w - (glyph_advance * n - 1) * scale) / 2,
                                  frame->frame.top + top + (h - glyph_rows * scale) / 2, scale, text});
            }
        active_.push_back(std::move(frame));
    }
    for (const auto& frame : active_) draw_frame_row(*frame, y, pixels);
    draw_text_row(y, pixels);
    std::erase_if(texts_, [&](const Text& t) { return t.top + glyph_rows * t.scale <= y; });
}

void Raster::draw_frame_row(Active& a, int y, std::uint32_t* pixels) const {
    const int py = y - a.frame.top;
    // A board of no cells has nothing to draw.
    if (a.panel.cells.empty() || py < 0 || py >= static_cast<int>(a.row_cell.size())) return;
    const int columns = static_cast<int>(a.col_cell.size());
    for (int px = 0; px < columns; ++px) {
        const int x = a.frame.left + px;
        if (x < 0 || x >= scene_.width) continue;
        if (const std::uint32_t c = a.colour(px, py); c != 0) pixels[x] = c;
    }
}

void Raster::draw_text_row(int y, std::uint32_t* pixels) const {
    for (const Text& t : texts_) {
        const int row = (y - t.top) / t.scale;
        if (y < t.top || row >= glyph_rows) continue;
        for (std::size_t k = 0; k < t.text.size(); ++k) {
            const std::uint8_t bits = glyph_row(t.text[k], row);
            for (int b = 0; b < glyph_columns; ++b) {
                if (!(bits & (0x10 >> b))) continue;
                const int left = t.left + (static_cast<int>(k) * glyph_advance + b) * t.scale;
                for (int x = std::max(left, 0); x < std::min(left + t.scale, scene_.width); ++x) pixels[x] = Black;
            }
        }
    }
}

}  // namespace render
