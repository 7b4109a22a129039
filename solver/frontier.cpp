#include "solver/frontier.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

namespace solver::detail {
namespace {

// A state is one 64-bit key: the copies left of the pieces that are kept
// track of in its low `copy_bits`, and above them the window, bit j telling
// whether the cell j places ahead of the sweep is covered. Both parts of a
// move's result are the state's own moved by a constant, so each move takes
// states in increasing order to states in increasing order, and the states
// of the next cell come from merging a few sorted lists rather than hashing.
constexpr int key_bits = 63;

// The widest count the sweep keeps, in limbs of 64 bits.
constexpr int most_limbs = 32;

struct Move {
    std::uint64_t cells;  // the window bits it covers, bit 0 (the sweep's cell) among them
    std::uint64_t field;  // the copy bits of its piece, 0 when its copies are not kept
    std::uint64_t take;   // its copies, at the field's place
};

// One sweep: the cells in order and the moves that start at each.
struct Sweep {
    bool supported = false;
    int window = 0;
    int copy_bits = 0;
    std::uint64_t start = 0;            // the key before the first cell: every copy left
    std::vector<std::vector<Move>> at;  // by place in the order
    // By place, the limbs of 64 bits that the counts of the states after it
    // may need; the last is the most.
    std::vector<int> limbs;
};

// Where each open cell goes under one symmetry of the board.
std::vector<int> cell_images(const Problem& problem, const Placements& placed, int g) {
    std::vector<int> to(static_cast<std::size_t>(placed.cell_count));
    std::iota(to.begin(), to.end(), 0);
    if (g == 0) return to;
    const Board& board = problem.board;
    std::vector<int> number(static_cast<std::size_t>(board.width) * board.height, -1);
    for (int c = 0; c < placed.cell_count; ++c)
        number[static_cast<std::size_t>(placed.cell_at[c].y) * board.width + placed.cell_at[c].x] = c;
    for (int c = 0; c < placed.cell_count; ++c) {
        const Cell image = placed.motions[g].apply(placed.cell_at[c]);
        to[c] = number[static_cast<std::size_t>(image.y) * board.width + image.x];
    }
    return to;
}

// The orbit of x under repeated application of `to`, x first.
std::vector<int> orbit(const std::vector<int>& to, int x) {
    std::vector<int> all{x};
    for (int y = to[x]; y != x; y = to[y]) all.push_back(y);
    return all;
}

// The copies kept track of: every kind of piece but the one with the most
// copies, whose number follows from the area covered (every tiling covers
// the board exactly, so when all the others are used up it is too).
struct Fields {
    std::vector<int> shift;  // by piece, -1 for the one left out
    std::vector<std::uint64_t> mask;
    int bits = 0;
    std::uint64_t start = 0;
};

Fields copy_fields(const Placements& placed) {
    Fields f;
    const std::size_t kinds = placed.needs.size();
    f.shift.assign(kinds, -1);
    f.mask.assign(kinds, 0);
    if (kinds < 2) return f;
    const auto left_out = std::max_element(placed.needs.begin(), placed.needs.end()) - placed.needs.begin();
    for (std::size_t k = 0; k < kinds; ++k) {
        if (static_cast<std::ptrdiff_t>(k) == left_out) continue;
        const int width = std::bit_width(static_cast<unsigned>(placed.needs[k]));
        if (f.bits + width >= key_bits) {
            f.bits = key_bits;  // no room for the window
            return f;
        }
        f.shift[k] = f.bits;
        f.mask[k] = ((std::uint64_t{1} << width) - 1) << f.bits;
        f.start |= static_cast<std::uint64_t>(placed.needs[k]) << f.bits;
        f.bits += width;
    }
    return f;
}

// The sweep of the tilings symmetry g leaves as they are, with the open
// cells in rows (`by_columns` false) or in columns. It visits one cell of
// each orbit of cells, the first in the order, and its moves are the
// orbits of placements whose placements do not overlap.
Sweep sweep_for(const Problem& problem, const Placements& placed, int g, bool by_columns) {
    Sweep s;
    const int cells = placed.cell_count;
    // Cells are numbered in rows already.
    std::vector<int> rank(static_cast<std::size_t>(cells));
    std::iota(rank.begin(), rank.end(), 0);
    if (by_columns) {
        std::vector<int> order(rank);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return placed.cell_at[a].x < placed.cell_at[b].x; });
        for (int r = 0; r < cells; ++r) rank[order[r]] = r;
    }
    const std::vector<int> to = cell_images(problem, placed, g);
    std::vector<int> place(static_cast<std::size_t>(cells), -1);
    {
        std::vector<std::pair<int, int>> firsts;  // (rank, cell) of each orbit's first cell
        for (int c = 0; c < cells; ++c) {
            bool first = true;
            for (int d : orbit(to, c)) first = first && rank[d] >= rank[c];
            if (first) firsts.emplace_back(rank[c], c);
        }
        std::sort(firsts.begin(), firsts.end());
        for (std::size_t p = 0; p < firsts.size(); ++p) place[firsts[p].second] = static_cast<int>(p);
        s.at.resize(firsts.size());
    }

