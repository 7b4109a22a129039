#include "solver/solve.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>
#include <unordered_map>

#include "solver/exact_cover.h"
#include "solver/symmetry.h"

namespace solver {
namespace {

using detail::BoardSymmetry;
using detail::Matrix;
using detail::Search;

struct OptionInfo {
    int piece;  // index into Built::present
    int shape;  // index into Built::shapes[piece]
    int dx, dy;
    int cells;  // where its cell numbers start in Built::cells
};

// The problem as options, with what it takes to turn chosen options back into
// placements and to tell symmetric tilings apart.
struct Built {
    std::vector<int> present;  // problem.pieces index of each piece item
    std::vector<int> needs;
    std::vector<std::vector<Orientation>> shapes;
    int cell_count = 0;
    std::vector<OptionInfo> options;
    std::vector<int> cells;

    // The symmetries tilings are told apart by: images[g][o] is the image of
    // option o under symmetry g, 0 being the identity. Empty when no
    // symmetry other than the identity applies or none is wanted.
    std::vector<std::vector<int>> images;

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

    std::unique_ptr<Matrix> matrix;
    std::vector<int> option_of_row;  // matrix option number -> option number
};

enum class Listed { all, stopped, too_many };

// Every placement of every shape of every piece.
Listed list_options(const Problem& problem, const SolveOptions& opts, Built& built) {
    const Board& board = problem.board;
    std::vector<int> cell_number(static_cast<std::size_t>(board.width) * board.height, -1);
    for (int y = 0; y < board.height; ++y)
        for (int x = 0; x < board.width; ++x)
            if (board.is_open(x, y))
                cell_number[static_cast<std::size_t>(y) * board.width + x] = built.cell_count++;

    for (std::size_t p = 0; p < problem.pieces.size(); ++p)
        if (problem.pieces[p].present()) {
            built.present.push_back(static_cast<int>(p));
            built.needs.push_back(problem.pieces[p].copies);
        }

    for (std::size_t k = 0; k < built.present.size(); ++k) {
        if (opts.stop.stop_requested()) return Listed::stopped;
        built.shapes.push_back(orientations(problem.pieces[built.present[k]]));
        const auto& shapes = built.shapes.back();
        for (std::size_t s = 0; s < shapes.size(); ++s) {
            int w = 0, h = 0;
            for (const Cell& c : shapes[s].cells) {
                w = std::max(w, c.x + 1);
                h = std::max(h, c.y + 1);
            }
            for (int dy = 0; dy + h <= board.height; ++dy)
                for (int dx = 0; dx + w <= board.width; ++dx) {
                    const std::size_t start = built.cells.size();
                    for (const Cell& c : shapes[s].cells) {
                        const int n = cell_number[static_cast<std::size_t>(c.y + dy) * board.width +
                                                  c.x + dx];
                        if (n < 0) break;
                        built.cells.push_back(n);
                    }
                    if (built.cells.size() - start != shapes[s].cells.size()) {
                        built.cells.resize(start);
                        continue;
                    }
                    built.options.push_back({static_cast<int>(k), static_cast<int>(s), dx, dy,
                                             static_cast<int>(start)});
                    // Each option adds a node per cell, one for its piece and a spacer.
                    if (built.cells.size() + 2 * built.options.size() > opts.max_matrix_nodes)
                        return Listed::too_many;
                }
        }
    }
    return Listed::all;
}

// Finds the symmetries that map tilings onto tilings (see solver/symmetry.h)
// and how each permutes the options. Returns the group's order.
int add_symmetries(const Problem& problem, Built& built) {
    const Board& board = problem.board;
    std::vector<BoardSymmetry> usable;
    for (const BoardSymmetry& s : detail::board_symmetries(board)) {
        bool ok = true;
        for (const auto& shapes : built.shapes) ok = ok && detail::closed_under(s.motion, shapes);
        if (ok) usable.push_back(s);
    }
    if (usable.size() < 2) return 1;

    auto key = [&](int piece, int shape, int dx, int dy) {
        return ((static_cast<std::uint64_t>(piece) * 8 + shape) * board.height + dy) * board.width + dx;
    };
    std::unordered_map<std::uint64_t, int> number;
    number.reserve(built.options.size());
    for (std::size_t o = 0; o < built.options.size(); ++o) {
        const OptionInfo& i = built.options[o];
        number.emplace(key(i.piece, i.shape, i.dx, i.dy), static_cast<int>(o));
    }

    std::vector<Cell> image;
    for (const BoardSymmetry& g : usable) {
        std::vector<int> to(built.options.size());
        for (std::size_t o = 0; o < built.options.size(); ++o) {
            const OptionInfo& i = built.options[o];
            image.clear();
            for (const Cell& c : built.shapes[i.piece][i.shape].cells)
                image.push_back(g.apply({c.x + i.dx, c.y + i.dy}));
            int min_x = image.front().x, min_y = image.front().y;
            for (const Cell& c : image) {
                min_x = std::min(min_x, c.x);
                min_y = std::min(min_y, c.y);
            }
            image = normalised(std::move(image));
            const auto& shapes = built.shapes[i.piece];
            const auto shape = std::find_if(shapes.begin(), shapes.end(),
                                            [&](const Orientation& s) { return s.cells == image; });
            // Both exist: the piece's shapes are closed under the motion and
            // the image covers open cells only.
            to[o] = number.at(key(i.piece, static_cast<int>(shape - shapes.begin()), min_x, min_y));
        }
        built.images.push_back(std::move(to));
    }
    return static_cast<int>(usable.size());
}

// Picks the one-copy piece whose placements fall into the fewest orbits, so
// that the search starts from as few places as it can.
void restrict_a_piece(Built& built) {
    const int group = static_cast<int>(built.images.size());
    std::size_t fewest = SIZE_MAX;
    // Options come grouped by piece, in piece order: piece k's are
    // first[k] .. first[k + 1] - 1.
    std::vector<int> first(built.present.size() + 1, 0);
    for (const OptionInfo& i : built.options) ++first[i.piece + 1];
    std::partial_sum(first.begin(), first.end(), first.begin());

    for (std::size_t k = 0; k < built.present.size(); ++k) {
        if (built.needs[k] != 1) continue;
        std::size_t orbits = 0;
        for (int o = first[k]; o < first[k + 1]; ++o) {
            bool least = true;
            for (int g = 1; g < group && least; ++g) least = built.images[g][o] >= o;
            orbits += least;
        }
        if (orbits > 0 && orbits < fewest) {
            fewest = orbits;
            built.restricted = static_cast<int>(k);
        }
    }
    if (built.restricted < 0) return;

    const int k = built.restricted;
    for (int o = first[k]; o < first[k + 1]; ++o) {
        bool least = true;
        for (int g = 1; g < group && least; ++g) least = built.images[g][o] >= o;
        if (!least) continue;
        Built::Orbit orbit;
        std::vector<int> seen;
        for (int g = 0; g < group; ++g) {
            const int image = built.images[g][o];
            if (g > 0 && image == o) orbit.stabiliser.push_back(g);
            if (std::find(seen.begin(), seen.end(), image) == seen.end()) {
                seen.push_back(image);
                orbit.cosets.push_back(g);
            }
        }
        built.orbits.emplace(o, std::move(orbit));
    }
}

void make_matrix(Built& built) {
    built.matrix = std::make_unique<Matrix>(built.cell_count, built.needs);
    std::vector<int> covered;
    for (std::size_t o = 0; o < built.options.size(); ++o) {
        const OptionInfo& i = built.options[o];
        if (i.piece == built.restricted && !built.orbits.count(static_cast<int>(o))) continue;
        const std::size_t n = built.shapes[i.piece][i.shape].cells.size();
        covered.assign(built.cells.begin() + i.cells, built.cells.begin() + i.cells + n);
        built.matrix->add_option(covered, i.piece);
        built.option_of_row.push_back(static_cast<int>(o));
    }
}

// State the workers share; the mutex serialises the caller's callbacks and
// the kept solutions.
struct Shared {
    Shared(const Problem& p, const SolveOptions& o, const Built& b)
        : problem(p),
          options(o),
          built(b),
          build_solutions(o.keep_solutions || o.on_solution),
          interval(std::max<std::uint64_t>(o.progress_interval, 1)),
          next_report(interval) {}

