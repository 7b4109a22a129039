#pragma once
// Every placement of every piece on the board, numbered once for every
// search engine, with what it takes to turn chosen placements back into a
// Solution and to tell symmetric tilings apart. Internal to the solver
// library.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "solver/problem.h"
#include "solver/solve.h"
#include "solver/symmetry.h"

namespace solver::detail {

struct OptionInfo {
    int piece;  // index into Placements::present
    int shape;  // index into Placements::shapes[piece]
    int dx, dy;
    int cells;  // where its cell numbers start in Placements::cells
};

struct Placements {
    std::vector<int> present;  // problem.pieces index of each piece
    std::vector<int> needs;    // its copies
    std::vector<std::vector<Orientation>> shapes;
    // Open cells are numbered 0..cell_count-1 in (y, x) order.
    int cell_count = 0;
    std::vector<Cell> cell_at;  // by cell number
    std::vector<OptionInfo> options;
    std::vector<int> cells;

    // The symmetries tilings are told apart by: images[g][o] is the image of
    // option o under symmetry g, 0 being the identity. Empty when no
    // symmetry other than the identity applies or none is wanted.
    std::vector<std::vector<int>> images;
    // The motion of the board behind each of images, in the same order.
    std::vector<BoardSymmetry> motions;

    // With a symmetry group G at hand, a piece with one copy is offered only
    // one placement of each G-orbit of its placements: every tiling is the
    // image of a tiling searched, and the search shrinks about |G| times.
    // A tiling with the piece at p stands for |G| / |Stab(p)| tilings (its
    // images under `cosets`, which take p to distinct places), and two of
    // them with the piece at p are images of one another only under
    // Stab(p), so that is all a distinct count needs to test. -1 when no
    // piece is so restricted.
    int restricted = -1;
    struct Orbit {
        std::vector<int> stabiliser;  // the symmetries other than the identity fixing p
        std::vector<int> cosets;      // one symmetry per image of p, the identity first
    };
    std::unordered_map<int, Orbit> orbits;  // keyed by the option placing the piece

    int cells_of(int option) const {
        const OptionInfo& i = options[option];
        return static_cast<int>(shapes[i.piece][i.shape].cells.size());
    }
    // Whether the search offers the option (see `restricted`).
    bool offered(int option) const {
        return options[option].piece != restricted || orbits.count(option) != 0;
    }
    // How many tilings a tiling with this option stands for.
    std::uint64_t weight(int option) const {
        if (options[option].piece != restricted) return 1;
        return orbits.at(option).cosets.size();
    }
    std::size_t bytes() const;
};

enum class Listed { all, stopped, too_many, too_big };

// Every placement of every shape of every piece, counted before it is stored
// so that a problem too big for `budget` bytes is refused before it takes them.
Listed list_options(const Problem& problem, const SolveOptions& opts, std::size_t budget,
                    const std::atomic<bool>& halt, Placements& placed);

// Finds the symmetries that map tilings onto tilings (see solver/symmetry.h)
// and how each permutes the options. Returns the group's order.
int add_symmetries(const Problem& problem, const std::atomic<bool>& halt, Placements& placed);

// Picks the one-copy piece whose placements fall into the fewest orbits, so
// that the search starts from as few places as it can.
void restrict_a_piece(Placements& placed);

// The tiling of the given options, or its image under symmetry g.
Solution to_solution(const Problem& problem, const Placements& placed,
                     const std::vector<int>& options, int g = 0);

std::string megabytes(std::size_t bytes);
// The reason given when memory runs short.
std::string out_of_memory(const std::string& why);

}  // namespace solver::detail
