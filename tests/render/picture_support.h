#pragma once
// What the picture tests share: the 8 x 8 board with a centre hole and its
// twelve pentominoes, and an SVG read back as its frames, paths and texts.

#include <QImage>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "solver/solve.h"

// The twelve pentominoes, rows 1..12, one copy each, on 8 x 8 with the 2 x 2
// centre a hole.
solver::Problem pentominoes_8x8();

struct SvgPath {
    std::string klass, piece, fill, d;
};
struct SvgGroup {
    std::string klass, piece;
    int left = 0, top = 0;
    std::vector<SvgPath> paths;
    std::vector<std::string> texts;
};
struct SvgFile {
    bool well_formed = false;
    std::string error, title;
    std::set<std::string> pattern_ids;
    std::vector<SvgGroup> groups;
    std::vector<std::string> labels;  // texts outside any group
};
SvgFile read_svg(const std::string& name);

// The cells whose middles the path data covers by the even-odd rule, at
// `side` units a cell, on a board of width x height cells.
std::set<std::pair<int, int>> covered_cells(const std::string& d, int side, int width, int height);
