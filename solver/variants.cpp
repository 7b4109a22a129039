#include "solver/variants.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <memory>
#include <mutex>
#include <thread>

#include "model/piece_names.h"
#include "solver/bitboard.h"
#include "solver/first_cell.h"
#include "solver/placements.h"
#include "solver/solve.h"
#include "solver/symmetry.h"
#include "solver/why_not.h"

namespace solver {
namespace {

const char* const family_forms_text = "holes:K, without:K, place:LETTER, givens:K or givens";

// Coordinates are written from 1 and each cell brings its own leading space: cells (0,2) and (1,2)
// give " 1,3 2,3".
std::string cells_text(const std::vector<Cell>& cells) {
    std::string text;
    for (const Cell& c : cells) {
        text += ' ';
        text += std::to_string(c.x + 1);
        text += ',';
        text += std::to_string(c.y + 1);
    }
    return text;
}

// n choose k, or most_variants + 1 where it is larger.
std::uint64_t choices(std::uint64_t n, std::uint64_t k) {
    std::uint64_t c = 1;
    for (std::uint64_t i = 1; i <= k; ++i) {
        c = c * (n - k + i) / i;  // exact: c is n-k+i-1 choose i-1 before
        if (c > most_variants) return most_variants + 1;
    }
    return c;
}

std::string family_name(const Family& family) {
    switch (family.kind) {
        case Family::Kind::holes: return "holes:" + std::to_string(family.k);
        case Family::Kind::without: return "without:" + std::to_string(family.k);
        case Family::Kind::givens: return "givens:" + std::to_string(family.k);
        case Family::Kind::place: break;
    }
    return std::string("place:") + family.letter;
}

// The next set of k of the numbers 0..n-1, ascending, after `set` in
// increasing order; false after the last.
bool next_subset(std::vector<int>& set, int n) {
    const int k = static_cast<int>(set.size());
    int i = k - 1;
    while (i >= 0 && set[i] == n - k + i) --i;
    if (i < 0) return false;
    ++set[i];
    for (int j = i + 1; j < k; ++j) set[j] = set[j - 1] + 1;
    return true;
}

// A list of `count` variants of `each` cells or letters, unless it is too long.
void refuse_if_too_many(const Family& family, std::uint64_t count, std::uint64_t each) {
    if (count <= most_variants && count * each <= most_listed) return;
    throw FamilyError(family_name(family) + " gives too many variants of this puzzle to list (at most " +
                      std::to_string(most_variants) + ")");
}

// Called at each variant a listing walks past: a walk of millions of sets
// takes seconds, and a stop should not wait for it.
void stop_point(const std::stop_token& stop, std::uint64_t& walked) {
    if (++walked % 4096 == 0 && stop.stop_requested()) throw FamilyError("the listing was stopped");
}

// The open cells in (x, y) order.
std::vector<Cell> open_cells(const Board& board) {
    // With x in the outer loop the list comes out sorted, which the binary search in
    // tiling_symmetries needs, and comparing two cell numbers is the same as comparing their
    // cells.
    std::vector<Cell> cells;
    for (int x = 0; x < board.width; ++x)
        for (int y = 0; y < board.height; ++y)
            if (board.is_open(x, y)) cells.push_back({x, y});
    return cells;
}

// The board symmetries other than the identity that carry tilings onto
// tilings, as permutations of the open cells' numbers.
std::vector<std::vector<int>> tiling_symmetries(const Problem& problem,
                                                const std::vector<Cell>& open) {
    std::vector<std::vector<Orientation>> shapes;
    for (const Piece& piece : problem.pieces)
        if (piece.present()) shapes.push_back(orientations(piece));
    std::vector<std::vector<int>> result;
    const std::vector<detail::BoardSymmetry> all = detail::board_symmetries(problem.board);
    // Entry 0 is the identity, which would map each set onto itself and decide nothing.
    for (std::size_t g = 1; g < all.size(); ++g) {
        // One present piece whose shapes are not closed under the motion rules the symmetry out,
        // since the image of a tiling might then need a shape that piece may not take.
        if (!std::all_of(shapes.begin(), shapes.end(),
                         [&](const auto& s) { return detail::closed_under(all[g].motion, s); }))
            continue;
        std::vector<int> to;
        for (const Cell& c : open) {
            const Cell image = all[g].apply(c);
            // The image of an open cell is open, so the search lands on an exact match. On a full
            // 2 by 2 board the cells are numbered (0,0), (0,1), (1,0), (1,1), and the left-right
            // mirror becomes {2, 3, 0, 1}.
            to.push_back(static_cast<int>(std::lower_bound(open.begin(), open.end(), image) - open.begin()));
        }
        result.push_back(std::move(to));
    }
    return result;
}

// Whether a set of open cells' numbers, ascending, is the least of its
// images; `image` is room for one.
bool least_image(const std::vector<int>& set, const std::vector<std::vector<int>>& symmetries,
                 std::vector<int>& image) {
    return std::none_of(symmetries.begin(), symmetries.end(), [&](const auto& to) {
        for (std::size_t i = 0; i < set.size(); ++i) image[i] = to[set[i]];
        std::sort(image.begin(), image.end());
        return image < set;
    });
}

// How many sets the set's images are, itself among them.
std::uint64_t images_of(const std::vector<int>& set, const std::vector<std::vector<int>>& symmetries) {
    std::vector<std::vector<int>> images{set};
    for (const auto& to : symmetries) {
        std::vector<int> image;
        for (int i : set) image.push_back(to[i]);
        std::sort(image.begin(), image.end());
        images.push_back(std::move(image));
    }
    std::sort(images.begin(), images.end());
    return static_cast<std::uint64_t>(std::unique(images.begin(), images.end()) - images.begin());
}

std::vector<Variant> hole_sets(const Problem& problem, const Family& family, const std::stop_token& stop) {
    const std::vector<Cell> open = open_cells(problem.board);
    const int n = static_cast<int>(open.size()), k = family.k;
    if (k > n)
        throw FamilyError("holes:" + std::to_string(k) + " needs " + std::to_string(k) +
                          " open cells; the board has " + std::to_string(n));
    refuse_if_too_many(family, choices(n, k), static_cast<std::uint64_t>(k));
    const std::vector<std::vector<int>> symmetries = tiling_symmetries(problem, open);

    std::vector<Variant> variants;
    std::vector<int> set(k), image(k);
    for (int i = 0; i < k; ++i) set[i] = i;
    std::uint64_t walked = 0;
    while (true) {
        stop_point(stop, walked);
        // Of each class only its least set, which the walk meets first, is kept.
        if (least_image(set, symmetries, image)) {
            Variant v;
            for (int i : set) v.holes.push_back(open[i]);
            variants.push_back(std::move(v));
        }
        if (!next_subset(set, n)) break;
    }
    return variants;
}

std::vector<Variant> left_out_copies(const Problem& problem, const Family& family,
                                     const std::stop_token& stop) {
    std::vector<const Piece*> rows;
    long long copies = 0;
    for (const Piece& piece : problem.pieces)
        if (piece.present()) {
            rows.push_back(&piece);
            copies += piece.copies;
        }
    std::sort(rows.begin(), rows.end(), [](const Piece* a, const Piece* b) { return a->id < b->id; });
    const int k = family.k;
    if (k > copies)
        throw FamilyError("without:" + std::to_string(k) + " leaves out more than the " +
                          std::to_string(copies) + " piece copies there are");

    // The choices counted up to most_variants + 1, a row at a time: a row of
    // c copies leaves out 0 to c of them, so the ways to leave out m copies
    // are the sum of a window of the ways before it, which slides along m.
    const std::uint64_t too_many = most_variants + 1;
    std::vector<std::uint64_t> ways(k + 1, 0), next(k + 1);
    ways[0] = 1;
    for (const Piece* row : rows) {
        std::uint64_t window = 0;  // of the entries below too_many
        int saturated = 0;         // entries at too_many
        for (int m = 0; m <= k; ++m) {
            if (ways[m] == too_many) ++saturated;
            else window += ways[m];
            if (m - row->copies - 1 >= 0) {
                const std::uint64_t out = ways[m - row->copies - 1];
                if (out == too_many) --saturated;
                else window -= out;
            }
            next[m] = saturated > 0 ? too_many : std::min(window, too_many);
        }
        ways.swap(next);
    }
    refuse_if_too_many(family, ways[k], static_cast<std::uint64_t>(k));

    // What the rows from r on can still leave out, so that every branch of
    // the walk ends in a choice.
    std::vector<long long> after(rows.size() + 1, 0);
    for (std::size_t r = rows.size(); r-- > 0;) after[r] = after[r + 1] + rows[r]->copies;
    // More copies of an earlier row first, so the letters come in increasing order.
    std::vector<Variant> variants;
    std::vector<int> chosen;
    std::uint64_t walked = 0;
    auto choose = [&](auto&& self, std::size_t r, int left) -> void {
        if (left == 0) {
            stop_point(stop, walked);
            Variant v;
            v.left_out = chosen;
            variants.push_back(std::move(v));
            return;
        }
        for (int t = std::min(left, rows[r]->copies); t >= 0 && after[r + 1] >= left - t; --t) {
            chosen.insert(chosen.end(), t, rows[r]->id);
            self(self, r + 1, left - t);
            chosen.resize(chosen.size() - t);
        }
    };
    choose(choose, 0, k);
    return variants;
}

std::vector<Variant> placements_of(const Problem& problem, const Family& family) {
    const auto piece = std::find_if(problem.pieces.begin(), problem.pieces.end(), [&](const Piece& p) {
        return p.present() && piece_letter(p.id) == family.letter;
    });
    if (piece == problem.pieces.end())
        throw FamilyError(std::string("no piece of the puzzle has the letter ") + family.letter);
    const Board& board = problem.board;
    const std::vector<Orientation> shapes = orientations(*piece);
    // Calls fits(shape, dx, dy) for every placement on open cells.
    auto each_placement = [&](auto&& fits) {
        for (const Orientation& shape : shapes)
            for (int dx = 0; dx < board.width; ++dx)
                for (int dy = 0; dy < board.height; ++dy)
                    if (std::all_of(shape.cells.begin(), shape.cells.end(),
                                    [&](const Cell& c) { return board.is_open(c.x + dx, c.y + dy); }))
                        fits(shape, dx, dy);
    };
    std::uint64_t count = 0;
    each_placement([&](const Orientation&, int, int) { ++count; });
    refuse_if_too_many(family, count, shapes.empty() ? 0 : shapes.front().cells.size());

    // Placements as sets of open cells' numbers, which the symmetries permute.
    const std::vector<Cell> open = open_cells(board);
    std::vector<std::vector<int>> sets;
    each_placement([&](const Orientation& shape, int dx, int dy) {
        std::vector<int> set;
        for (const Cell& c : shape.cells)
            set.push_back(static_cast<int>(
                std::lower_bound(open.begin(), open.end(), Cell{c.x + dx, c.y + dy}) - open.begin()));
        std::sort(set.begin(), set.end());
        sets.push_back(std::move(set));
    });
    std::sort(sets.begin(), sets.end());
    const std::vector<std::vector<int>> symmetries = tiling_symmetries(problem, open);
    std::vector<Variant> variants;
    std::vector<int> image(shapes.empty() ? 0 : shapes.front().cells.size());
    for (const std::vector<int>& set : sets) {
        if (!least_image(set, symmetries, image)) continue;
        Variant v;
        for (int i : set) v.holes.push_back(open[i]);
        v.left_out = {piece->id};
        v.stands_for = images_of(set, symmetries);
        variants.push_back(std::move(v));
    }
    return variants;
}

// The puzzle's placements and tables, built once for every variant: most
// of a variant's own search would go into building them again.
// Stops the walk at the cap, or when the sweep is stopped.
class CappedCount final : public detail::Sink {
public:
    CappedCount(std::uint64_t at_most, const std::stop_token& stop) : at_most_(at_most), stop_(stop) {}
    bool solution(const std::vector<int>&) override { return ++found < at_most_ || at_most_ == 0; }
    bool poll(std::uint64_t) override { return !stop_.stop_requested(); }
    bool capped() const { return at_most_ != 0 && found >= at_most_; }
    std::uint64_t found = 0;

private:
    std::uint64_t at_most_;
    const std::stop_token& stop_;
};

struct SharedTables {
    Problem problem;  // the puzzle, its pieces in the order the walks try them
    detail::Placements placed;
    std::unique_ptr<detail::VariantTree> tree;
    // The puzzle's open cells and the symmetries that carry its tilings onto
    // tilings: a variant and its image under one of them have as many.
    std::vector<Cell> open;
    std::vector<std::vector<int>> symmetries;
    std::size_t bytes() const { return placed.bytes() + tree->bytes(); }

