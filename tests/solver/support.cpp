/*
 * Builds pieces and boards for the solver tests, runs the solver under a chosen variant, and
 * checks its answers by independent means. A solution is either tested rule by rule or turned into
 * a sorted key, which can be compared with the keys from a backtracking search. Both routes, and
 * the symmetry counts, rest on one numbering of the eight motions, 0 to 7. The chosen variant is
 * shared mutable state, so it has to be set before the solver wrappers are called.
 */
#include "support.h"

#include "model/cells.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>

namespace solver_test {
namespace {

// Makes t % 4 quarter turns (x, y) -> (-y, x), then mirrors x when t is 4 or more. With t = 5, (2,
// 1) turns to (-1, 2) and mirrors to (1, 2). Results can be negative, so callers shift them back.
Cell moved(int t, Cell c) {
    for (int i = 0; i < t % 4; ++i) c = {-c.y, c.x};
    if (t >= 4) c.x = -c.x;
    return c;
}

// Puts the least x and least y at 0, then sorts and drops repeats, so two cell lists compare equal
// exactly when they differ only by position, order or repeats. An empty list stays empty.
std::vector<Cell> shifted_home(std::vector<Cell> cells) {
    int mx = INT_MAX, my = INT_MAX;
    for (Cell c : cells) mx = std::min(mx, c.x), my = std::min(my, c.y);
    for (Cell& c : cells) c = {c.x - mx, c.y - my};
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}

// 2 allows the half turn, 4 the four turns without mirrors. Any other value, not just 8, falls
// through to all eight motions.
std::vector<int> motions_of(int rr) {
    switch (rr) {
        case 1: return {0};
        case 2: return {0, 2};
        case 4: return {0, 1, 2, 3};
        default: return {0, 1, 2, 3, 4, 5, 6, 7};
    }
}

// Used by the solver wrappers until use_variant replaces it.
Variant current{"Bitboard", solver::Engine::bitboard, false};

}  // namespace

const std::vector<Variant>& variants() {
    // Built on the first call, so it is ready even when test suites are instantiated during static
    // initialisation.
    static const std::vector<Variant> all = {
        {"Links", solver::Engine::links, false},
        {"Bitboard", solver::Engine::bitboard, false},
        {"BitboardMemo", solver::Engine::bitboard, true},
        {"Sparse", solver::Engine::sparse, false},
    };
    return all;
}

std::string variant_name(const ::testing::TestParamInfo<Variant>& info) { return info.param.name; }

void use_variant(const Variant& variant) { current = variant; }

solver::SolveResult solved(const solver::Problem& problem, solver::SolveOptions options) {
    options.engine = current.engine;
    // The variant can only switch memoising off: it stays on when both the caller and the variant
    // want it.
    options.memoise = options.memoise && current.memoise;
    return solver::solve(problem, options);
}

solver::SolveResult planned(const solver::Problem& problem, solver::SolveOptions options) {
    options.engine = current.engine;
    options.memoise = options.memoise && current.memoise;
    return solver::plan(problem, options);
}

Piece piece(int id, std::vector<Cell> cells, int copies, int rr) {
    Piece p;
    p.id = id;
    p.cells = std::move(cells);
    p.copies = copies;
    p.rr = rr;
    return p;
}

namespace {

std::vector<Piece> one_each(int cells) {
    std::vector<Piece> pieces;
    // The id is worked out before the push, so ids run from 1 in the order the shapes are listed.
    for (const Cells& shape : free_polyominoes(cells)) pieces.push_back(piece(static_cast<int>(pieces.size()) + 1, shape));
    return pieces;
}

}  // namespace

std::vector<Piece> pentominoes() { return one_each(5); }

std::vector<Piece> tetrominoes() { return one_each(4); }

Piece domino(int id, int copies, int rr) { return piece(id, {{0, 0}, {1, 0}}, copies, rr); }

Problem rectangle(int width, int height, std::vector<Piece> pieces) {
    Problem p;
    p.board = solver::Board::rectangle(width, height);
    p.pieces = std::move(pieces);
    return p;
}

// The first row sets the width, so no later row may be shorter. No rows give a 0 x 0 board, and
// any character but '#' leaves the cell open.
solver::Board board_from(const std::vector<std::string>& rows) {
    solver::Board b = solver::Board::rectangle(rows.empty() ? 0 : static_cast<int>(rows[0].size()),
                                               static_cast<int>(rows.size()));
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (rows[y][x] == '#') b.set_hole(x, y);
    return b;
}

// Returns the first fault met: placements are checked one by one, then copy counts, then coverage.
std::string tiling_fault(const Problem& problem, const Solution& solution) {
    const auto& board = problem.board;
    std::map<int, const Piece*> pieces;
    // Pieces with no copies or no cells are left out, so placing one is reported as an unknown
    // piece.
    for (const Piece& p : problem.pieces)
        if (p.copies >= 1 && !p.cells.empty()) pieces[p.id] = &p;
    std::map<int, int> used;
    std::set<Cell> covered;
    for (const auto& pl : solution.placements) {
        const std::string where = "piece " + std::to_string(pl.piece) + ": ";
        auto it = pieces.find(pl.piece);
        if (it == pieces.end()) return where + "no such piece";
        ++used[pl.piece];
        for (Cell c : pl.cells) {
            if (!board.is_open(c.x, c.y))
                return where + "covers (" + std::to_string(c.x) + ", " + std::to_string(c.y) +
                       "), not an open cell";
            if (!covered.insert(c).second)
                return where + "covers (" + std::to_string(c.x) + ", " + std::to_string(c.y) +
                       ") a second time";
        }
        const auto allowed = motions_of(it->second->rr);
        if (std::find(allowed.begin(), allowed.end(), pl.orientation) == allowed.end())
            return where + "orientation " + std::to_string(pl.orientation) + " not allowed";
        std::vector<Cell> expected;
        for (Cell c : it->second->cells) expected.push_back(moved(pl.orientation, c));
        // Shifting both sides home cancels where the piece lies, leaving only its shape in the
        // claimed orientation to compare.
        if (shifted_home(expected) != shifted_home(pl.cells) ||
            shifted_home(pl.cells).size() != pl.cells.size())
            return where + "cells are not its shape in orientation " +
                   std::to_string(pl.orientation);
    }
    for (const auto& [id, p] : pieces)
        if (used[id] != p->copies)
            return "piece " + std::to_string(id) + " used " + std::to_string(used[id]) +
                   " times, has " + std::to_string(p->copies) + " copies";
    // Covered cells are known by now to be open and distinct, so equal counts mean that none is
    // left over.
    if (static_cast<int>(covered.size()) != board.open_count()) return "open cells left uncovered";
    return {};
}

// Orientation is dropped because a symmetric piece can cover the same cells under several labels.
TilingKey key_of(const Solution& solution) {
    TilingKey key;
    for (const auto& pl : solution.placements) {
        auto cells = pl.cells;
        std::sort(cells.begin(), cells.end());
        key.emplace_back(pl.piece, std::move(cells));
    }
    std::sort(key.begin(), key.end());
    return key;
}

namespace {

// Backtracking search over one problem, which it holds by reference and which must outlive it.
// shapes and left are indexed like problem.pieces.
struct Brute {
    const Problem& problem;
    std::vector<std::vector<std::vector<Cell>>> shapes;  // per piece, cells sorted by (y, x)
    std::vector<int> left;
    std::vector<std::vector<int>> grid;  // -1 empty, -2 hole, else placement number
    TilingKey current;
    std::vector<TilingKey> found;
    std::size_t limit = 0;

