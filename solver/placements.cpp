#include "solver/placements.h"

#include <algorithm>
#include <numeric>

#include "solver/symmetry.h"

namespace solver::detail {

// Sums capacity rather than size, because room a vector holds in reserve is memory taken too. The
// cost of the map can only be estimated.
std::size_t Placements::bytes() const {
    std::size_t n = options.capacity() * sizeof(OptionInfo) + cells.capacity() * sizeof(int) +
                    cell_at.capacity() * sizeof(Cell);
    for (const auto& to : images) n += to.capacity() * sizeof(int);
    // A node and its bucket per orbit, and the orbit's two short lists.
    n += orbits.size() * (sizeof(std::pair<const int, Orbit>) + 4 * sizeof(void*) + 16 * sizeof(int));
    return n;
}

// Rounds up, so 1 byte and 1048576 bytes both read "1 MB", and 1048577 reads "2 MB".
std::string megabytes(std::size_t bytes) {
    return std::to_string((bytes + (std::size_t{1} << 20) - 1) >> 20) + " MB";
}

std::string out_of_memory(const std::string& why) { return "not enough memory for this puzzle: " + why; }

namespace {

// The most room the tables of placements are given before they are
// counted: room for a placement at every corner of every shape, which on a
// board of many holes is far more than they take, but then no more than this.
constexpr std::size_t uncounted_bytes = std::size_t{1} << 22;

}  // namespace

Listed list_options(const Problem& problem, const SolveOptions& opts, std::size_t budget,
                    const std::atomic<bool>& halt, Placements& placed) {
    const Board& board = problem.board;
    std::vector<int> cell_number(static_cast<std::size_t>(board.width) * board.height, -1);
    for (int y = 0; y < board.height; ++y)
        for (int x = 0; x < board.width; ++x)
            if (board.is_open(x, y)) {
                cell_number[static_cast<std::size_t>(y) * board.width + x] = placed.cell_count++;
                placed.cell_at.push_back({x, y});
            }

    for (std::size_t p = 0; p < problem.pieces.size(); ++p)
        if (problem.pieces[p].present()) {
            placed.present.push_back(static_cast<int>(p));
            placed.needs.push_back(problem.pieces[p].copies);
            placed.shapes.push_back(orientations(problem.pieces[p]));
        }

    // Calls place(k, s, dx, dy, at) for every placement that
    // covers open cells only, in the order that numbers them; its cells are
    // at[offset] for each offset into the board, row by row.
    std::vector<std::size_t> offsets;
    auto each_placement = [&](auto&& place) {
        for (std::size_t k = 0; k < placed.shapes.size(); ++k) {
            const auto& shapes = placed.shapes[k];
            for (std::size_t s = 0; s < shapes.size(); ++s) {
                int w = 0, h = 0;
                offsets.clear();
                for (const Cell& c : shapes[s].cells) {
                    w = std::max(w, c.x + 1);
                    h = std::max(h, c.y + 1);
                    offsets.push_back(static_cast<std::size_t>(c.y) * board.width + c.x);
                }
                for (int dy = 0; dy + h <= board.height; ++dy) {
                    if (halt.load(std::memory_order_relaxed)) return false;
                    for (int dx = 0; dx + w <= board.width; ++dx) {
                        const int* const at = cell_number.data() + static_cast<std::size_t>(dy) * board.width + dx;
                        if (std::all_of(offsets.begin(), offsets.end(), [&](std::size_t o) { return at[o] >= 0; }))
                            place(k, s, dx, dy, at);
                    }
                }
            }
        }
        return true;
    };

    // Each option adds a node per cell, one for its piece and a spacer.
    auto refusal = [&](std::size_t options, std::size_t cells) {
        if (cells + 2 * options > opts.max_matrix_nodes) return Listed::too_many;
        if (options * sizeof(OptionInfo) + cells * sizeof(int) > budget) return Listed::too_big;
        return Listed::all;
    };
    // The placements are counted before they are stored, so that a problem
    // too big is refused before it takes them; but where a placement at
    // every corner of every shape would take little, the tables are given
    // room for that and the count is spared, a pass over every placement.
    std::size_t options = 0, cells = 0;
    for (const auto& shapes : placed.shapes)
        for (const Orientation& shape : shapes) {
            int w = 0, h = 0;
            for (const Cell& c : shape.cells) w = std::max(w, c.x + 1), h = std::max(h, c.y + 1);
            if (w > board.width || h > board.height) continue;
            const std::size_t corners = static_cast<std::size_t>(board.width - w + 1) * (board.height - h + 1);
            options += corners;
            cells += corners * shape.cells.size();
        }
    if (options * sizeof(OptionInfo) + cells * sizeof(int) > uncounted_bytes || refusal(options, cells) != Listed::all) {
        options = cells = 0;
        if (!each_placement([&](std::size_t k, std::size_t s, int, int, const int*) {
                ++options;
                cells += placed.shapes[k][s].cells.size();
            }))
            return Listed::stopped;
        if (const Listed refused = refusal(options, cells); refused != Listed::all) return refused;
    }

    placed.options.reserve(options);
    placed.cells.reserve(cells);
    if (!each_placement([&](std::size_t k, std::size_t s, int dx, int dy, const int* at) {
            placed.options.push_back({static_cast<int>(k), static_cast<int>(s), dx, dy,
                                      static_cast<int>(placed.cells.size())});
            for (std::size_t o : offsets) placed.cells.push_back(at[o]);
        }))
        return Listed::stopped;
    return Listed::all;
}

int add_symmetries(const Problem& problem, const std::atomic<bool>& halt, Placements& placed) {
    const Board& board = problem.board;
    // The motions a piece's R&R allows are a group, and take its shapes
    // among themselves; another motion may too, where the piece has
    // symmetries of its own.
    std::vector<std::vector<Transform>> allowed;
    for (int p : placed.present) allowed.push_back(allowed_transforms(problem.pieces[p].rr));
    std::vector<BoardSymmetry> usable;
    for (const BoardSymmetry& s : board_symmetries(board)) {
        bool ok = true;
        for (std::size_t k = 0; ok && k < placed.shapes.size(); ++k)
            ok = std::find(allowed[k].begin(), allowed[k].end(), s.motion) != allowed[k].end() ||
                 closed_under(s.motion, placed.shapes[k]);
        if (ok) usable.push_back(s);
    }
    if (usable.size() < 2) return 1;

    // The options come by piece, then shape, then corner in (y, x) order:
    // each shape's are one run. The shapes of all pieces are numbered one
    // after another.
    std::vector<int> first_shape(placed.shapes.size() + 1, 0);
    for (std::size_t k = 0; k < placed.shapes.size(); ++k)
        first_shape[k + 1] = first_shape[k] + static_cast<int>(placed.shapes[k].size());
    std::vector<int> runs(first_shape.back() + 1, 0);  // where each shape's options start
    for (const OptionInfo& i : placed.options) ++runs[first_shape[i.piece] + i.shape + 1];
    std::partial_sum(runs.begin(), runs.end(), runs.begin());
    // One shape's options by the cell of their corner, row by row.
    std::vector<int> at_corner(static_cast<std::size_t>(board.width) * board.height);

    std::vector<Cell> image;
    for (const BoardSymmetry& g : usable) {
        std::vector<int> to(placed.options.size());
        if (g.motion == 0) {
            std::iota(to.begin(), to.end(), 0);
            placed.images.push_back(std::move(to));
            placed.motions.push_back(g);
            continue;
        }
        // The motion takes a corner d to the image of (0, 0) moved by the
        // motion of d: as a cell number row by row, a sum of multiples of
        // d's coordinates.
        const Cell along_x = transformed(g.motion, {1, 0}), along_y = transformed(g.motion, {0, 1});
        const int per_dx = along_x.y * board.width + along_x.x, per_dy = along_y.y * board.width + along_y.x;
        for (std::size_t k = 0; k < placed.shapes.size(); ++k) {
            const auto& shapes = placed.shapes[k];
            for (std::size_t s = 0; s < shapes.size(); ++s) {
                if (halt.load(std::memory_order_relaxed)) return 1;
                // A motion takes a shape to one shape wherever it lies: the
                // image of the shape at corner (0, 0) is that shape at the
                // least cell of the image.
                image.clear();
                for (const Cell& c : shapes[s].cells) image.push_back(g.apply(c));
                Cell corner = image.front();
                for (const Cell& c : image) corner = {std::min(corner.x, c.x), std::min(corner.y, c.y)};
                image = normalised(std::move(image));
                // It exists: the piece's shapes are closed under the motion.
                const auto shape = std::find_if(shapes.begin(), shapes.end(),
                                                [&](const Orientation& o) { return o.cells == image; });
                const int target = first_shape[k] + static_cast<int>(shape - shapes.begin());
                for (int o = runs[target]; o < runs[target + 1]; ++o)
                    at_corner[static_cast<std::size_t>(placed.options[o].dy) * board.width + placed.options[o].dx] = o;
                const int source = first_shape[k] + static_cast<int>(s);
                const int at_origin = corner.y * board.width + corner.x;
                for (int o = runs[source]; o < runs[source + 1]; ++o) {
                    const OptionInfo& i = placed.options[o];
                    // The image covers open cells only, so it is an option too.
                    to[o] = at_corner[static_cast<std::size_t>(at_origin + per_dx * i.dx + per_dy * i.dy)];
                }
            }
        }
        placed.images.push_back(std::move(to));
        placed.motions.push_back(g);
    }
    return static_cast<int>(usable.size());
}

// Needs the images filled in. With none, every option would pass as its own orbit and get no
// cosets, and its weight would be 0.
void restrict_a_piece(Placements& placed) {
    const int group = static_cast<int>(placed.images.size());
    std::size_t fewest = SIZE_MAX;
    // Options come grouped by piece, in piece order: piece k's are
    // first[k] .. first[k + 1] - 1.
    std::vector<int> first(placed.present.size() + 1, 0);
    for (const OptionInfo& i : placed.options) ++first[i.piece + 1];
    std::partial_sum(first.begin(), first.end(), first.begin());

    // An orbit is represented by its lowest-numbered option, so exactly one option of each orbit
    // passes.
    auto least = [&](int o) {
        for (int g = 1; g < group; ++g)
            if (placed.images[g][o] < o) return false;
        return true;
    };
    for (std::size_t k = 0; k < placed.present.size(); ++k) {
        // Only a single copy gives each tiling one definite placement of the piece to hold to its
        // orbit's representative.
        if (placed.needs[k] != 1) continue;
        std::size_t orbits = 0;
        for (int o = first[k]; o < first[k + 1]; ++o) orbits += least(o);
        // A piece with no placements is passed over, and on a tie the earlier piece stays.
        if (orbits > 0 && orbits < fewest) {
            fewest = orbits;
            placed.restricted = static_cast<int>(k);
        }
    }
    if (placed.restricted < 0) return;

    const int k = placed.restricted;
    for (int o = first[k]; o < first[k + 1]; ++o) {
        if (!least(o)) continue;
        Placements::Orbit orbit;
        std::vector<int> seen;
        // If symmetries 0 to 3 take option 5 to 5, 9, 5 and 9, the stabiliser is {2} and the
        // cosets are {0, 1}, so a tiling with option 5 stands for two.
        for (int g = 0; g < group; ++g) {
            const int image = placed.images[g][o];
            if (g > 0 && image == o) orbit.stabiliser.push_back(g);
            if (std::find(seen.begin(), seen.end(), image) == seen.end()) {
                seen.push_back(image);
                orbit.cosets.push_back(g);
            }
        }
        placed.orbits.emplace(o, std::move(orbit));
    }
}

Solution to_solution(const Problem& problem, const Placements& placed,
                     const std::vector<int>& options, int g) {
    std::vector<std::pair<int, Placement>> chosen;
    chosen.reserve(options.size());
    for (int o : options) {
        // The identity is read directly because `images` is empty when no symmetries were kept.
        const OptionInfo& i = placed.options[g == 0 ? o : placed.images[g][o]];
        const Orientation& shape = placed.shapes[i.piece][i.shape];
        Placement p;
        p.piece = problem.pieces[placed.present[i.piece]].id;
        p.orientation = shape.transform;
        p.cells.reserve(shape.cells.size());
        for (const Cell& c : shape.cells) p.cells.push_back({c.x + i.dx, c.y + i.dy});
        chosen.emplace_back(i.piece, std::move(p));
    }
    // Sorting makes the result independent of the order in which the options were chosen. Copies
    // of one piece are told apart by their cells, which cannot be equal in a tiling.
    std::sort(chosen.begin(), chosen.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.cells < b.second.cells;
    });
    Solution solution;
    solution.placements.reserve(chosen.size());
    for (auto& [piece, p] : chosen) solution.placements.push_back(std::move(p));
    return solution;
}

}  // namespace solver::detail
