/*
 * Builds the pentomino puzzle that the picture tests draw, and reads a drawn SVG back into plain
 * structs so that a picture can be compared with cells. read_svg goes through the XML once as a
 * stream and keeps path data as text; covered_cells later turns such a text into the set of cells
 * it fills. A file that cannot be opened comes back as a default SvgFile, so a test looks at
 * well_formed before the contents.
 */
#include "picture_support.h"

#include <QFile>
#include <QXmlStreamReader>
#include <sstream>

solver::Problem pentominoes_8x8() {
    const std::vector<std::vector<std::string>> shapes = {
        {".##", "##.", ".#."}, {"#####"},        {"####", "#..."},      {"##..", ".###"},
        {"##", "##", "#."},    {"###", ".#.", ".#."}, {"#.#", "###"}, {"#..", "#..", "###"},
        {"#..", "##.", ".##"}, {".#.", "###", ".#."}, {"####", ".#.."}, {"##.", ".#.", ".##"},
    };
    solver::Problem p;
    p.board = solver::Board::rectangle(8, 8);
    // Four holes leave 64 - 4 = 60 cells, just what twelve pieces of five cells cover.
    for (int y = 3; y <= 4; ++y)
        for (int x = 3; x <= 4; ++x) p.board.set_hole(x, y);
    for (std::size_t k = 0; k < shapes.size(); ++k) {
        solver::Piece piece{static_cast<int>(k) + 1, 8, 1, {}};
        for (int y = 0; y < static_cast<int>(shapes[k].size()); ++y)
            for (int x = 0; x < static_cast<int>(shapes[k][y].size()); ++x)
                if (shapes[k][y][x] == '#') piece.cells.push_back({x, y});
        p.pieces.push_back(piece);
    }
    return p;
}

SvgFile read_svg(const std::string& name) {
    QFile file(QString::fromStdString(name));
    SvgFile svg;
    if (!file.open(QIODevice::ReadOnly)) return svg;
    QXmlStreamReader xml(&file);
    SvgGroup* group = nullptr;
    // Reads the element the reader stands on, so call it before readElementText moves on. A
    // missing attribute gives an empty string.
    auto attribute = [&](const char* a) { return xml.attributes().value(a).toString().toStdString(); };
    while (!xml.atEnd()) {
        xml.readNext();
        // After the closing tag a text counts as a label and a path is skipped.
        if (xml.isEndElement() && xml.name() == QLatin1String("g")) group = nullptr;
        if (!xml.isStartElement()) continue;
        const QString tag = xml.name().toString();
        if (tag == "title") {
            svg.title = xml.readElementText().toStdString();
        } else if (tag == "pattern") {
            svg.pattern_ids.insert(attribute("id"));
        } else if (tag == "g") {
            svg.groups.push_back({attribute("class"), attribute("data-piece"), 0, 0, {}, {}});
            // Points into the vector, so it holds until the next push_back, which is followed at
            // once by a new pointer.
            group = &svg.groups.back();
            std::string transform = attribute("transform");
            std::sscanf(transform.c_str(), "translate(%d %d)", &group->left, &group->top);
        } else if (tag == "path" && group) {
            group->paths.push_back({attribute("class"), attribute("data-piece"), attribute("fill"), attribute("d")});
        } else if (tag == "text") {
            const std::string text = xml.readElementText().toStdString();
            (group ? group->texts : svg.labels).push_back(text);
        }
    }
    svg.well_formed = !xml.hasError();
    svg.error = xml.errorString().toStdString();
    return svg;
}

std::set<std::pair<int, int>> covered_cells(const std::string& d, int side, int width, int height) {
    // Each ring as its vertical edges, which are all the even-odd rule needs
    // for a ray cast along x.
    struct Vertical {
        double x, y0, y1;
    };
    std::vector<Vertical> edges;
    std::istringstream in(d);
    double x = 0, y = 0, start_x = 0, start_y = 0;
    for (char c; in >> c;) {
        double v = 0;
        if (c == 'M') {
            in >> x >> y;
            start_x = x, start_y = y;
        } else if (c == 'H') {
            in >> v;
            x = v;
        } else if (c == 'V') {
            in >> v;
            edges.push_back({x, y, v});
            y = v;
        } else if (c == 'Z') {
            // Z draws a vertical edge when the pen is straight above or below the start. With side
            // 32, "M0 0H64V32H0Z" gives the edges x = 64 and, from Z, x = 0; the middle (16, 16)
            // has one edge to its right and is inside.
            if (x == start_x) edges.push_back({x, y, start_y});
            x = start_x, y = start_y;
        }
    }
    std::set<std::pair<int, int>> cells;
    for (int cy = 0; cy < height; ++cy)
        for (int cx = 0; cx < width; ++cx) {
            // Middles lie half a cell off the grid lines, so the ray never runs through a corner
            // of an outline drawn on them.
            const double px = side * (cx + 0.5), py = side * (cy + 0.5);
            int crossings = 0;
            for (const Vertical& e : edges)
                if (e.x > px && py > std::min(e.y0, e.y1) && py < std::max(e.y0, e.y1)) ++crossings;
            if (crossings % 2) cells.insert({cx, cy});
        }
    return cells;
}