    const Problem& problem;
    const SolveOptions& options;
    const Built& built;
    const bool build_solutions;
    const std::uint64_t interval;

    std::mutex mutex;
    std::atomic<std::uint64_t> count{0};
    std::atomic<std::uint64_t> polled{0};
    std::atomic<std::uint64_t> next_report;
    std::atomic<bool> halt{false};
    std::atomic<bool> limit_reached{false};
    std::atomic<bool> cancelled{false};
    std::vector<Solution> kept;
};

class Counter final : public detail::Sink {
public:
    explicit Counter(Shared& shared) : s_(shared) {
        for (std::size_t g = 1; g < s_.built.images.size(); ++g)
            whole_group_.push_back(static_cast<int>(g));
    }

    bool solution(const std::vector<int>& rows) override {
        if (s_.halt.load(std::memory_order_relaxed)) return false;
        const Built& b = s_.built;
        ids_.clear();
        for (int r : rows) ids_.push_back(b.option_of_row[r]);

        const std::vector<int>* images = &identity_;
        if (b.restricted >= 0) {
            const auto at = std::find_if(ids_.begin(), ids_.end(), [&](int o) {
                return b.options[o].piece == b.restricted;
            });
            const Built::Orbit& orbit = b.orbits.at(*at);
            if (s_.options.distinct) {
                if (!canonical(orbit.stabiliser)) return true;
            } else {
                images = &orbit.cosets;
            }
        } else if (s_.options.distinct && !canonical(whole_group_)) {
            return true;
        }

        const std::uint64_t weight = images->size();
        if (!s_.build_solutions) return !reached(s_.count.fetch_add(weight) + weight);
        std::vector<Solution> solutions;
        for (int g : *images) solutions.push_back(to_solution(g));
        std::lock_guard lock(s_.mutex);
        for (Solution& solution : solutions) {
            const std::uint64_t count = s_.count.fetch_add(1) + 1;
            if (s_.options.on_solution) s_.options.on_solution(solution);
            if (s_.options.keep_solutions) s_.kept.push_back(std::move(solution));
            if (reached(count)) return false;
        }
        return true;
    }

