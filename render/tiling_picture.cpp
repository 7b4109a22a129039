#include "render/tiling_picture.h"

#include <QFile>
#include <QImage>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "form1/layout.h"

namespace render {
namespace {

// Twelve colours that tell each other apart, and apart from black outlines.
const QColor Colours[] = {
    {239, 83, 80},  {255, 167, 38}, {255, 238, 88},  {156, 204, 101},
    {38, 166, 154}, {79, 195, 247}, {92, 107, 192},  {171, 71, 188},
    {240, 98, 146}, {141, 110, 99}, {212, 225, 87},  {255, 204, 188},
};
constexpr int Colour_Count = sizeof Colours / sizeof Colours[0];
// Unlike any palette colour, so that it never reads as a hole.
const QColor Warning{150, 0, 0};
// Opaque: some SVG viewers ignore the opacity of a fill.
const QColor Grid_Line{140, 140, 140};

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

Picture empty_picture(int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.placement.assign(static_cast<std::size_t>(width) * height, -1);
    p.fill.assign(p.placement.size(), QColor());
    return p;
}

template <typename Device>
bool paint_sheet(Device& device, const std::vector<Picture>& sheet, const SheetLayout& layout) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // No text is drawn, but the SVG generator writes the font of every
    // element, and without an application the default one has no size.
    QFont font = painter.font();
    font.setPointSize(10);
    painter.setFont(font);
    painter.fillRect(0, 0, layout.width, layout.height, Qt::white);
    for (int i = 0; i < static_cast<int>(sheet.size()); ++i) {
        painter.save();
        painter.translate(layout.left(i), layout.top(i));
        paint(painter, sheet[i], layout.side);
        painter.restore();
    }
    return painter.end();
}

}  // namespace

Picture tiling_picture(const solver::Solution& solution, int width, int height) {
    Picture p = empty_picture(width, height);
    const int count = static_cast<int>(solution.placements.size());
    for (int k = 0; k < count; ++k)
        for (const solver::Cell& c : solution.placements[k].cells)
            p.placement[static_cast<std::size_t>(c.y) * width + c.x] = k;
    const std::vector<QColor> colours = colours_for(p.placement, width, height, count);
    for (std::size_t at = 0; at < p.placement.size(); ++at)
        if (p.placement[at] >= 0) p.fill[at] = colours[p.placement[at]];
    return p;
}

Picture warning_picture(const std::vector<solver::Cell>& cells, int width, int height) {
    Picture p = empty_picture(width, height);
    for (const solver::Cell& c : cells) p.fill[static_cast<std::size_t>(c.y) * width + c.x] = Warning;
    return p;
}

void add_holes(Picture& picture, const BoardGrid& board) {
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (const int colour = board(x, y); colour >= 1 && colour <= 8) {
                const Rgb rgb = Palette[colour - 1];
                picture.fill[static_cast<std::size_t>(y) * picture.width + x] = QColor(rgb.r, rgb.g, rgb.b);
            }
}

void paint(QPainter& p, const Picture& picture, double side) {
    const int width = picture.width, height = picture.height;
    auto at = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height) return -1;
        return picture.placement[static_cast<std::size_t>(y) * width + x];
    };
    auto pixel = [&](int i) { return static_cast<int>(std::lround(side * i)); };
    auto band = [&](int x0, int y0, int x1, int y1, const QColor& colour) {
        p.fillRect(QRect(QPoint(x0, y0), QPoint(x1, y1)), colour);
    };
    // Neighbouring cells share their grid line, so every fill comes first and
    // no fill covers a line.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (const QColor& c = picture.fill[static_cast<std::size_t>(y) * width + x]; c.isValid())
                band(pixel(x), pixel(y), pixel(x + 1), pixel(y + 1), c);
    if (side < 4) return;  // lines would hide the colours
    for (int x = 0; x <= width; ++x) band(pixel(x), 0, pixel(x), pixel(height), Grid_Line);
    for (int y = 0; y <= height; ++y) band(0, pixel(y), pixel(width), pixel(y), Grid_Line);
    // Outlines lie on the grid line and reach into the cell; small cells
    // get thin ones so that their colour still shows.
    const int thick = side >= 12 ? 2 : 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int k = at(x, y);
            if (k < 0) continue;
            const int left = pixel(x), right = pixel(x + 1), top = pixel(y), bottom = pixel(y + 1);
            // Where the outline turns inside its own placement, it runs on
            // past the cell so that the inner corner is closed.
            const int up = at(x, y - 1) == k ? thick - 1 : 0;
            const int down = at(x, y + 1) == k ? thick - 1 : 0;
            const int before = at(x - 1, y) == k ? thick - 1 : 0;
            const int after = at(x + 1, y) == k ? thick - 1 : 0;
            if (at(x - 1, y) != k) band(left, top - up, left + thick - 1, bottom + down, Qt::black);
            if (at(x + 1, y) != k) band(right - thick + 1, top - up, right, bottom + down, Qt::black);
            if (at(x, y - 1) != k) band(left - before, top, right + after, top + thick - 1, Qt::black);
            if (at(x, y + 1) != k)
                band(left - before, bottom - thick + 1, right + after, bottom, Qt::black);
        }
}

int SheetLayout::left(int index) const {
    return margin + (index % columns) * (cell_width * side + margin);
}

int SheetLayout::top(int index) const {
    return margin + (index / columns) * (cell_height * side + margin);
}

SheetLayout sheet_layout(const std::vector<Picture>& sheet) {
    SheetLayout l;
    if (sheet.empty()) return l;
    l.cell_width = sheet.front().width;
    l.cell_height = sheet.front().height;
    // A board about 400 pixels across, whatever its cells.
    l.side = std::clamp(400 / std::max({l.cell_width, l.cell_height, 1}), 4, 32);
    l.margin = std::max(l.side, 12);
    const int n = static_cast<int>(sheet.size());
    l.columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(double(n)))));
    const int rows = (n + l.columns - 1) / l.columns;
    l.width = l.margin + l.columns * (l.cell_width * l.side + l.margin);
    l.height = l.margin + rows * (l.cell_height * l.side + l.margin);
    return l;
}

bool write_svg(const std::string& path, const std::vector<Picture>& sheet) {
    const SheetLayout layout = sheet_layout(sheet);
    // Opened here, since the generator reports nothing of a file it could
    // not write.
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(QSize(layout.width, layout.height));
    // The size is written in millimetres: at the resolution browsers assume,
    // the picture shows at one pixel per unit.
    svg.setResolution(96);
    svg.setViewBox(QRect(0, 0, layout.width, layout.height));
    svg.setTitle(QString::fromStdString(std::filesystem::path(path).stem().string()));
    return paint_sheet(svg, sheet, layout) && file.error() == QFileDevice::NoError && file.flush();
}

bool write_png(const std::string& path, const std::vector<Picture>& sheet) {
    const SheetLayout layout = sheet_layout(sheet);
    QImage image(layout.width, layout.height, QImage::Format_RGB32);
    return paint_sheet(image, sheet, layout) && image.save(QString::fromStdString(path), "PNG");
}

}  // namespace render