    // The image of the variant's holes that the walk searches fastest: the
    // one whose last hole it comes to first, then the one before. A hole the
    // walk comes to late fails it only at the end of many routes; measured
    // on the four-hole sweep of 8 x 8, this image takes a quarter fewer
    // steps than the variant as listed.
    std::vector<Cell> fastest_holes(const std::vector<Cell>& holes) const;

    // Walks the variant, whose board no symmetry maps onto itself, until
    // the sink stops it; the nodes it took, and whether it ran to its end.
    std::pair<std::uint64_t, bool> walk(const Variant& variant, CappedCount& sink,
                                        const std::atomic<bool>& halt) const;
};

std::vector<Cell> SharedTables::fastest_holes(const std::vector<Cell>& holes) const {
    const Board& board = problem.board;
    std::vector<int> numbers;
    for (const Cell& c : holes)
        numbers.push_back(static_cast<int>(std::lower_bound(open.begin(), open.end(), c) - open.begin()));
    // The holes' places in fill order, the last first.
    auto places = [&](const std::vector<int>* to) {
        std::vector<int> at;
        for (int i : numbers) at.push_back(detail::fill_order(board, open[to ? (*to)[i] : i]));
        std::sort(at.rbegin(), at.rend());
        return at;
    };
    const std::vector<int>* best = nullptr;
    std::vector<int> best_places = places(nullptr);
    for (const std::vector<int>& to : symmetries)
        if (std::vector<int> at = places(&to); at < best_places) {
            best_places = std::move(at);
            best = &to;
        }
    if (!best) return holes;
    std::vector<Cell> image;
    for (int i : numbers) image.push_back(open[(*best)[i]]);
    return image;
}

// Null where the board does not fit the tables, or they do not fit `budget`.
std::unique_ptr<SharedTables> shared_tables(const Problem& problem, std::size_t budget,
                                            const std::atomic<bool>& halt) {
    if (!detail::fits_bitboard(problem)) return nullptr;
    auto shared = std::make_unique<SharedTables>();
    shared->problem = problem;
    if (detail::list_options(problem, SolveOptions{}, budget, halt, shared->placed) != detail::Listed::all)
        return nullptr;
    shared->tree = detail::bitboard_variant_tree(problem, shared->placed, halt);
    if (!shared->tree || halt || shared->bytes() > budget) return nullptr;
    shared->open = open_cells(problem.board);
    shared->symmetries = tiling_symmetries(problem, shared->open);
    return shared;
}

std::pair<std::uint64_t, bool> SharedTables::walk(const Variant& variant, CappedCount& sink,
                                                 const std::atomic<bool>& halt) const {
    std::vector<int> copies = placed.needs;
    for (int id : variant.left_out)
        for (std::size_t k = 0; k < placed.present.size(); ++k)
            if (problem.pieces[placed.present[k]].id == id && copies[k] > 0) {
                --copies[k];
                break;
            }
    const auto walker = tree->variant_walker(halt, fastest_holes(variant.holes), copies);
    const bool ended = walker->run({}, false, sink) == detail::Walker::End::exhausted || sink.capped();
    return {walker->nodes(), ended};
}

// Whether a variant whose areas agree can be counted by a walk on the
// shared tables.
bool walks_on_shared(const Problem& variant_problem) {
    return detail::board_symmetries(variant_problem.board).size() == 1;
}

// Sweeps of at least this many variants try the pieces in two orders on a
// sample of them first, spread over the sweep and walked on every thread,
// and sweep in the order that took fewer steps.
constexpr std::size_t sampled_sweep = 2048, most_sampled = 256;

// The shared tables with the pieces in the puzzle's order or the reverse:
// at each cell the walk tries the pieces in their order, and which order
// finds tilings sooner depends on the pieces (on the four-hole sweep of
// 8 x 8, measured, one order of the twelve took a third of the steps of
// another), never on the counts, which are the same either way.
std::unique_ptr<SharedTables> faster_tables(const Problem& problem, const std::vector<Variant>& variants,
                                            const SweepOptions& options, unsigned threads,
                                            const std::atomic<bool>& halt) {
    const std::size_t budget = options.memory_budget;
    std::unique_ptr<SharedTables> given = shared_tables(problem, budget, halt);
    if (!given || variants.size() < sampled_sweep) return given;
    Problem reversed = problem;
    std::reverse(reversed.pieces.begin(), reversed.pieces.end());
    std::unique_ptr<SharedTables> other = shared_tables(reversed, budget - given->bytes(), halt);
    if (!other) return given;
    const SharedTables* const tables[2] = {given.get(), other.get()};
    const std::size_t step = variants.size() / most_sampled;
    std::atomic<std::uint64_t> steps[2] = {0, 0};
    std::atomic<std::size_t> next{0};
    std::atomic<bool> ended{true};
    auto work = [&] {
        for (std::size_t job; (job = next++) < 2 * most_sampled && ended;) {
            const Variant& variant = variants[job / 2 * step];
            const Problem each = variant_problem(problem, variant);
            if (!problem_error(each).empty() || !walks_on_shared(each)) continue;
            CappedCount sink(options.at_most, options.stop);
            const auto [nodes, to_the_end] = tables[job % 2]->walk(variant, sink, halt);
            steps[job % 2] += nodes;
            if (!to_the_end) ended = false;
        }
    };
    {
        std::vector<std::jthread> workers;
        for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work);
        work();
    }
    return ended && steps[1] < steps[0] ? std::move(other) : std::move(given);
}

// Counts the variant by a walk on the shared tables, where that count is the
// one its own search would give: on a board that no symmetry maps onto
// itself, every tiling is a class of its own. False where it is not.
bool count_on_shared(const Problem& problem, const Variant& variant, const SharedTables& shared,
                     const SweepOptions& options, const std::atomic<bool>& halt, VariantCount& count) {
    if (!walks_on_shared(problem)) return false;
    CappedCount sink(options.at_most, options.stop);
    if (!shared.walk(variant, sink, halt).second) return true;
    count.done = true;
    count.capped = sink.capped();
    count.distinct = count.all = sink.found;
    return true;
}

// Counts one variant, on the shared tables where there are any; false, with
// `error` set, for one the solver refuses.
bool count_one(const Problem& puzzle, const Variant& variant, const SharedTables* shared,
               const SweepOptions& options, std::size_t budget, const std::atomic<bool>& halt,
               VariantCount& count, std::string& error) {
    const Problem problem = variant_problem(puzzle, variant);
    // The pieces' R&R values were checked for the whole sweep, so only the
    // areas can disagree here.
    if (const std::string why = problem_error(problem); !why.empty()) {
        count.done = true;
        if (options.explain_zeros) count.reason = why;
        return true;
    }
    if (shared && count_on_shared(problem, variant, *shared, options, halt, count)) {
        if (count.done && count.distinct == 0 && options.explain_zeros)
            count.reason = why_not(problem, options.stop).reason;
        return true;
    }
    SolveOptions search;
    search.distinct = true;
    search.max_solutions = options.at_most;
    search.threads = 1;
    search.keep_solutions = false;
    search.memory_budget = budget;
    search.stop = options.stop;
    const SolveResult r = solve(problem, search);
    if (r.status == Status::invalid) {
        error = r.error;
        return false;
    }
    if (r.status == Status::cancelled) return true;
    count.done = true;
    count.capped = r.status == Status::limit_reached;
    // Capped at at_most distinct tilings, so both fit 64 bits.
    count.distinct = *r.distinct_count.to_u64();
    count.all = *r.all_count.to_u64();
    if (count.distinct == 0 && options.explain_zeros)
        count.reason = why_not(problem, options.stop).reason;
    return true;
}

}  // namespace