    bool poll(std::uint64_t nodes) override {
        const std::uint64_t total = s_.polled.fetch_add(nodes) + nodes;
        if (s_.options.on_progress) {
            std::uint64_t due = s_.next_report.load();
            if (total >= due && s_.next_report.compare_exchange_strong(due, total + s_.interval)) {
                std::lock_guard lock(s_.mutex);
                s_.options.on_progress({s_.count.load(), total});
            }
        }
        if (s_.options.stop.stop_requested()) {
            s_.cancelled = true;
            s_.halt = true;
        }
        return !s_.halt.load(std::memory_order_relaxed);
    }

private:
    bool reached(std::uint64_t count) {
        if (s_.options.max_solutions == 0 || count < s_.options.max_solutions) return false;
        s_.limit_reached = true;
        s_.halt = true;
        return true;
    }

    // Whether the tiling is the least, as a sorted list of option numbers, of
    // its images under `symmetries`. Over a group, exactly one tiling of each
    // orbit passes.
    bool canonical(const std::vector<int>& symmetries) {
        sorted_.assign(ids_.begin(), ids_.end());
        std::sort(sorted_.begin(), sorted_.end());
        for (int g : symmetries) {
            const std::vector<int>& to = s_.built.images[g];
            image_.clear();
            for (int o : sorted_) image_.push_back(to[o]);
            std::sort(image_.begin(), image_.end());
            if (image_ < sorted_) return false;
        }
        return true;
    }

    // The tiling of ids_, or its image under symmetry g.
    Solution to_solution(int g) const {
        const Built& b = s_.built;
        std::vector<std::pair<int, Placement>> placed;
        placed.reserve(ids_.size());
        for (int o : ids_) {
            const OptionInfo& i = b.options[b.images.empty() ? o : b.images[g][o]];
            const Orientation& shape = b.shapes[i.piece][i.shape];
            Placement p;
            p.piece = s_.problem.pieces[b.present[i.piece]].id;
            p.orientation = shape.transform;
            p.cells.reserve(shape.cells.size());
            for (const Cell& c : shape.cells) p.cells.push_back({c.x + i.dx, c.y + i.dy});
            placed.emplace_back(i.piece, std::move(p));
        }
        std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : a.second.cells < b.second.cells;
        });
        Solution solution;
        solution.placements.reserve(placed.size());
        for (auto& [piece, p] : placed) solution.placements.push_back(std::move(p));
        return solution;
    }

