#include "solver/colouring.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "solver/subset_sums.h"

namespace solver {
namespace {

// Words of totals passed over before giving up: a few hundredths of a
// second, and far more than a thousand pieces on the largest board take.
constexpr std::uint64_t work_budget = 100'000'000;

// Each colour swaps with the other a cell further along x (checkerboard,
// column stripes) or y (checkerboard, row stripes), so a piece that covers
// d more white cells than black in one place covers d more black in the
// next: every difference comes with its negative.
struct Colouring {
    const char* name;
    int (*colour)(Cell);  // 0 white, 1 black; cells with x, y >= 0
};

constexpr Colouring Colourings[] = {
    {"checkerboard", [](Cell c) { return (c.x + c.y) & 1; }},
    {"column stripes", [](Cell c) { return c.x & 1; }},
    {"row stripes", [](Cell c) { return c.y & 1; }},
};

// White cells less black ones that the piece may cover, over its shapes
// and both colours of place; in increasing order.
std::vector<int> differences(const std::vector<Orientation>& shapes, const Colouring& colouring) {
    std::vector<int> d;
    for (const Orientation& shape : shapes) {
        int white_less_black = 0;
        for (const Cell& c : shape.cells) white_less_black += colouring.colour(c) == 0 ? 1 : -1;
        d.push_back(white_less_black);
        d.push_back(-white_less_black);
    }
    std::sort(d.begin(), d.end());
    d.erase(std::unique(d.begin(), d.end()), d.end());
    return d;
}

std::string more(long long n) { return std::to_string(n) + " more of one colour than of the other"; }

// What the pieces can cover, from the sizes of the differences they can
// add up to (increasing, not empty), for a board whose difference is not
// among them.
std::string covers_text(const std::vector<long long>& sizes, long long board_difference) {
    const std::string cover = "the pieces cover ";
    if (sizes.size() == 1) return sizes[0] == 0 ? cover + "equal numbers of each" : cover + more(sizes[0]);
    if (sizes.size() == 2)
        return cover + (sizes[0] == 0 ? "equal numbers of each or " : std::to_string(sizes[0]) + " or ") +
               more(sizes[1]);
    const long long step = sizes[1] - sizes[0];
    bool even = true;
    for (std::size_t k = 2; k < sizes.size(); ++k) even = even && sizes[k] - sizes[k - 1] == step;
    if (even)
        return cover + std::to_string(sizes[0]) + " to " + more(sizes.back()) + ", in steps of " +
               std::to_string(step);
    return board_difference == 0 ? std::string("the pieces never cover equal numbers of each")
                                 : "the pieces never cover " + more(board_difference);
}

struct Kind {
    std::vector<int> differences;
    long long copies = 0;
};

}  // namespace

WhyNot colouring_proof(const Problem& problem, std::stop_token stop) {
    const Board& board = problem.board;
    std::vector<std::pair<std::vector<Orientation>, long long>> pieces;
    for (const Piece& piece : problem.pieces)
        if (piece.present()) pieces.emplace_back(orientations(piece), piece.copies);
    std::uint64_t work = 0;

    for (const Colouring& colouring : Colourings) {
        long long white = 0, black = 0;
        for (int y = 0; y < board.height; ++y)
            for (int x = 0; x < board.width; ++x)
                if (board.is_open(x, y)) ++(colouring.colour({x, y}) == 0 ? white : black);

        // Each copy's difference less the smallest it may be: a total from
        // 0 to `most`, and `least` added back.
        long long least = 0, most = 0;
        std::vector<Kind> kinds;
        for (const auto& [shapes, copies] : pieces) {
            Kind kind{differences(shapes, colouring), copies};
            least += copies * kind.differences.front();
            most += copies * (kind.differences.back() - kind.differences.front());
            kinds.push_back(std::move(kind));
        }
        // Twice the pieces' area at most, which is the board's: past this
        // only on boards of a billion cells, where no proof is tried.
        if (most > 1 << 30) return {};
        SubsetSums sums(static_cast<int>(most));
        for (const Kind& kind : kinds) {
            if (stop.stop_requested()) return {};
            const int low = kind.differences.front();
            if (kind.differences.size() == 2) {
                work += sums.words() * 64;
                if (work > work_budget) return {};
                sums.add_up_to(kind.differences.back() - low, kind.copies);
                continue;
            }
            std::vector<int> steps;
            for (int d : kind.differences) steps.push_back(d - low);
            for (long long copy = 0; copy < kind.copies; ++copy) {
                work += sums.words() * steps.size();
                if (work > work_budget || stop.stop_requested()) return {};
                sums.add_one_of(steps);
            }
        }
        const long long board_difference = white - black;
        if (sums.has(board_difference - least)) continue;

        std::vector<char> reached(static_cast<std::size_t>(most) + 1, 0);
        for (long long total = 0; total <= most; ++total)
            if (sums.has(total)) reached[static_cast<std::size_t>(std::llabs(total + least))] = 1;
        std::vector<long long> sizes;
        for (std::size_t size = 0; size < reached.size(); ++size)
            if (reached[size]) sizes.push_back(static_cast<long long>(size));

        WhyNot why;
        why.reason = std::string(colouring.name) + ": the open cells are " + std::to_string(white) +
                     " white and " + std::to_string(black) + " black; " +
                     covers_text(sizes, std::llabs(board_difference));
        const int shown = black > white ? 1 : 0;
        // In the order of the grid walk: x outer, y inner.
        for (int x = 0; x < board.width; ++x)
            for (int y = 0; y < board.height; ++y)
                if (board.is_open(x, y) && colouring.colour({x, y}) == shown) why.cells.push_back({x, y});
        return why;
    }
    return {};
}

}  // namespace solver
