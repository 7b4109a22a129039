#include "solver/variants.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <mutex>
#include <thread>

#include "model/piece_names.h"
#include "solver/solve.h"
#include "solver/symmetry.h"
#include "solver/why_not.h"

namespace solver {
namespace {

const char* const Family_Forms = "holes:K, without:K or place:LETTER";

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

// n choose k, or Most_Variants + 1 where it is larger.
std::uint64_t choices(std::uint64_t n, std::uint64_t k) {
    std::uint64_t c = 1;
    for (std::uint64_t i = 1; i <= k; ++i) {
        c = c * (n - k + i) / i;  // exact: c is n-k+i-1 choose i-1 before
        if (c > Most_Variants) return Most_Variants + 1;
    }
    return c;
}

// A list of `count` variants of `each` cells or letters, unless it is too long.
void refuse_if_too_many(const Family& family, std::uint64_t count, std::uint64_t each) {
    if (count <= Most_Variants && count * each <= Most_Listed) return;
    std::string name = family.kind == Family::Kind::holes     ? "holes:" + std::to_string(family.k)
                       : family.kind == Family::Kind::without ? "without:" + std::to_string(family.k)
                                                              : std::string("place:") + family.letter;
    throw FamilyError(name + " gives too many variants of this puzzle to list (at most " +
                      std::to_string(Most_Variants) + ")");
}

// The open cells in (x, y) order.
std::vector<Cell> open_cells(const Board& board) {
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
    for (std::size_t g = 1; g < all.size(); ++g) {
        if (!std::all_of(shapes.begin(), shapes.end(),
                         [&](const auto& s) { return detail::closed_under(all[g].motion, s); }))
            continue;
        std::vector<int> to;
        for (const Cell& c : open) {
            const Cell image = all[g].apply(c);
            to.push_back(static_cast<int>(std::lower_bound(open.begin(), open.end(), image) - open.begin()));
        }
        result.push_back(std::move(to));
    }
    return result;
}

std::vector<Variant> hole_sets(const Problem& problem, const Family& family) {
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
    while (true) {
        // Of each class only its least set, which the walk meets first, is kept.
        const bool least = std::none_of(symmetries.begin(), symmetries.end(), [&](const auto& to) {
            for (int i = 0; i < k; ++i) image[i] = to[set[i]];
            std::sort(image.begin(), image.end());
            return image < set;
        });
        if (least) {
            Variant v;
            for (int i : set) v.holes.push_back(open[i]);
            variants.push_back(std::move(v));
        }
        int i = k - 1;
        while (i >= 0 && set[i] == n - k + i) --i;
        if (i < 0) break;
        ++set[i];
        for (int j = i + 1; j < k; ++j) set[j] = set[j - 1] + 1;
    }
    return variants;
}

std::vector<Variant> left_out_copies(const Problem& problem, const Family& family) {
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

    // The choices counted up to Most_Variants + 1, a row at a time: a row of
    // c copies leaves out 0 to c of them, so the ways to leave out m copies
    // are the sum of a window of the ways before it, which slides along m.
    const std::uint64_t too_many = Most_Variants + 1;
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
    auto choose = [&](auto&& self, std::size_t r, int left) -> void {
        if (left == 0) {
            variants.push_back(Variant{{}, chosen});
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
    std::vector<Variant> variants;
    each_placement([&](const Orientation& shape, int dx, int dy) {
        Variant v;
        for (const Cell& c : shape.cells) v.holes.push_back({c.x + dx, c.y + dy});
        std::sort(v.holes.begin(), v.holes.end());
        v.left_out = {piece->id};
        variants.push_back(std::move(v));
    });
    std::sort(variants.begin(), variants.end(),
              [](const Variant& a, const Variant& b) { return a.holes < b.holes; });
    return variants;
}

// Counts one variant; false, with `error` set, for one the solver refuses.
bool count_one(const Problem& problem, const SweepOptions& options, std::size_t budget,
               VariantCount& count, std::string& error) {
    // The pieces' R&R values were checked for the whole sweep, so only the
    // areas can disagree here.
    if (const std::string why = problem_error(problem); !why.empty()) {
        count.done = true;
        if (options.explain_zeros) count.reason = why;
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
    if ((name == "holes" || name == "without") && colon != std::string_view::npos) {
        family.kind = name == "holes" ? Family::Kind::holes : Family::Kind::without;
        const auto [at, error] = std::from_chars(value.data(), value.data() + value.size(), family.k);
        if (value.empty() || error != std::errc{} || at != value.data() + value.size() || family.k < 1)
            throw FamilyError(std::string(name) + ": needs a whole number K of 1 or more, not \"" +
                              std::string(value) + "\"");
        return family;
    }
    throw FamilyError("unknown family \"" + std::string(text) + "\": the families are " + Family_Forms);
}

std::vector<Variant> list_variants(const Problem& problem, const Family& family) {
    switch (family.kind) {
        case Family::Kind::holes: return hole_sets(problem, family);
        case Family::Kind::without: return left_out_copies(problem, family);
        case Family::Kind::place: break;
    }
    return placements_of(problem, family);
}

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
        case Family::Kind::place: break;
    }
    std::string text = "place ";
    text += names(variant.left_out.at(0));
    return text + cells_text(variant.holes);
}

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
    const std::size_t budget = options.memory_budget / threads;

    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    auto work = [&] {
        while (!failed && !options.stop.stop_requested()) {
            const std::size_t i = next++;
            if (i >= variants.size()) return;
            VariantCount count;
            std::string error;
            if (!count_one(variant_problem(problem, variants[i]), options, budget, count, error)) {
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

std::vector<std::size_t> listing_order(const std::vector<VariantCount>& counts) {
    // Unique (1) first, then 2, 3, ..., then capped, then none.
    auto group = [](const VariantCount& c) -> std::uint64_t {
        if (c.capped) return UINT64_MAX - 1;
        if (c.distinct == 0) return UINT64_MAX;
        return c.distinct;
    };
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (counts[i].done) order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return group(counts[a]) < group(counts[b]); });
    return order;
}

}  // namespace solver
