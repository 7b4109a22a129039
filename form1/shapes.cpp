#include "form1/shapes.h"

#include <algorithm>
#include <climits>
#include <set>

namespace {

Shape sorted(Shape shape) {
    std::sort(shape.begin(), shape.end());
    return shape;
}

// The eight turns and mirrors, each at (0, 0).
std::vector<Shape> orientations(const Shape& shape) {
    std::vector<Shape> all;
    Shape s = moved_to(shape, 0, 0);
    for (int m = 0; m < 2; ++m) {
        for (int t = 0; t < 4; ++t) {
            all.push_back(sorted(moved_to(s, 0, 0)));
            s = turned(s);
        }
        s = mirrored(s);
    }
    return all;
}

// One orientation stands for the class: the least of those that lie wider
// than tall, so that a set fits a landscape grid like the default 5 x 3.
Shape canonical(const Shape& shape) {
    Shape best;
    for (const Shape& s : orientations(shape)) {
        const Bounds b = bounds_of(s);
        if (b.width < b.height) continue;
        if (best.empty() || s < best) best = s;
    }
    return best;
}

}  // namespace

Bounds bounds_of(const Shape& shape) {
    if (shape.empty()) return {};
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const Cell& c : shape) {
        left = std::min(left, c.x);
        top = std::min(top, c.y);
        right = std::max(right, c.x);
        bottom = std::max(bottom, c.y);
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

Shape turned(const Shape& shape) {
    // y grows downwards, so clockwise takes (x, y) to (-y, x).
    Shape out;
    for (const Cell& c : shape) out.push_back({-c.y, c.x});
    const Bounds b = bounds_of(shape);
    return sorted(moved_to(out, b.left, b.top));
}

Shape mirrored(const Shape& shape) {
    Shape out;
    for (const Cell& c : shape) out.push_back({-c.x, c.y});
    const Bounds b = bounds_of(shape);
    return sorted(moved_to(out, b.left, b.top));
}

Shape moved_to(const Shape& shape, int left, int top) {
    const Bounds b = bounds_of(shape);
    Shape out;
    for (const Cell& c : shape) out.push_back({c.x - b.left + left, c.y - b.top + top});
    return sorted(out);
}

std::vector<Shape> free_polyominoes(int cells) {
    // Every polyomino of n cells is one of n - 1 cells with a neighbour
    // added; the classes are kept by their canonical orientation.
    std::set<Shape> level{{Cell{0, 0}}};
    for (int n = 2; n <= cells; ++n) {
        std::set<Shape> next;
        for (const Shape& s : level) {
            for (const Cell& c : s) {
                for (const Cell step : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
                    const Cell added{c.x + step.x, c.y + step.y};
                    if (std::find(s.begin(), s.end(), added) != s.end()) continue;
                    Shape grown = s;
                    grown.push_back(added);
                    next.insert(canonical(grown));
                }
            }
        }
        level = std::move(next);
    }
    std::vector<Shape> shapes(level.begin(), level.end());
    // Lower pieces first, then the order of their cells.
    std::stable_sort(shapes.begin(), shapes.end(), [](const Shape& a, const Shape& b) {
        return bounds_of(a).height < bounds_of(b).height;
    });
    return shapes;
}

bool same_free_shape(const Shape& a, const Shape& b) {
    return a.size() == b.size() && canonical(a) == canonical(b);
}
