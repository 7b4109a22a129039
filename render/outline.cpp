#include "render/outline.h"

#include <algorithm>

namespace render {
namespace {

struct Edge {
    Corner from, to;
};

// Row first, then column. The sort and the binary search in leaving both rely on this order and
// must keep using the same one.
bool before(const Corner& a, const Corner& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; }

}  // namespace

std::vector<Ring> outline(const std::vector<Cell>& cells,
                          const std::function<bool(int x, int y)>& inside) {
    std::vector<Edge> edges;
    for (const Cell& c : cells) {
        const int x = c.x, y = c.y;
        if (!inside(x, y - 1)) edges.push_back({{x, y}, {x + 1, y}});
        if (!inside(x + 1, y)) edges.push_back({{x + 1, y}, {x + 1, y + 1}});
        if (!inside(x, y + 1)) edges.push_back({{x + 1, y + 1}, {x, y + 1}});
        if (!inside(x - 1, y)) edges.push_back({{x, y + 1}, {x, y}});
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return before(a.from, b.from); });
    std::vector<bool> used(edges.size());
    // An unused edge that starts at the corner; where two cells meet only
    // at a corner, two start there, and either closes a ring.
    auto leaving = [&](const Corner& at) -> std::size_t {
        auto it = std::lower_bound(edges.begin(), edges.end(), at,
                                   [](const Edge& e, const Corner& c) { return before(e.from, c); });
        for (; it != edges.end() && it->from == at; ++it)
            if (!used[static_cast<std::size_t>(it - edges.begin())]) return static_cast<std::size_t>(it - edges.begin());
        return edges.size();
    };
    std::vector<Ring> rings;
    for (std::size_t start = 0; start < edges.size(); ++start) {
        if (used[start]) continue;
        Ring ring;
        for (std::size_t e = start; e < edges.size(); e = leaving(edges[e].to)) {
            used[e] = true;
            const Corner& from = edges[e].from;
            // A corner where the ring goes straight on is no corner.
            if (ring.size() >= 2) {
                const Corner& a = ring[ring.size() - 2];
                const Corner& b = ring.back();
                if ((a.x == b.x && b.x == from.x) || (a.y == b.y && b.y == from.y)) ring.pop_back();
            }
            ring.push_back(from);
        }
        // The ring may also run straight through its first corners.
        auto straight = [](const Corner& a, const Corner& b, const Corner& c) {
            return (a.x == b.x && b.x == c.x) || (a.y == b.y && b.y == c.y);
        };
        while (ring.size() > 4 && straight(ring[ring.size() - 2], ring.back(), ring.front())) ring.pop_back();
        while (ring.size() > 4 && straight(ring.back(), ring.front(), ring[1])) ring.erase(ring.begin());
        rings.push_back(std::move(ring));
    }
    return rings;
}

}  // namespace render