Family parse_family(std::string_view text) {
    const std::size_t colon = text.find(':');
    const std::string_view name = text.substr(0, colon);
    const std::string_view value = colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
    Family family;
    if (name == "place" && colon != std::string_view::npos) {
        family.kind = Family::Kind::place;
        if (value.size() != 1 || !std::isalnum(static_cast<unsigned char>(value[0])))
            throw FamilyError("place: needs one piece letter (A-Z, a-z, 0-9), not \"" +
                              std::string(value) + "\"");
        family.letter = value[0];
        return family;
    }
    if (name == "givens" && colon == std::string_view::npos) {
        family.kind = Family::Kind::givens;
        family.k = 0;
        return family;
    }
    if ((name == "holes" || name == "without" || name == "givens") && colon != std::string_view::npos) {
        family.kind = name == "holes"     ? Family::Kind::holes
                      : name == "without" ? Family::Kind::without
                                          : Family::Kind::givens;
        const auto [at, error] = std::from_chars(value.data(), value.data() + value.size(), family.k);
        if (value.empty() || error != std::errc{} || at != value.data() + value.size() || family.k < 1)
            throw FamilyError(std::string(name) + ": needs a whole number K of 1 or more, not \"" +
                              std::string(value) + "\"");
        return family;
    }
    throw FamilyError("unknown family \"" + std::string(text) + "\": the families are " + family_forms_text);
}

