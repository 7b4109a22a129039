#include "solver/why_not.h"

#include <algorithm>
#include <cstdint>

#include "solver/colouring.h"
#include "solver/subset_sums.h"

namespace solver {
namespace {

// Cell tests before giving up: well under a second, and far more than the
// largest board with a set of pentominoes takes.
constexpr std::uint64_t work_budget = 200'000'000;

// The regions of open cells that touch through their sides: a number per
// cell (row by row, -1 for a hole) and each region's area.
struct Regions {
    std::vector<int> of;
    std::vector<int> area;
};

Regions regions_of(const Board& board) {
    const int w = board.width;
    Regions r;
    r.of.assign(static_cast<std::size_t>(w) * board.height, -1);
    std::vector<int> todo;
    for (int start = 0; start < static_cast<int>(r.of.size()); ++start) {
        if (r.of[start] >= 0 || !board.is_open(start % w, start / w)) continue;
        const int id = static_cast<int>(r.area.size());
        r.area.push_back(0);
        r.of[start] = id;
        todo.push_back(start);
        while (!todo.empty()) {
            const int at = todo.back();
            todo.pop_back();
            ++r.area[id];
            const int x = at % w, y = at / w;
            for (auto [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
                const int n = ny * w + nx;
                if (board.is_open(nx, ny) && r.of[n] < 0) {
                    r.of[n] = id;
                    todo.push_back(n);
                }
            }
        }
    }
    return r;
}

std::string cells_text(std::size_t n) {
    return n == 1 ? "1 open cell" : std::to_string(n) + " open cells";
}

// The reasons that come from where the pieces can lie: a piece that fits
// nowhere, cells no piece covers, a region no combination fills.
WhyNot placement_reason(const Problem& problem, std::stop_token stop) {
    const Board& board = problem.board;
    const int w = board.width;
    const Regions regions = regions_of(board);
    std::vector<char> covered(regions.of.size(), 0);
    // The cells a placement covers are at these offsets from its corner,
    // row by row, and each is tested against a copy of the board's cells.
    std::vector<int> offsets;
    std::vector<char> open(regions.of.size());
    for (std::size_t at = 0; at < open.size(); ++at) open[at] = regions.of[at] >= 0;
    bool all_connected = true;
    // Per piece, the regions that one of its placements lies in.
    std::vector<std::vector<char>> fits_in;
    std::uint64_t work = 0;

    for (const Piece& piece : problem.pieces) {
        if (!piece.present()) continue;
        const std::vector<Orientation> shapes = orientations(piece);
        all_connected = all_connected && connected(shapes.front().cells);
        std::vector<char> in(regions.area.size(), 0);
        bool fits = false;
        for (const Orientation& shape : shapes) {
            int sw = 0, sh = 0;
            offsets.clear();
            for (const Cell& c : shape.cells) {
                sw = std::max(sw, c.x + 1);
                sh = std::max(sh, c.y + 1);
                offsets.push_back(c.y * w + c.x);
            }
            for (int dy = 0; dy + sh <= board.height; ++dy) {
                if (stop.stop_requested()) return {};
                for (int dx = 0; dx + sw <= w; ++dx) {
                    work += shape.cells.size();
                    if (work > work_budget) return {};
                    const int corner = dy * w + dx;
                    if (!std::all_of(offsets.begin(), offsets.end(), [&](int o) { return open[corner + o]; })) continue;
                    fits = true;
                    for (int o : offsets) covered[corner + o] = 1;
                    in[regions.of[corner + offsets.front()]] = 1;
                }
            }
        }
        if (!fits) return {"Piece " + std::to_string(piece.id) + " fits nowhere on the board.", {}};
        fits_in.push_back(std::move(in));
    }

    // Cells in the order of the grid walk: x outer, y inner.
    WhyNot why;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < board.height; ++y)
            if (board.is_open(x, y) && !covered[y * w + x]) why.cells.push_back({x, y});
    if (!why.cells.empty()) {
        why.reason = cells_text(why.cells.size()) + " that no piece can cover, shown on the board.";
        return why;
    }

    if (!all_connected) return {};
    for (int r = 0; r < static_cast<int>(regions.area.size()); ++r) {
        SubsetSums sums(regions.area[r]);
        std::size_t k = 0;
        for (const Piece& piece : problem.pieces) {
            if (!piece.present()) continue;
            if (fits_in[k++][r]) sums.add_up_to(static_cast<int>(normalised(piece.cells).size()), piece.copies);
        }
        if (sums.has(regions.area[r])) continue;
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < board.height; ++y)
                if (regions.of[y * w + x] == r) why.cells.push_back({x, y});
        why.reason = "A closed region of " + cells_text(why.cells.size()) +
                     " that no combination of the pieces fills, shown on the board.";
        return why;
    }
    return {};
}

}  // namespace

WhyNot why_not(const Problem& problem, std::stop_token stop) {
    if (std::string error = problem_error(problem); !error.empty()) return {std::move(error), {}};
    WhyNot why = placement_reason(problem, stop);
    if (why.reason.empty() && !stop.stop_requested()) why = colouring_proof(problem, stop);
    return why;
}

}  // namespace solver