    // Cells are filled along the board's shorter side first, which keeps the
    // frontier short: a 3 x 20 board is done column by column.
    bool by_columns;
    // Must agree with the order of cell_at, since fill relies on a shape's first cell being the
    // earliest one it covers.
    bool before(Cell a, Cell b) const {
        if (by_columns) return a.x != b.x ? a.x < b.x : a.y < b.y;
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    }

    explicit Brute(const Problem& p) : problem(p), by_columns(p.board.width > p.board.height) {
        for (const Piece& pc : p.pieces) {
            // Orientations with the same image collapse here: a domino keeps 2 shapes out of 8
            // motions. Otherwise the same tiling would be found repeatedly.
            std::set<std::vector<Cell>> distinct;
            if (pc.copies >= 1 && !pc.cells.empty())
                for (int t : motions_of(pc.rr)) {
                    std::vector<Cell> img;
                    for (Cell c : pc.cells) img.push_back(moved(t, c));
                    img = shifted_home(img);
                    std::sort(img.begin(), img.end(), [&](Cell a, Cell b) { return before(a, b); });
                    distinct.insert(img);
                }
            // Unusable pieces still get an empty entry, which keeps the indices in step with
            // problem.pieces.
            shapes.emplace_back(distinct.begin(), distinct.end());
            left.push_back(pc.copies >= 1 && !pc.cells.empty() ? pc.copies : 0);
        }
        grid.assign(p.board.height, std::vector<int>(p.board.width, -1));
        for (int y = 0; y < p.board.height; ++y)
            for (int x = 0; x < p.board.width; ++x)
                if (!p.board.is_open(x, y)) grid[y][x] = -2;
    }

    // On a 20 x 3 board, step 7 is column 7 / 3 = 2, row 7 % 3 = 1.
    Cell cell_at(int at) const {
        const int w = problem.board.width, h = problem.board.height;
        return by_columns ? Cell{at / h, at % h} : Cell{at % w, at / w};
    }