std::span<const FamilyForm> family_forms() {
    static constexpr FamilyForm forms[] = {
        {"holes", FamilyForm::Takes::count, "Add holes"},
        {"without", FamilyForm::Takes::count, "Leave out pieces"},
        {"place", FamilyForm::Takes::letter, "Place the current piece"},
        {"givens", FamilyForm::Takes::count, "Give pieces of a tiling"},
    };
    return forms;
}

std::vector<Variant> list_variants(const Problem& problem, const Family& family, std::stop_token stop) {
    switch (family.kind) {
        case Family::Kind::holes: return hole_sets(problem, family, stop);
        case Family::Kind::without: return left_out_copies(problem, family, stop);
        case Family::Kind::givens: return list_givens(first_tiling(problem, stop), family, stop);
        case Family::Kind::place: break;
    }
    return placements_of(problem, family);
}

std::vector<Variant> list_givens(const Solution& tiling, const Family& family, std::stop_token stop) {
    const int n = static_cast<int>(tiling.placements.size()), k = family.k;
    if (k == 0)
        throw FamilyError("givens without K is a sweep of K = 1, 2, ..., not one list");
    if (n < 2) throw FamilyError("givens need a tiling of two pieces or more; this one has " + std::to_string(n));
    if (k >= n)
        throw FamilyError("givens:" + std::to_string(k) + " gives all but " + std::to_string(n - k) +
                          " of the " + std::to_string(n) + " pieces; at most " + std::to_string(n - 1) +
                          " can be given");
    std::uint64_t cells = 0;
    for (const Placement& p : tiling.placements) cells = std::max<std::uint64_t>(cells, p.cells.size());
    refuse_if_too_many(family, choices(n, k), k * cells);
    std::vector<Variant> variants;
    std::vector<int> set(k);
    for (int i = 0; i < k; ++i) set[i] = i;
    std::uint64_t walked = 0;
    while (true) {
        stop_point(stop, walked);
        Variant v;
        for (int i : set) {
            const Placement& p = tiling.placements[i];
            v.holes.insert(v.holes.end(), p.cells.begin(), p.cells.end());
            v.left_out.push_back(p.piece);
            v.given.push_back(p.cells);
        }
        std::sort(v.holes.begin(), v.holes.end());
        variants.push_back(std::move(v));
        if (!next_subset(set, n)) break;
    }
    return variants;
}