    Shared& s_;
    const std::vector<int> identity_{0};
    std::vector<int> whole_group_;
    std::vector<int> ids_, sorted_, image_;
};

// Keeps the solutions found above the split depth for later, so that a split
// pass that turns out too shallow can be thrown away and redone.
class Collector final : public detail::Sink {
public:
    explicit Collector(Counter& counter) : counter_(counter) {}
    bool solution(const std::vector<int>& options) override {
        found.push_back(options);
        return true;
    }
    bool poll(std::uint64_t nodes) override { return counter_.poll(nodes); }
    std::vector<std::vector<int>> found;

private:
    Counter& counter_;
};

// Splits the search into subtrees at the shallowest depth that gives every
// thread dozens of them, so that uneven subtrees still balance out; each
// worker searches its share on a private copy of the matrix. The subtrees are
// disjoint and cover the whole tree, so the count does not depend on the
// number of threads, only the order in which solutions come.
std::uint64_t search_threaded(const Matrix& matrix, Shared& shared, unsigned threads) {
    Counter counter(shared);
    Search splitter(matrix);
    Collector collector(counter);
    std::vector<std::vector<int>> paths;
    const std::size_t wanted = 64 * static_cast<std::size_t>(threads);
    for (int depth = 1; depth <= 32; ++depth) {
        paths.clear();
        collector.found.clear();
        if (splitter.split(depth, paths, collector) == Search::End::stopped)
            return splitter.nodes();
        if (paths.empty() || paths.size() >= wanted) break;
    }
    for (const auto& options : collector.found)
        if (!counter.solution(options)) return splitter.nodes();

    std::atomic<std::size_t> next{0};
    std::atomic<std::uint64_t> nodes{splitter.nodes()};
    auto work = [&] {
        Search search(matrix);
        Counter sink(shared);
        while (!shared.halt.load(std::memory_order_relaxed)) {
            const std::size_t i = next.fetch_add(1);
            if (i >= paths.size() || search.run_from(paths[i], sink) == Search::End::stopped) break;
        }
        nodes += search.nodes();
    };
    std::vector<std::thread> workers;
    const unsigned n = static_cast<unsigned>(std::min<std::size_t>(threads, paths.size()));
    for (unsigned t = 1; t < n; ++t) workers.emplace_back(work);
    if (n > 0) work();
    for (auto& w : workers) w.join();
    return nodes.load();
}

}  // namespace

SolveResult solve(const Problem& problem, const SolveOptions& options) {
    SolveResult result;
    result.error = problem_error(problem);
    if (!result.error.empty()) return result;

    Built built;
    switch (list_options(problem, options, built)) {
        case Listed::all: break;
        case Listed::stopped: result.status = Status::cancelled; return result;
        case Listed::too_many:
            result.error = "The pieces have too many placements on this board to search.";
            return result;
    }
    // A search for a limited number of solutions searches plainly, so that
    // the first solutions are the same ones with or without symmetries.
    const bool everything = options.max_solutions == 0;
    if (options.distinct || everything) {
        const int group = add_symmetries(problem, built);
        if (options.distinct) result.symmetries = group;
        if (everything && group > 1) restrict_a_piece(built);
    }
    if (options.stop.stop_requested()) {
        result.status = Status::cancelled;
        return result;
    }
    make_matrix(built);

    Shared shared(problem, options, built);
    unsigned threads = options.threads == 0 ? std::thread::hardware_concurrency() : options.threads;
    if (!everything || threads == 0) threads = 1;

    if (threads == 1) {
        Search search(std::move(*built.matrix));
        Counter counter(shared);
        search.run(counter);
        result.nodes = search.nodes();
    } else {
        result.nodes = search_threaded(*built.matrix, shared, threads);
    }

    result.count = shared.count.load();
    result.solutions = std::move(shared.kept);
    result.status = shared.limit_reached ? Status::limit_reached
                    : shared.cancelled   ? Status::cancelled
                                         : Status::complete;
    return result;
}

}  // namespace solver
