#include "model/cells.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>

namespace {

// As moved_to, without a copy: the solver normalises every shape of every
// piece many times over.
void move_in_place(Cells& cells, int left, int top) {
    const Bounds b = bounds_of(cells);
    for (Cell& c : cells) c = {c.x - b.left + left, c.y - b.top + top};
    std::sort(cells.begin(), cells.end());
}

Cells moved(const Cells& cells, Transform t) {
    Cells out;
    out.reserve(cells.size());
    for (const Cell& c : cells) out.push_back(transformed(t, c));
    const Bounds b = bounds_of(cells);
    return moved_to(out, b.left, b.top);
}

// One orientation stands for the class: the least of those that lie wider
// than tall, so that a set fits a landscape grid like the default 5 x 3.
Cells canonical(const Cells& cells) {
    Cells best;
    for (Transform t = 0; t < 8; ++t) {
        const Cells s = moved_to(moved(cells, t), 0, 0);
        const Bounds b = bounds_of(s);
        if (b.width < b.height) continue;
        if (best.empty() || s < best) best = s;
    }
    return best;
}

}  // namespace

Cells normalised(Cells cells) {
    move_in_place(cells, 0, 0);
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}

bool connected(const Cells& cells) {
    std::vector<char> reached(cells.size(), 0);
    std::vector<std::size_t> todo{0};
    reached[0] = 1;
    std::size_t count = 1;
    while (!todo.empty()) {
        const Cell c = cells[todo.back()];
        todo.pop_back();
        for (std::size_t k = 0; k < cells.size(); ++k)
            if (!reached[k] && std::abs(cells[k].x - c.x) + std::abs(cells[k].y - c.y) == 1) {
                reached[k] = 1;
                ++count;
                todo.push_back(k);
            }
    }
    return count == cells.size();
}

Bounds bounds_of(const Cells& cells) {
    if (cells.empty()) return {};
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const Cell& c : cells) {
        left = std::min(left, c.x);
        top = std::min(top, c.y);
        right = std::max(right, c.x);
        bottom = std::max(bottom, c.y);
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

Cells turned(const Cells& cells) { return moved(cells, 1); }

Cells mirrored(const Cells& cells) { return moved(cells, 4); }

Cells moved_to(const Cells& cells, int left, int top) {
    Cells out = cells;
    move_in_place(out, left, top);
    return out;
}

std::vector<Cells> free_polyominoes(int cells) {
    // Every polyomino of n cells is one of n - 1 cells with a neighbour
    // added; the classes are kept by their canonical orientation.
    std::set<Cells> level{{Cell{0, 0}}};
    for (int n = 2; n <= cells; ++n) {
        std::set<Cells> next;
        for (const Cells& s : level) {
            for (const Cell& c : s) {
                for (const Cell step : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
                    const Cell added{c.x + step.x, c.y + step.y};
                    if (std::find(s.begin(), s.end(), added) != s.end()) continue;
                    Cells grown = s;
                    grown.push_back(added);
                    next.insert(canonical(grown));
                }
            }
        }
        level = std::move(next);
    }
    std::vector<Cells> shapes(level.begin(), level.end());
    // Lower pieces first, then the order of their cells.
    std::stable_sort(shapes.begin(), shapes.end(), [](const Cells& a, const Cells& b) {
        return bounds_of(a).height < bounds_of(b).height;
    });
    return shapes;
}

bool same_free_shape(const Cells& a, const Cells& b) {
    return a.size() == b.size() && canonical(a) == canonical(b);
}