Solution first_tiling(const Problem& problem, std::stop_token stop) {
    if (const std::string why = problem_error(problem); !why.empty()) throw FamilyError(why);
    SolveOptions search;
    search.distinct = true;
    search.max_solutions = 1;
    search.stop = stop;
    SolveResult r = solve(problem, search);
    if (r.status == Status::invalid) throw FamilyError(r.error);
    if (r.status == Status::cancelled) throw FamilyError("the search for a tiling was stopped");
    if (r.solutions.empty()) throw FamilyError("the puzzle has no tiling to lay pieces from");
    return std::move(r.solutions.front());
}

// The caller's puzzle stays unchanged. An id listed twice takes away two copies, one per turn of
// the loop, and the break keeps a single turn from reducing more than one row.
Problem variant_problem(const Problem& problem, const Variant& variant) {
    Problem p = problem;
    for (const Cell& c : variant.holes) p.board.set_hole(c.x, c.y);
    for (int id : variant.left_out)
        for (Piece& piece : p.pieces)
            if (piece.id == id && piece.copies > 0) {
                --piece.copies;
                break;
            }
    return p;
}

std::string describe(const Family& family, const Variant& variant, const PieceNames& names) {
    switch (family.kind) {
        case Family::Kind::holes: return "holes" + cells_text(variant.holes);
        case Family::Kind::without: {
            std::string text = "without";
            for (int id : variant.left_out) {
                text += ' ';
                text += names(id);
            }
            return text;
        }
        case Family::Kind::givens: {
            std::string text = "givens";
            for (std::size_t i = 0; i < variant.given.size(); ++i) {
                text += i == 0 ? " " : " ; ";
                text += names(variant.left_out.at(i));
                text += cells_text(variant.given[i]);
            }
            return text;
        }
        case Family::Kind::place: break;
    }
    std::string text = "place ";
    text += names(variant.left_out.at(0));
    return text + cells_text(variant.holes) + " (" + std::to_string(variant.stands_for) +
           (variant.stands_for == 1 ? " placement)" : " placements)");
}