    void fill(int from) {
        // The test is "more than", so up to limit + 1 tilings are kept and a caller can tell that
        // the limit was passed.
        if (found.size() > limit) return;
        const int w = problem.board.width, h = problem.board.height;
        int at = from;
        while (at < w * h && grid[cell_at(at).y][cell_at(at).x] != -1) ++at;
        if (at == w * h) {
            // A full board counts only if no copies remain, as every copy has to be used.
            if (std::all_of(left.begin(), left.end(), [](int n) { return n == 0; })) {
                TilingKey k = current;
                for (auto& [id, cells] : k) std::sort(cells.begin(), cells.end());
                std::sort(k.begin(), k.end());
                found.push_back(k);
            }
            return;
        }
        const int ax = cell_at(at).x, ay = cell_at(at).y;
        for (std::size_t p = 0; p < shapes.size(); ++p) {
            if (left[p] == 0) continue;
            for (const auto& shape : shapes[p]) {
                // The shape's first cell in filling order goes on the empty cell.
                const int ox = ax - shape[0].x, oy = ay - shape[0].y;
                std::vector<Cell> cells;
                bool fits = true;
                for (Cell c : shape) {
                    const int x = c.x + ox, y = c.y + oy;
                    if (x < 0 || y < 0 || x >= w || y >= h || grid[y][x] != -1) {
                        fits = false;
                        break;
                    }
                    cells.push_back({x, y});
                }
                if (!fits) continue;
                // Any value but -1 marks a cell as taken. The steps after the recursive call undo
                // these in reverse, so the next shape starts from the same state.
                for (Cell c : cells) grid[c.y][c.x] = 0;
                --left[p];
                current.emplace_back(problem.pieces[p].id, cells);
                fill(at + 1);
                current.pop_back();
                ++left[p];
                for (Cell c : cells) grid[c.y][c.x] = -1;
            }
        }
    }
};

}  // namespace

std::vector<TilingKey> brute_force_tilings(const Problem& problem, std::size_t limit) {
    Brute b(problem);
    b.limit = limit;
    b.fill(0);
    // Sorted so that the result does not depend on the order of the search.
    std::sort(b.found.begin(), b.found.end());
    return b.found;
}

// Represents each tiling by the least of its images and counts the different ones. The motions
// must form a group, such as 0 and 2; otherwise tilings of one class could end with different
// least images.
std::size_t orbit_count(const std::vector<TilingKey>& tilings, int width, int height,
                        const std::vector<int>& motions) {
    std::set<TilingKey> classes;
    for (const TilingKey& t : tilings) {
        TilingKey least;
        for (int m : motions) {
            TilingKey image;
            for (const auto& [id, cells] : t) {
                std::vector<Cell> moved_cells;
                int mx = INT_MAX, my = INT_MAX;
                for (Cell c : cells) {
                    moved_cells.push_back(moved(m, c));
                }
                // Bring the image of the rectangle back onto it.
                const Cell corners[] = {{0, 0}, {width - 1, height - 1}, {width - 1, 0}, {0, height - 1}};
                // The shift comes from the board's corners, not the piece, so positions survive.
                // For a half turn of 5 x 3, corner (4, 2) goes to (-4, -2), and cell (0, 0) lands
                // on (4, 2).
                for (Cell c : corners) {
                    Cell i = moved(m, c);
                    mx = std::min(mx, i.x), my = std::min(my, i.y);
                }
                for (Cell& c : moved_cells) c = {c.x - mx, c.y - my};
                // A motion changes the order of cells and pieces, so both are sorted again before
                // images are compared.
                std::sort(moved_cells.begin(), moved_cells.end());
                image.emplace_back(id, moved_cells);
            }
            std::sort(image.begin(), image.end());
            if (least.empty() || image < least) least = image;
        }
        classes.insert(least);
    }
    return classes.size();
}

std::vector<int> hole_keeping_motions(const solver::Board& board) {
    std::vector<int> result;
    for (int m = 0; m < 8; ++m) {
        // Odd motions swap width and height, so they fit only a square board.
        if (m % 2 == 1 && board.width != board.height) continue;
        int mx = INT_MAX, my = INT_MAX;
        // Two opposite corners are enough to give the least x and y of the turned rectangle.
        const Cell corners[] = {{0, 0}, {board.width - 1, board.height - 1}};
        for (Cell c : corners) {
            Cell i = moved(m, c);
            mx = std::min(mx, i.x), my = std::min(my, i.y);
        }
        bool keeps = true;
        for (int y = 0; y < board.height; ++y)
            for (int x = 0; x < board.width; ++x) {
                const Cell i = moved(m, {x, y});
                // Open cells must land on open cells and holes on holes. Motion 0 always passes,
                // so the result is never empty.
                keeps = keeps && board.is_open(x, y) == board.is_open(i.x - mx, i.y - my);
            }
        if (keeps) result.push_back(m);
    }
    return result;
}

}  // namespace solver_test
