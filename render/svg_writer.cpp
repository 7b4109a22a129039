// The SVG writer: text streamed out frame by frame.

#include <filesystem>
#include <numeric>

#include "files/file_io.h"
#include "render/outline.h"
#include "render/picture_file.h"

namespace render {
namespace {

// How much text is gathered before it goes to the file.
constexpr std::size_t Chunk = 64 * 1024;

std::string hex(Rgb c) {
    // Room for the #, six digits and the closing null.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// Six significant digits without trailing zeros, which keeps path data short: 12.0 becomes 12, and
// a third 0.333333.
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

// Gathers many small texts into fewer writes. The destructor does not flush, so flush must be
// called after the last text, or the end of it never reaches the file.
class SvgOut {
public:
    explicit SvgOut(FileWriter& file) : file_(file) {}
    SvgOut& operator<<(const std::string& text) {
        buffer_ += text;
        if (buffer_.size() >= Chunk) flush();
        return *this;
    }
    void flush() {
        file_.write(buffer_);
        buffer_.clear();
    }

private:
    FileWriter& file_;
    std::string buffer_;
};

// Path data is built by appending, piece by piece: a sheet writes much of it.
void move(std::string& d, char command, double x, double y) {
    d += command;
    d += number(x);
    d += ' ';
    d += number(y);
}

// For the commands H and V, which take one coordinate and keep the other from the point before.
void line(std::string& d, char command, double to) {
    d += command;
    d += number(to);
}

// The rings as path data, in pixels of a frame of `side`.
std::string path_data(const std::vector<Ring>& rings, double side) {
    // Two corners in a row must differ in one coordinate only, as each step is written as H or V.
    // Corners (0,0), (2,0), (2,1), (0,1) at side 10 give M0 0H20V10H0Z.
    std::string d;
    for (const Ring& ring : rings) {
        move(d, 'M', side * ring[0].x, side * ring[0].y);
        for (std::size_t k = 1; k < ring.size(); ++k)
            if (ring[k].x != ring[k - 1].x) line(d, 'H', side * ring[k].x);
            else line(d, 'V', side * ring[k].y);
        // Every ring ends where it started, turning: close along the last edge.
        d += 'Z';
    }
    return d;
}

// Drawn before the holes and pieces, which then cover it, so the lines show on open cells.
// Coordinates count from the frame's corner, as the group around them is translated.
void write_grid(SvgOut& out, const Frame& f) {
    std::string d;
    for (int i = 0; i <= f.width; ++i) {
        move(d, 'M', f.side * i, 0);
        line(d, 'V', f.side * f.height);
    }
    for (int j = 0; j <= f.height; ++j) {
        move(d, 'M', 0, f.side * j);
        line(d, 'H', f.side * f.width);
    }
    out << "<path class=\"grid\" d=\"" + d + "\" fill=\"none\" stroke=\"#8c8c8c\" stroke-width=\"1\"/>\n";
}

// One path for each region of holes of one colour that touch side by side.
void write_holes(SvgOut& out, const Panel& panel, double side) {
    const std::string stroke = number(outline_width(side));
    std::vector<bool> seen(panel.cells.size());
    for (std::size_t start = 0; start < panel.cells.size(); ++start) {
        if (seen[start] || panel.cells[start].fill != Fill::hole) continue;
        const Rgb colour = panel.cells[start].colour;
        // The bounds come first, because Panel::at does not check them and the neighbours of a
        // cell at the border lie outside.
        auto same = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < panel.width && y < panel.height && panel.at(x, y).fill == Fill::hole &&
                   panel.at(x, y).colour == colour;
        };
        // Turns the index back into a cell: at width 10, index 23 is (3, 2).
        std::vector<Cell> region{{static_cast<int>(start % panel.width), static_cast<int>(start / panel.width)}};
        seen[start] = true;
        // `region` is both the result and the queue of cells still to look round. It grows inside
        // the loop, so it is walked by index and the cell is copied: push_back may move the
        // elements.
        for (std::size_t k = 0; k < region.size(); ++k) {
            const Cell c = region[k];
            for (const auto& [x, y] : {std::pair{c.x + 1, c.y}, {c.x - 1, c.y}, {c.x, c.y + 1}, {c.x, c.y - 1}})
                if (same(x, y) && !seen[static_cast<std::size_t>(y) * panel.width + x]) {
                    // Marked when it is queued, not when it is visited, or a cell reached from two
                    // sides would be listed twice.
                    seen[static_cast<std::size_t>(y) * panel.width + x] = true;
                    region.push_back({x, y});
                }
        }
        // Finds the palette number again from the colour, since the panel holds only the colour;
        // the number names the pattern that write_hatches defined.
        int palette = 1;
        while (palette < 8 && hole_colour(palette) != colour) ++palette;
        // The plain colour after the pattern is for programs that draw none.
        out << "<path class=\"hole\" d=\"" + path_data(outline(region, same), side) + "\" fill=\"url(#hole-" +
                   std::to_string(palette) + ") " + hex(colour) + "\" stroke=\"#000000\" stroke-width=\"" + stroke +
                   "\" fill-rule=\"evenodd\"/>\n";
    }
}

// The lines between a piece's own cells, thin, as the card draws them.
void write_inner_lines(SvgOut& out, const Panel& panel, double side) {
    std::string d;
    // The fill is tested as well as the owner, because cells outside any piece share the owner -1.
    // Only the upper bounds are tested, as the callers step right or down. At side 10, cells (0,0)
    // and (1,0) of one piece give M10 0V10.
    auto same = [&](int x0, int y0, int x1, int y1) {
        return x1 < panel.width && y1 < panel.height && panel.at(x0, y0).fill == Fill::piece &&
               panel.at(x1, y1).fill == Fill::piece && panel.at(x0, y0).owner == panel.at(x1, y1).owner;
    };
    for (int y = 0; y < panel.height; ++y)
        for (int x = 0; x < panel.width; ++x) {
            if (same(x, y, x + 1, y)) {
                move(d, 'M', side * (x + 1), side * y);
                line(d, 'V', side * (y + 1));
            }
            if (same(x, y, x, y + 1)) {
                move(d, 'M', side * x, side * (y + 1));
                line(d, 'H', side * (x + 1));
            }
        }
    // A piece of a single cell has no inner lines, and then no path is written.
    if (!d.empty()) out << "<path class=\"cells\" d=\"" + d + "\" fill=\"none\" stroke=\"#8c8c8c\" stroke-width=\"0.5\"/>\n";
}

// The board's edge: round every cell of it, open or hole.
void write_board_outline(SvgOut& out, const Panel& panel, double side) {
    std::vector<Cell> cells;
    for (int y = 0; y < panel.height; ++y)
        for (int x = 0; x < panel.width; ++x)
            if (panel.at(x, y).fill != Fill::none) cells.push_back({x, y});
    if (cells.empty()) return;
    // Takes any fill but none, so the lines between open cells and holes are not part of this
    // edge.
    auto inside = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < panel.width && y < panel.height && panel.at(x, y).fill != Fill::none;
    };
    out << "<path class=\"outline\" d=\"" + path_data(outline(cells, inside), side) +
               "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"" + number(outline_width(side)) + "\"/>\n";
}

void write_pieces(SvgOut& out, const Panel& panel, const PieceNames& names, double side) {
    // The cells of each owner together, in one pass over the board.
    const std::size_t owners = panel.rows.size();
    // Counts go one place late, so that the running sum turns them into starts: owners with 3, 0
    // and 2 cells give 0, 3, 3, 5. Owner k then has the cells from start[k] up to start[k + 1].
    std::vector<std::size_t> start(owners + 1);
    for (const CellPaint& c : panel.cells)
        if (c.owner >= 0 && c.fill == Fill::piece) ++start[c.owner + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<Cell> cells(start.back());
    // The next free place for each owner, moved on as cells are put in; `start` itself must stay
    // as it is for the loop below.
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    for (int y = 0; y < panel.height; ++y)
        for (int x = 0; x < panel.width; ++x)
            if (const CellPaint& c = panel.at(x, y); c.owner >= 0 && c.fill == Fill::piece) cells[next[c.owner]++] = {x, y};
    const std::string stroke = number(outline_width(side));
    for (std::size_t k = 0; k < owners; ++k) {
        // An owner without cells would leave own[0] below reading past the end.
        if (start[k] == start[k + 1]) continue;
        const std::vector<Cell> own(cells.begin() + start[k], cells.begin() + start[k + 1]);
        const int owner = static_cast<int>(k);
        auto inside = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < panel.width && y < panel.height && panel.at(x, y).fill == Fill::piece &&
                   panel.at(x, y).owner == owner;
        };
        // The fill is taken from the owner's first cell and stands for the whole piece. The name
        // is escaped because it goes into an attribute.
        out << "<path class=\"piece\" data-piece=\"" + xml_escaped(names(panel.rows[k])) +
                   "\" d=\"" + path_data(outline(own, inside), side) + "\" fill=\"" + hex(panel.at(own[0].x, own[0].y).colour) +
                   "\" stroke=\"#000000\" stroke-width=\"" + stroke + "\" fill-rule=\"evenodd\"/>\n";
    }
    // Letters come after all the pieces, so that no piece is painted over one.
    if (!panel.letters) return;
    // Half a cell on is the middle, where the style in write_svg centres the text: cell (3, 1) at
    // side 20 puts it at 70, 30 in size 12.
    for (const LetterCell& at : letter_cells(panel))
        out << "<text class=\"letter\" x=\"" + number(side * (at.x + 0.5)) + "\" y=\"" + number(side * (at.y + 0.5)) +
                   "\" font-size=\"" + number(side * 0.6) + "\">" + xml_escaped(names(panel.rows[at.owner])) +
                   "</text>\n";
}

// Defines the patterns hole-1 to hole-8 that write_holes refers to. Each tile has a triangle in
// its first corner and a band across the opposite diagonal, which join up from tile to tile. With
// period 6 and width 2 they are M0 0H2L0 2Z and M6 0V2L2 6H0Z, covering x + y from 0 to 2 and from
// 6 to 8.
void write_hatches(SvgOut& out, double side) {
    const int period = hatch_period(side);
    const int width = hatch_width(period);
    const std::string p = std::to_string(period), w = std::to_string(width);
    out << "<defs>\n";
    for (int c = 1; c <= 8; ++c)
        out << "<pattern id=\"hole-" + std::to_string(c) + "\" width=\"" + p + "\" height=\"" + p +
                   "\" patternUnits=\"userSpaceOnUse\"><rect width=\"" + p + "\" height=\"" + p + "\" fill=\"" +
                   hex(hole_colour(c)) + "\"/><path d=\"M0 0H" + w + "L0 " + w + "ZM" + p + " 0V" + w + "L" + w + " " +
                   p + "H0Z\" fill=\"" + hex(hatch_colour(hole_colour(c))) + "\"/></pattern>\n";
    out << "</defs>\n";
}

const char* group_class(FrameKind kind) {
    switch (kind) {
    case FrameKind::tiling: return "tiling";
    case FrameKind::board: return "board";
    case FrameKind::card_piece: return "card-piece";
    }
    // Reached only by a value outside the enum.
    return "";
}

}  // namespace