// A capped count is only a lower bound, so the cap itself is shown: with at_most 100 the text is
// ">=100".
std::string count_text(std::uint64_t count, bool capped, std::uint64_t at_most) {
    return capped ? ">=" + std::to_string(at_most) : std::to_string(count);
}

SweepResult count_variants(const Problem& problem, const std::vector<Variant>& variants,
                           const SweepOptions& options) {
    SweepResult result;
    result.counts.resize(variants.size());
    for (const Piece& piece : problem.pieces)
        if (piece.present() && !valid_rr(piece.rr)) {
            result.error = problem_error(problem);
            return result;
        }
    unsigned threads = options.threads == 0 ? std::thread::hardware_concurrency() : options.threads;
    threads = static_cast<unsigned>(std::clamp<std::size_t>(variants.size(), 1, std::max(threads, 1u)));
    std::atomic<bool> halt{false};
    const std::stop_callback on_stop(options.stop, detail::Halter{&halt});
    const std::unique_ptr<SharedTables> shared = faster_tables(problem, variants, options, threads, halt);
    const std::size_t budget = (options.memory_budget - (shared ? shared->bytes() : 0)) / threads;

    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    auto work = [&] {
        while (!failed && !options.stop.stop_requested()) {
            const std::size_t i = next++;
            if (i >= variants.size()) return;
            VariantCount count;
            std::string error;
            if (!count_one(problem, variants[i], shared.get(), options, budget, halt, count, error)) {
                std::lock_guard lock(mutex);
                if (result.error.empty()) result.error = error;
                failed = true;
                return;
            }
            if (!count.done) return;
            std::lock_guard lock(mutex);
            result.counts[i] = count;
            if (options.on_variant) options.on_variant(i, result.counts[i]);
        }
    };
    {
        std::vector<std::jthread> workers;
        for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work);
        work();
    }
    result.threads_used = threads;
    result.cancelled = result.error.empty() && options.stop.stop_requested() &&
                       std::any_of(result.counts.begin(), result.counts.end(),
                                   [](const VariantCount& c) { return !c.done; });
    return result;
}

