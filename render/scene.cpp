/*
 * Works out the colours, cell grids and page positions that the picture writers draw. Holes and a
 * solution become a Panel, in which each cell has a fill, a colour and the number of the placement
 * that owns it; that number also indexes Panel::rows. A Scene then holds frames with positions in
 * pixels and a function that makes the panel of a frame when asked. Sizes such as edges, outlines
 * and hatches are computed here too, so that different writers can agree on them.
 */
#include "render/scene.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/colours.h"

namespace render {
namespace {

// Twelve colours that tell each other apart, and apart from black outlines,
// for colouring pieces by their neighbours.
constexpr Rgb neighbour_palette[] = {
    {239, 83, 80},  {255, 167, 38}, {255, 238, 88},  {156, 204, 101},
    {38, 166, 154}, {79, 195, 247}, {92, 107, 192},  {171, 71, 188},
    {240, 98, 146}, {141, 110, 99}, {212, 225, 87},  {255, 204, 188},
};
constexpr int neighbour_count = sizeof neighbour_palette / sizeof neighbour_palette[0];

// Hue is in degrees from 0 to below 360, the others from 0 to 1. `c` is the spread between the
// strongest and weakest channel, `m` the amount added to all three. Hue 120, saturation 0.6 and
// lightness 0.52 give c = 0.576 and m = 0.232, so 59, 206, 59.
Rgb from_hsl(double hue, double saturation, double lightness) {
    const double c = (1 - std::abs(2 * lightness - 1)) * saturation;
    const double h = hue / 60;
    const double x = c * (1 - std::abs(std::fmod(h, 2) - 1));
    double r = 0, g = 0, b = 0;
    if (h < 1) r = c, g = x;
    else if (h < 2) r = x, g = c;
    else if (h < 3) g = c, b = x;
    else if (h < 4) g = x, b = c;
    else if (h < 5) r = x, b = c;
    else r = c, b = x;
    const double m = lightness - c / 2;
    auto byte = [m](double v) { return static_cast<std::uint8_t>(std::lround((v + m) * 255)); };
    return {byte(r), byte(g), byte(b)};
}

// The squared distance, which spares a root: compare it with a squared limit.
int distance2(Rgb a, Rgb b) {
    const int r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b;
    return r * r + g * g + bl * bl;
}

// A colour per placement: its own by number where it can, else the next one
// that none of its neighbours coloured before it has, so that two pieces
// side by side differ even when there are more pieces than colours.
std::vector<Rgb> neighbour_colours(const Panel& panel, int count) {
    std::vector<std::vector<int>> neighbours(count);
    // Cells without an owner and pairs within one piece are skipped. A pair may be listed several
    // times, which does no harm, as the lists only mark colours as used.
    auto touch = [&](int a, int b) {
        if (a < 0 || b < 0 || a == b) return;
        neighbours[a].push_back(b);
        neighbours[b].push_back(a);
    };
    // Looking right and down alone still meets each side between two cells once.
    for (int y = 0; y < panel.height; ++y)
        for (int x = 0; x < panel.width; ++x) {
            const int here = panel.at(x, y).owner;
            if (x + 1 < panel.width) touch(here, panel.at(x + 1, y).owner);
            if (y + 1 < panel.height) touch(here, panel.at(x, y + 1).owner);
        }
    std::vector<int> chosen(count, -1);
    for (int k = 0; k < count; ++k) {
        bool used[neighbour_count] = {};
        for (int n : neighbours[k])
            if (chosen[n] >= 0) used[chosen[n]] = true;
        // This stands when the neighbours use up all twelve colours. Placement 13 starts at colour
        // 1 and, if a neighbour has that, tries 2, 3 and so on, wrapping round.
        chosen[k] = k % neighbour_count;
        for (int step = 0; step < neighbour_count; ++step) {
            const int c = (k + step) % neighbour_count;
            if (!used[c]) {
                chosen[k] = c;
                break;
            }
        }
    }
    std::vector<Rgb> colours;
    for (int c : chosen) colours.push_back(neighbour_palette[c]);
    return colours;
}

void add_holes(Panel& panel, const Holes& holes) {
    for (int y = 0; y < panel.height; ++y)
        for (int x = 0; x < panel.width; ++x)
            if (const int c = holes.colour[static_cast<std::size_t>(y) * holes.width + x]; c != 0)
                panel.at(x, y) = {Fill::hole, hole_colour(c), -1, false};
}

}  // namespace

Panel::Panel(int w, int h) : width(w), height(h), cells(static_cast<std::size_t>(w) * h) {}

// Rounds the whole product rather than adding up rounded sides, so errors do not pile up: a side
// of 2.5 puts the edges at 0, 3, 5 and 8.
int edge(double side, int i) { return static_cast<int>(std::lround(side * i)); }

// With no cell size given, 25 cells on the longer side give 16 pixels, 10 give 40 held to 32, and
// 200 give 2 raised to 4. The 1 keeps an empty board from dividing by zero.
int board_side(int width, int height, int cell) {
    return cell > 0 ? cell : std::clamp(400 / std::max({width, height, 1}), 4, 32);
}

int label_width(const Label& label) {
    int characters = 0;
    // Counts UTF-8 characters rather than bytes by leaving out continuation bytes. Nine characters
    // at size 16 come to 96 pixels.
    for (const char c : label.text) characters += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    return characters * label.size * 2 / 3;
}

int outline_width(double side) {
    // Heavier for print-sized cells, so that a large picture reads as a
    // small one does.
    return side < 12 ? 1 : std::max(2, static_cast<int>(std::lround(side / 24)));
}

int hatch_period(double side) { return std::max(4, static_cast<int>(std::lround(side / 3))); }

int hatch_width(int period) { return std::max(1, period / 3); }

Holes holes_of(const solver::Board& board, const BoardGrid* colours) {
    Holes holes{board.width, board.height, {}};
    holes.colour.assign(static_cast<std::size_t>(board.width) * board.height, 0);
    for (int y = 0; y < board.height; ++y)
        for (int x = 0; x < board.width; ++x) {
            if (board.is_open(x, y)) continue;
            const int c = colours ? (*colours)(x, y) : 0;
            // A hole must get 1 to 8 here, since 0 marks an open cell and add_holes would pass
            // over it.
            holes.colour[static_cast<std::size_t>(y) * board.width + x] =
                static_cast<std::uint8_t>(c >= 1 && c <= 8 ? c : 1);
        }
    return holes;
}

Rgb piece_colour(int row) {
    // Twelve hues 30 degrees apart, taken 150 degrees on from each other so
    // that neighbouring rows differ most, in two lightnesses by turns; each
    // further twelve rows take the hues in between. A row keeps its colour
    // however many rows there are.
    constexpr double Lightness[] = {0.72, 0.52};
    const int k = std::max(row, 1) - 1;
    const int round = k / 12, i = k % 12;
    // Rows 1, 2 and 3 get hues 10, 160 and 310; row 13 starts the next round at 27.5 and row 25 at
    // 15.
    const double hue = (i * 5 % 12) * 30 + std::fmod(10 + round * 17.5, 30);
    // Near a hole's colour, the other lightness, else a little further on.
    const int light = (i + round) % 2;
    Rgb colour;
    // Each turn swaps the lightness, and every second turn moves the hue 7 degrees on, until the
    // colour is at least 70 away from each hole colour. If sixteen turns find none, the last one
    // tried is returned.
    for (int turn = 0; turn < 16; ++turn) {
        colour = from_hsl(std::fmod(hue + turn / 2 * 7, 360), 0.6, Lightness[(light + turn) % 2]);
        bool clear = true;
        for (const Rgb& hole : Palette) clear = clear && distance2(colour, hole) >= 70 * 70;
        if (clear) break;
    }
    return colour;
}

Rgb hole_colour(int palette_colour) { return Palette[std::clamp(palette_colour, 1, 8) - 1]; }

Rgb hatch_colour(Rgb hole) {
    auto darker = [](std::uint8_t v) { return static_cast<std::uint8_t>(v * 45 / 100); };
    return {darker(hole.r), darker(hole.g), darker(hole.b)};
}

// The owners must be set before the colours are chosen, as neighbour_colours reads them from the
// panel. The holes go in last and replace whatever stands in their cells. The solution's cells
// must lie within the board, as Panel::at does not check.
Panel tiling_panel(const solver::Solution& solution, const Holes& holes, Colouring colouring) {
    Panel panel(holes.width, holes.height);
    const int count = static_cast<int>(solution.placements.size());
    for (int k = 0; k < count; ++k) {
        panel.rows.push_back(solution.placements[k].piece);
        for (const Cell& c : solution.placements[k].cells)
            panel.at(c.x, c.y) = {Fill::piece, {}, k, false};
    }
    std::vector<Rgb> colours;
    if (colouring.by_piece)
        for (int row : panel.rows) colours.push_back(piece_colour(row));
    else
        colours = neighbour_colours(panel, count);
    for (CellPaint& cell : panel.cells)
        if (cell.owner >= 0) cell.colour = colours[cell.owner];
    add_holes(panel, holes);
    panel.letters = colouring.letters;
    return panel;
}

Panel board_panel(const Holes& holes) {
    Panel panel(holes.width, holes.height);
    for (CellPaint& cell : panel.cells) cell = {Fill::open, White, -1, false};
    add_holes(panel, holes);
    return panel;
}

// The cells keep Fill::none, so they carry only the mark.
Panel why_not_panel(const std::vector<Cell>& cells, int width, int height) {
    Panel panel(width, height);
    for (const Cell& c : cells) panel.at(c.x, c.y).marked = true;
    return panel;
}

// The first pass finds the mean position of each owner's cells, the second the owner's cell
// nearest to it. The mean itself will not do, as it can fall outside a bent piece.
std::vector<LetterCell> letter_cells(const Panel& panel) {
    const std::size_t owners = panel.rows.size();
    std::vector<double> sum_x(owners), sum_y(owners);
    std::vector<int> cells(owners);
    for (int y = 0; y < panel.height; ++y)
        for (int x = 0; x < panel.width; ++x)
            if (const int k = panel.at(x, y).owner; k >= 0) {
                sum_x[k] += x;
                sum_y[k] += y;
                ++cells[k];
            }
    std::vector<LetterCell> best(owners, {-1, 0, 0});
    std::vector<double> nearest(owners);
    for (int y = 0; y < panel.height; ++y)
        for (int x = 0; x < panel.width; ++x) {
            const int k = panel.at(x, y).owner;
            if (k < 0) continue;
            const double dx = x - sum_x[k] / cells[k], dy = y - sum_y[k] / cells[k];
            const double d = dx * dx + dy * dy;
            // On a tie the first cell in reading order stays: a flat domino has both cells half a
            // cell from its middle, and the left one wins.
            if (best[k].owner < 0 || d < nearest[k]) {
                best[k] = {k, x, y};
                nearest[k] = d;
            }
        }
    // Owners without a cell drop out, so a place in the result is not an owner number; use
    // LetterCell::owner.
    std::erase_if(best, [](const LetterCell& c) { return c.owner < 0; });
    return best;
}

Scene overlay_scene(Panel panel, double side) {
    Scene scene;
    scene.opaque = false;
    scene.width = edge(side, panel.width) + 1;
    scene.height = edge(side, panel.height) + 1;
    // The panel's size has to be read before the next statement moves the panel away.
    scene.frames.push_back({0, 0, side, panel.width, panel.height, FrameKind::tiling, 0});
    scene.panel = [panel = std::move(panel)](std::size_t) { return panel; };
    return scene;
}

// Five tilings of a 10 by 10 board with no cell size given: side 32, margin 32, 3 columns, 2 rows,
// so 1088 by 736 pixels.
Scene sheet_scene(std::size_t count, const Holes& holes, std::function<Panel(std::size_t)> tiling, int cell) {
    Scene scene;
    const int w = holes.width, h = holes.height;
    const int side = board_side(w, h, cell);
    const int margin = std::max(side, 12);
    const std::size_t shown = std::max<std::size_t>(count, 1);
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(double(shown)))));
    const int rows = static_cast<int>((shown + columns - 1) / columns);
    scene.width = margin + columns * (w * side + margin);
    scene.height = margin + rows * (h * side + margin);
    for (std::size_t i = 0; i < shown; ++i) {
        const int column = static_cast<int>(i % columns), row = static_cast<int>(i / columns);
        scene.frames.push_back({margin + column * (w * side + margin), margin + row * (h * side + margin),
                                double(side), w, h, count == 0 ? FrameKind::board : FrameKind::tiling, 0});
    }
    // The holes are captured by value because the scene outlives this call.
    if (count == 0) scene.panel = [holes](std::size_t) { return board_panel(holes); };
    else scene.panel = std::move(tiling);
    return scene;
}

}  // namespace render