    const Fields fields = copy_fields(placed);
    s.copy_bits = fields.bits;
    s.start = fields.start;
    if (fields.bits >= key_bits) return s;

    std::vector<int> option_to;
    if (g != 0) option_to = placed.images[g];
    std::vector<int> covered, places;
    int fewest_places = cells;
    for (int o = 0; o < static_cast<int>(placed.options.size()); ++o) {
        const std::vector<int> members = g == 0 ? std::vector<int>{o} : orbit(option_to, o);
        if (*std::min_element(members.begin(), members.end()) != o) continue;
        const int piece = placed.options[o].piece;
        const int copies = static_cast<int>(members.size());
        if (copies > placed.needs[piece]) continue;
        covered.clear();
        for (int m : members) {
            const int* first = &placed.cells[placed.options[m].cells];
            covered.insert(covered.end(), first, first + placed.cells_of(m));
        }
        std::sort(covered.begin(), covered.end());
        if (std::adjacent_find(covered.begin(), covered.end()) != covered.end()) continue;
        places.clear();
        for (int c : covered)
            if (place[c] >= 0) places.push_back(place[c]);
        std::sort(places.begin(), places.end());
        const int span = places.back() - places.front() + 1;
        s.window = std::max(s.window, span);
        if (s.window + fields.bits > key_bits) return s;
        fewest_places = std::min(fewest_places, static_cast<int>(places.size()));
        Move move{0, 0, 0};
        for (int p : places) move.cells |= std::uint64_t{1} << (p - places.front() + fields.bits);
        if (fields.shift[piece] >= 0) {
            move.field = fields.mask[piece];
            move.take = static_cast<std::uint64_t>(copies) << fields.shift[piece];
        }
        s.at[places.front()].push_back(move);
    }
    s.supported = true;

    // A partial tiling is its choice of move at each cell where one starts,
    // and after place p it has at most `pieces` of them, each covering at
    // least fewest_places of the places before p + window: the counts of
    // the states then add up to at most the sum of most^j for j <= pieces.
    std::size_t most = 2;
    for (const auto& moves : s.at) most = std::max(most, moves.size());
    const double fewest = std::max(fewest_places, 1);
    const double all_pieces = std::floor(static_cast<double>(s.at.size()) / fewest);
    for (std::size_t p = 0; p < s.at.size(); ++p) {
        const double pieces = std::min(all_pieces, std::floor(static_cast<double>(p + s.window) / fewest));
        const double bits = std::ceil((pieces + 1) * std::log2(static_cast<double>(most))) + 1;
        s.limbs.push_back(static_cast<int>(std::min(bits / 64 + 1, double(most_limbs + 1))));
    }
    return s;
}

// The sweep with the shorter window of the two orders.
Sweep best_sweep(const Problem& problem, const Placements& placed, int g) {
    Sweep rows = sweep_for(problem, placed, g, false);
    Sweep columns = sweep_for(problem, placed, g, true);
    if (!columns.supported) return rows;
    if (!rows.supported || columns.window < rows.window) return columns;
    return rows;
}

template <int N>
struct Entry {
    std::uint64_t key;
    std::uint64_t count[N];

    void add(const Entry& other) {
        if constexpr (N == 1) {
            count[0] += other.count[0];
        } else {
            unsigned __int128 carry = 0;
            for (int i = 0; i < N; ++i) {
                carry += static_cast<unsigned __int128>(count[i]) + other.count[i];
                count[i] = static_cast<std::uint64_t>(carry);
                carry >>= 64;
            }
        }
    }
};

// What every sweep of one count answers to, and how far they have come.
struct Watch {
    const std::atomic<bool>& halt;
    std::size_t budget;
    const std::function<void(double, std::uint64_t)>& report;
    std::size_t places = 0, places_done = 0;
    std::uint64_t states = 0;
};

// Sums the sorted lists into one sorted list. There are few lists, as many
// as the moves at a cell and one more, so the least head is found by looking
// at each.
template <int N>
void merge(std::vector<std::vector<Entry<N>>>& lists, std::size_t used, std::vector<Entry<N>>& out) {
    out.clear();
    struct Head {
        const Entry<N>* at;
        const Entry<N>* end;
    };
    std::vector<Head> heads;
    std::size_t total = 0;
    for (std::size_t l = 0; l < used; ++l)
        if (!lists[l].empty()) {
            heads.push_back({lists[l].data(), lists[l].data() + lists[l].size()});
            total += lists[l].size();
        }
    if (heads.size() == 1) {
        for (std::size_t l = 0; l < used; ++l)
            if (!lists[l].empty()) out.swap(lists[l]);
        return;
    }
    // Room to spare, so that a cell with a few more states than the last
    // does not move them all.
    if (out.capacity() < total) out.reserve(total + total / 2);
    while (!heads.empty()) {
        std::size_t least = 0;
        for (std::size_t h = 1; h < heads.size(); ++h)
            if (heads[h].at->key < heads[least].at->key) least = h;
        const Entry<N>& e = *heads[least].at;
        if (!out.empty() && out.back().key == e.key) out.back().add(e);
        else out.push_back(e);
        if (++heads[least].at == heads[least].end) {
            heads[least] = heads.back();
            heads.pop_back();
        }
    }
}