FewestGivens fewest_givens(const Problem& problem, const Solution& tiling, const SweepOptions& options) {
    FewestGivens fewest;
    fewest.family.kind = Family::Kind::givens;
    const int most = static_cast<int>(tiling.placements.size()) - 1;
    for (int k = 1;; ++k) {
        fewest.family.k = k;
        fewest.variants = list_givens(tiling, fewest.family);
        fewest.sweep = count_variants(problem, fewest.variants, options);
        fewest.found = std::any_of(fewest.sweep.counts.begin(), fewest.sweep.counts.end(),
                                   [](const VariantCount& c) { return c.done && !c.capped && c.distinct == 1; });
        if (fewest.found || k >= most || fewest.sweep.cancelled || !fewest.sweep.error.empty()) return fewest;
    }
}

std::vector<std::size_t> listing_order(const std::vector<VariantCount>& counts) {
    // Unique (1) first, then 2, 3, ..., then capped, then none.
    auto group = [](const VariantCount& c) -> std::uint64_t {
        // Tested before the count, since a capped variant also carries a number that would place
        // it among the exact ones.
        if (c.capped) return UINT64_MAX - 1;
        if (c.distinct == 0) return UINT64_MAX;
        return c.distinct;
    };
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (counts[i].done) order.push_back(i);
    // Stable, so variants with equal counts stay in list order. Finished counts of 0, 3, 1 and a
    // capped one give the order 2, 1, 3, 0.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return group(counts[a]) < group(counts[b]); });
    return order;
}

}  // namespace solver
