#include "qt/solution_overlay.h"

#include <QPainter>
#include <cmath>

#include "form1/layout.h"

namespace {

// Twelve colours that tell each other apart, and apart from black outlines.
const QColor Colours[] = {
    {239, 83, 80},  {255, 167, 38}, {255, 238, 88},  {156, 204, 101},
    {38, 166, 154}, {79, 195, 247}, {92, 107, 192},  {171, 71, 188},
    {240, 98, 146}, {141, 110, 99}, {212, 225, 87},  {255, 204, 188},
};
constexpr int Colour_Count = sizeof Colours / sizeof Colours[0];

// A colour per placement: its own by number where it can, else the next one
// that none of its neighbours coloured before it has, so that two pieces
// side by side differ even when there are more pieces than colours.
std::vector<QColor> colours_for(const std::vector<int>& placement, int width, int height,
                                int count) {
    std::vector<std::vector<int>> neighbours(count);
    auto touch = [&](int a, int b) {
        if (a < 0 || b < 0 || a == b) return;
        neighbours[a].push_back(b);
        neighbours[b].push_back(a);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int here = placement[y * width + x];
            if (x + 1 < width) touch(here, placement[y * width + x + 1]);
            if (y + 1 < height) touch(here, placement[(y + 1) * width + x]);
        }
    std::vector<int> chosen(count, -1);
    for (int k = 0; k < count; ++k) {
        bool used[Colour_Count] = {};
        for (int n : neighbours[k])
            if (chosen[n] >= 0) used[chosen[n]] = true;
        chosen[k] = k % Colour_Count;
        for (int step = 0; step < Colour_Count; ++step) {
            const int c = (k + step) % Colour_Count;
            if (!used[c]) {
                chosen[k] = c;
                break;
            }
        }
    }
    std::vector<QColor> colours;
    for (int c : chosen) colours.push_back(Colours[c]);
    return colours;
}

}  // namespace

SolutionOverlay::SolutionOverlay(QWidget* board) : QWidget(board) {
    setObjectName("SolutionOverlay");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(Canvas_Border, Canvas_Border, board->width() - 2 * Canvas_Border,
                board->height() - 2 * Canvas_Border);
    hide();
}

void SolutionOverlay::show_solution(const solver::Solution& solution, int width, int height,
                                    double side) {
    width_ = width;
    height_ = height;
    side_ = side;
    placement_.assign(static_cast<std::size_t>(width) * height, -1);
    const int count = static_cast<int>(solution.placements.size());
    for (int k = 0; k < count; ++k)
        for (const solver::Cell& c : solution.placements[k].cells) placement_[c.y * width + c.x] = k;
    colour_ = colours_for(placement_, width, height, count);
    show();
    update();
}

int SolutionOverlay::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
    return placement_[y * width_ + x];
}

int SolutionOverlay::pixel(int i) const { return static_cast<int>(std::lround(side_ * i)); }

void SolutionOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Neighbouring cells share their grid line, so every fill comes first and
    // no fill covers an outline.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (const int k = at(x, y); k >= 0)
                p.fillRect(QRect(QPoint(pixel(x), pixel(y)), QPoint(pixel(x + 1), pixel(y + 1))),
                           colour_[k]);
    // Outlines lie on the grid line and reach into the cell; small cells
    // get thin ones so that their colour still shows.
    const int thick = side_ >= 12 ? 2 : side_ >= 4 ? 1 : 0;
    if (thick == 0) return;
    auto band = [&](int x0, int y0, int x1, int y1) {
        p.fillRect(QRect(QPoint(x0, y0), QPoint(x1, y1)), Qt::black);
    };
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const int k = at(x, y);
            if (k < 0) continue;
            const int left = pixel(x), right = pixel(x + 1), top = pixel(y), bottom = pixel(y + 1);
            // Where the outline turns inside its own placement, it runs on
            // past the cell so that the inner corner is closed.
            const int up = at(x, y - 1) == k ? thick - 1 : 0;
            const int down = at(x, y + 1) == k ? thick - 1 : 0;
            const int before = at(x - 1, y) == k ? thick - 1 : 0;
            const int after = at(x + 1, y) == k ? thick - 1 : 0;
            if (at(x - 1, y) != k) band(left, top - up, left + thick - 1, bottom + down);
            if (at(x + 1, y) != k) band(right - thick + 1, top - up, right, bottom + down);
            if (at(x, y - 1) != k) band(left - before, top, right + after, top + thick - 1);
            if (at(x, y + 1) != k) band(left - before, bottom - thick + 1, right + after, bottom);
        }
}