// The widths of count the sweep has loops for, each the next one up.
constexpr int wider_than(int limbs) {
    for (int w : {1, 2, 3, 4, 6, 8, 12, 16, 24})
        if (w > limbs) return w;
    return most_limbs;
}

// Sweeps the places from `from` on, counting in N limbs while that is wide
// enough and then going on in the next width up: early in the sweep the
// counts are small and narrow entries move less memory.
template <int N>
FrontierCount::End sweep_from(const Sweep& s, std::size_t from, std::vector<Entry<N>>& states, Watch& r,
                              Count& result) {
    const int cb = s.copy_bits;
    const std::uint64_t low = (std::uint64_t{1} << cb) - 1;
    const std::uint64_t here = std::uint64_t{1} << cb;
    auto moved_on = [&](std::uint64_t key) { return ((key >> (cb + 1)) << cb) | (key & low); };

    std::size_t place = from;
    {
        std::vector<Entry<N>> next;
        std::vector<std::vector<Entry<N>>> lists;
        auto bytes = [&] {
            std::size_t n = states.capacity() + next.capacity();
            for (const auto& l : lists) n += l.capacity();
            return n * sizeof(Entry<N>);
        };
        for (; place < s.at.size() && s.limbs[place] <= N; ++place) {
            const std::vector<Move>& moves = s.at[place];
            if (lists.size() < moves.size() + 1) lists.resize(moves.size() + 1);
            for (std::size_t l = 0; l <= moves.size(); ++l) lists[l].clear();
            std::size_t since_check = 0;
            for (const Entry<N>& e : states) {
                if (++since_check == 4096) {
                    since_check = 0;
                    if (r.halt.load(std::memory_order_relaxed)) return FrontierCount::End::stopped;
                    if (bytes() > r.budget) return FrontierCount::End::too_big;
                }
                if (e.key & here) {
                    lists[0].push_back(e);
                    lists[0].back().key = moved_on(e.key);
                    continue;
                }
                for (std::size_t m = 0; m < moves.size(); ++m) {
                    const Move& move = moves[m];
                    if ((e.key & move.cells) != 0 || (e.key & move.field) < move.take) continue;
                    lists[m + 1].push_back(e);
                    lists[m + 1].back().key = moved_on((e.key | move.cells) - move.take);
                }
            }
            merge(lists, moves.size() + 1, next);
            states.swap(next);
            if (bytes() > r.budget) return FrontierCount::End::too_big;
            if (r.halt.load(std::memory_order_relaxed)) return FrontierCount::End::stopped;
            r.states += states.size();
            ++r.places_done;
            if (r.report) r.report(static_cast<double>(r.places_done) / static_cast<double>(r.places), r.states);
        }
    }
    if constexpr (N < most_limbs) {
        if (place < s.at.size()) {
            constexpr int Wider = wider_than(N);
            std::vector<Entry<Wider>> wider;
            wider.reserve(states.size());
            for (const Entry<N>& e : states) {
                Entry<Wider> w{e.key, {}};
                std::copy(e.count, e.count + N, w.count);
                wider.push_back(w);
            }
            states = {};
            return sweep_from<Wider>(s, place, wider, r, result);
        }
    }
    // Every cell covered and every copy kept track of used up.
    if (!states.empty() && states.front().key == 0)
        result = Count::from_limbs(std::vector<std::uint64_t>(states.front().count, states.front().count + N));
    else
        result = Count{};
    return FrontierCount::End::counted;
}

FrontierCount::End run_sweep(const Sweep& s, Watch& r, Count& result) {
    std::vector<Entry<1>> states{Entry<1>{s.start, {1}}};
    return sweep_from<1>(s, 0, states, r, result);
}

}  // namespace

FrontierCount frontier_count(const Problem& problem, const Placements& placed, bool distinct,
                             const std::atomic<bool>& halt, std::size_t budget,
                             const std::function<void(double, std::uint64_t)>& report) {
    FrontierCount out;
    const int group = distinct ? std::max<int>(1, static_cast<int>(placed.images.size())) : 1;
    std::vector<Sweep> sweeps;
    for (int g = 0; g < group; ++g) {
        sweeps.push_back(best_sweep(problem, placed, g));
        const Sweep& s = sweeps.back();
        if (!s.supported || (!s.limbs.empty() && s.limbs.back() > most_limbs)) return out;
    }
    Watch r{halt, budget, report};
    for (const Sweep& s : sweeps) r.places += s.at.size();
    Count sum;
    for (int g = 0; g < group; ++g) {
        Count fixed;
        out.end = run_sweep(sweeps[g], r, fixed);
        out.states = r.states;
        if (out.end != FrontierCount::End::counted) return out;
        if (g == 0) out.all = fixed;
        sum += fixed;
    }
    if (distinct) {
        sum.divide(static_cast<std::uint64_t>(group));
        out.distinct = sum;
    }
    return out;
}

}  // namespace solver::detail