// Later elements paint over earlier ones, so the order is the layering: background, then each
// frame's grid, holes and pieces, and the labels last.
std::string write_svg(const std::string& path, const Scene& scene) {
    return write_through(path, [&](FileWriter& file) {
        SvgOut out(file);
        const std::string w = std::to_string(scene.width), h = std::to_string(scene.height);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
                   "\" viewBox=\"0 0 " + w + " " + h + "\" font-family=\"DejaVu Sans, sans-serif\">\n";
        // Without a title, the file's name less its ending serves.
        const std::string title = scene.title.empty() ? std::filesystem::path(path).stem().string() : scene.title;
        out << "<title>" + xml_escaped(title) + "</title>\n";
        out << "<style>text.letter{text-anchor:middle;dominant-baseline:central}</style>\n";
        // All frames share one set of patterns, sized by the first frame; 16 stands in when there
        // are none.
        write_hatches(out, scene.frames.empty() ? 16 : scene.frames.front().side);
        if (scene.opaque) out << "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"#ffffff\"/>\n";
        for (std::size_t i = 0; i < scene.frames.size(); ++i) {
            const Frame& f = scene.frames[i];
            // Made afresh for each frame and dropped at the end of the turn, so only one panel is
            // held here at a time.
            const Panel panel = scene.panel(i);
            std::string group = "<g class=\"" + std::string(group_class(f.kind)) + "\"";
            if (f.kind == FrameKind::card_piece) group += " data-piece=\"" + xml_escaped(scene.names(f.row)) + "\"";
            out << group + " transform=\"translate(" + std::to_string(f.left) + " " + std::to_string(f.top) + ")\">\n";
            // Below 4 pixels a cell, or with no open cell to show it, the grid is left out.
            if (f.side >= 4 && std::any_of(panel.cells.begin(), panel.cells.end(),
                                           [](const CellPaint& c) { return c.fill == Fill::open; }))
                write_grid(out, f);
            write_holes(out, panel, f.side);
            if (f.kind == FrameKind::board) write_board_outline(out, panel, f.side);
            write_pieces(out, panel, scene.names, f.side);
            if (f.kind == FrameKind::card_piece) write_inner_lines(out, panel, f.side);
            out << "</g>\n";
        }
        // SVG places text by its baseline, not its top: a label of size 16 at top 100 gets its
        // baseline at 113 and a font size of 14.
        for (const Label& label : scene.labels)
            out << "<text class=\"label\" x=\"" + std::to_string(label.left) + "\" y=\"" +
                       std::to_string(label.top + label.size - 3) + "\" font-size=\"" +
                       std::to_string(label.size - 2) + "\">" + xml_escaped(label.text) + "</text>\n";
        out << "</svg>\n";
        // Writes what is still in the buffer, the closing tag included.
        out.flush();
    });
}

}  // namespace render
