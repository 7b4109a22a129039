#include "solver/solve.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <numeric>
#include <system_error>
#include <thread>
#include <utility>

#include "solver/bitboard.h"
#include "solver/engine.h"
#include "solver/exact_cover.h"
#include "solver/first_cell.h"
#include "solver/frontier_solve.h"
#include "solver/placements.h"
#include "solver/sparse_board.h"

namespace solver {
namespace {

using detail::Path;
using detail::Placements;
using detail::Halter;
using detail::Sink;
using detail::Tally;
using detail::Tree;
using detail::Walker;
using detail::out_of_memory;

// The cut goes one level deeper until it gives this many subtrees, plenty to
// keep every thread of a few machines busy while uneven subtrees balance out,
// unless the problem is so deep and narrow that it would take longer than the
// engine's Tree::cut_nodes().
constexpr std::size_t wanted_subtrees = 1024;
// The most that remembered completion counts take, all threads together.
constexpr std::size_t memo_bytes = std::size_t{1} << 28;
// Random walks down each subtree for the estimate of its size.
constexpr int Probes = 2;
// The probes take at most this share of each worker's time: they come
// between subtrees, and only once the worker has searched twenty times as
// long as it has probed. A search that ends early has probed little or
// nothing, and the first tiling never waits long for them.
constexpr double probe_share = 0.05;
// The share done is told once this many subtrees are probed.
constexpr std::uint64_t probe_sample = 32;

// One search: the tables every worker shares, its subtrees, and what the
// workers report to.
class Run {
public:
    Run(const Problem& problem, const SolveOptions& options)
        : problem(problem),
          options(options),
          interval(std::max<std::uint64_t>(options.progress_interval, 1)),
          next_report(interval),
          on_stop(options.stop, Halter{&halt}) {}

    // Lists the placements, builds the shared tables and cuts the search
    // into subtrees. False, with result filled in, when there is nothing to
    // search.
    bool prepare(SolveResult& result);
    Engine engine_for() const;
    void search(SolveResult& result);

    const Problem& problem;
    const SolveOptions& options;
    const std::uint64_t interval;

    // Turned on to end every walk: a stop, a limit reached, a failure.
    alignas(64) std::atomic<bool> halt{false};
    alignas(64) std::atomic<std::uint64_t> nodes{0};
    std::atomic<std::uint64_t> next_report;
    alignas(64) std::atomic<std::size_t> next_todo{0};
    alignas(64) std::mutex mutex;  // the caller's callbacks, kept solutions, the tallies below

    // Each worker's counts as it last published them, under a lock of its
    // own that only the progress reports share: a worker publishes every few
    // thousand nodes and should not wait for the others to do it.
    struct Published {
        std::mutex mutex;
        Tally all, distinct;
    };
    std::deque<Published> published;  // the deque itself under `mutex`

    Placements placed;
    int group = 1;
    // Per option, with distinct, the fill_order() of its first cell.
    std::vector<int> first_filled;
    std::unique_ptr<Tree> tree;
    std::vector<std::unique_ptr<Walker>> walkers;
    std::vector<Path> subtrees;
    std::vector<std::uint64_t> todo;  // the subtrees to search, unless next_subtree gives them

    bool counting = false;  // tilings are only counted, all of them
    unsigned threads = 1;
    std::size_t memo_each = 0;
    bool limit_reached = false;
    std::string failure;
    std::vector<Solution> kept;
    Tally total_all, total_distinct;
    std::uint64_t cut_nodes = 0;
    const std::chrono::steady_clock::time_point begun = std::chrono::steady_clock::now();

    // For the share done: an estimate of each subtree's size (negative until
    // probed) and what is known of those finished. A subtree not probed is
    // taken to be as big as the mean of those probed.
    std::vector<double> estimate;
    std::vector<bool> finished;
    std::vector<std::uint64_t> to_probe;  // the subtrees taken on
    std::size_t probe_step = 1;           // to_probe is probed in strides of this, a spread sample
    alignas(64) std::atomic<std::size_t> next_probe{0};
    bool estimates = true;  // the engine makes them
    std::uint64_t probed = 0, probed_unfinished = 0, finished_unprobed = 0;
    double probed_sum = 0, unfinished_estimate = 0, finished_estimate = 0, finished_probed_nodes = 0;
    double finished_nodes = 0;
    std::uint64_t done = 0, taken_on = 0;
    std::atomic<std::uint64_t> started{0};

    std::optional<std::uint64_t> take();
    void finish(std::uint64_t subtree, std::uint64_t nodes, const Count& all, const Count& distinct);
    void fail(const std::string& why) {
        std::lock_guard lock(mutex);
        if (failure.empty()) failure = why;
        halt = true;
    }
    Progress progress(std::uint64_t total_nodes);
    void plan_probes();
    bool probe_next(Walker& walker, std::mt19937_64& random);

private:
    std::stop_callback<Halter> on_stop;
};

// One worker's reports: it counts and tests its tilings itself, and passes
// its totals on to the others only every few thousand nodes.
class Counter final : public Sink {
public:
    Counter(Run& run, Walker& walker) : r_(run), walker_(walker) {
        for (std::size_t g = 1; g < r_.placed.images.size(); ++g) whole_group_.push_back(static_cast<int>(g));
        std::lock_guard lock(r_.mutex);
        published_ = &r_.published.emplace_back();
    }

    bool solution(const std::vector<int>& ids) override {
        const Placements& p = r_.placed;
        const std::vector<int>* images = &identity_;
        const std::vector<int>* tested = &whole_group_;
        std::uint64_t weight = 1;
        if (p.restricted >= 0) {
            const auto at = std::find_if(ids.begin(), ids.end(),
                                         [&](int o) { return p.options[o].piece == p.restricted; });
            const Placements::Orbit& orbit = p.orbits.at(*at);
            tested = &orbit.stabiliser;
            images = &orbit.cosets;
            weight = orbit.cosets.size();
        }
        all_.add(weight);
        if (r_.options.distinct) {
            int fixed = 0;
            if (!canonical(ids, *tested, fixed)) return true;
            distinct_.add(1);
            const std::uint64_t class_size = static_cast<std::uint64_t>(r_.group) / (1 + fixed);
            return deliver(ids, 0, class_size) && !reached(distinct());
        }
        for (int g : *images) {
            delivered_.add(1);
            if (!deliver(ids, g, 1) || reached(delivered_)) return false;
        }
        return true;
    }

    bool poll(std::uint64_t nodes) override {
        const std::uint64_t total = r_.nodes.fetch_add(nodes) + nodes;
        flush();
        publish();
        if (r_.options.on_progress) {
            std::uint64_t due = r_.next_report.load();
            if (total >= due && r_.next_report.compare_exchange_strong(due, total + r_.interval)) {
                std::lock_guard lock(r_.mutex);
                r_.options.on_progress(r_.progress(total));
            }
        }
        return !r_.halt.load(std::memory_order_relaxed);
    }

    // This worker's totals so far.
    Tally all() const {
        Tally t = done_all_;
        t.add(all_);
        t.add(walker_.counted());
        return t;
    }
    Tally distinct() const {
        Tally t = done_distinct_;
        t.add(distinct_);
        return t;
    }

    // The counts, all and distinct, of the subtree just searched to its end,
    // which the totals then take in.
    std::pair<Count, Count> end_subtree() {
        all_.add(std::exchange(walker_.counted(), {}));
        std::pair<Count, Count> counts{all_.value(), distinct_.value()};
        done_all_.add(std::exchange(all_, {}));
        done_distinct_.add(std::exchange(distinct_, {}));
        return counts;
    }

    // Hands the tilings held back to the caller.
    void flush() {
        if (pending_classes_.empty()) return;
        const SolveOptions& o = r_.options;
        std::lock_guard lock(r_.mutex);
        std::size_t start = 0;
        for (std::size_t i = 0; i < pending_classes_.size(); ++i) {
            if (o.on_solution_options) {
                one_.assign(pending_ids_.begin() + static_cast<std::ptrdiff_t>(start),
                            pending_ids_.begin() + static_cast<std::ptrdiff_t>(pending_ends_[i]));
                o.on_solution_options(one_, pending_classes_[i]);
            }
            start = pending_ends_[i];
            if (o.on_solution) o.on_solution(pending_solutions_[i]);
            if (o.keep_solutions) r_.kept.push_back(std::move(pending_solutions_[i]));
        }
        pending_ids_.clear();
        pending_ends_.clear();
        pending_classes_.clear();
        pending_solutions_.clear();
    }

    void publish() {
        Tally a = all(), d = distinct();
        std::lock_guard lock(published_->mutex);
        published_->all = std::move(a);
        published_->distinct = std::move(d);
    }

private:
    bool reached(const Tally& count) {
        if (r_.options.max_solutions == 0 || !count.reaches(r_.options.max_solutions)) return false;
        std::lock_guard lock(r_.mutex);
        r_.limit_reached = true;
        r_.halt = true;
        return true;
    }

    // Tilings go to the caller in batches, under one lock a batch: on every
    // core a search dense in tilings would otherwise spend its time waiting
    // for the lock, and its share done would no longer follow the clock.
    bool deliver(const std::vector<int>& ids, int g, std::uint64_t class_size) {
        const SolveOptions& o = r_.options;
        if (!o.keep_solutions && !o.on_solution && !o.on_solution_options) return true;
        if (o.on_solution_options) {
            image_.clear();
            for (int id : ids) image_.push_back(g == 0 ? id : r_.placed.images[g][id]);
            std::sort(image_.begin(), image_.end());
            pending_ids_.insert(pending_ids_.end(), image_.begin(), image_.end());
        }
        pending_ends_.push_back(pending_ids_.size());
        pending_classes_.push_back(class_size);
        if (o.keep_solutions || o.on_solution)
            pending_solutions_.push_back(detail::to_solution(r_.problem, r_.placed, ids, g));
        if (pending_classes_.size() >= Batch) flush();
        return true;
    }

    // Whether the tiling is the least of its images under `symmetries`, and
    // how many of them leave it as it is. Over a group, exactly one tiling of
    // each orbit passes. A tiling is compared as its options in the order
    // of their first cells in fill order, which is the order the first-open-
    // cell walks find tilings in: the first tiling they find always passes,
    // and those soon after mostly do. (Compared as sorted option numbers,
    // which run along rows, tilings found down the columns of a square all
    // fail against their mirror in the diagonal while the walk fills the
    // first columns, which with pieces of one shape can be for ever.)
    bool canonical(const std::vector<int>& ids, const std::vector<int>& symmetries, int& fixed) {
        if (symmetries.empty()) return true;
        const std::vector<int>& first = r_.first_filled;
        auto in_fill_order = [&](std::vector<int>& options) {
            std::sort(options.begin(), options.end(), [&](int a, int b) { return first[a] < first[b]; });
        };
        sorted_.assign(ids.begin(), ids.end());
        in_fill_order(sorted_);
        for (int g : symmetries) {
            const std::vector<int>& to = r_.placed.images[g];
            image_.clear();
            for (int o : sorted_) image_.push_back(to[o]);
            in_fill_order(image_);
            if (image_ < sorted_) return false;
            fixed += image_ == sorted_;
        }
        return true;
    }

    Run& r_;
    Walker& walker_;
    const std::vector<int> identity_{0};
    std::vector<int> whole_group_;
    std::vector<int> sorted_, image_;
    // Of the subtree under way, and of those finished before it.
    Tally all_, distinct_;
    Tally done_all_, done_distinct_;
    Tally delivered_;
    Run::Published* published_ = nullptr;

    static constexpr std::size_t Batch = 64;
    std::vector<int> pending_ids_, one_;
    std::vector<std::size_t> pending_ends_;
    std::vector<std::uint64_t> pending_classes_;
    std::vector<Solution> pending_solutions_;
};

Progress Run::progress(std::uint64_t total_nodes) {
    Progress p;
    p.nodes = total_nodes;
    Tally all, distinct;
    for (Published& each : published) {
        std::lock_guard lock(each.mutex);
        all.add(each.all);
        distinct.add(each.distinct);
    }
    p.all_solutions = all.value();
    p.distinct_solutions = distinct.value();
    p.solutions = options.distinct ? p.distinct_solutions : p.all_solutions;
    p.subtrees = taken_on;
    p.subtrees_done = done;
    if (taken_on == 0) return p;
    // Nothing is told until a sample has been probed, or where the engine
    // makes no estimates, until a subtree is finished: the first subtrees to
    // finish are the smallest, and alone they would foretell the end at once.
    if (estimates ? probed < std::min(probe_sample, taken_on - finished_unprobed) : done == 0) return p;
    // In the probes' units, a subtree not probed is the mean of those
    // probed; without probes every subtree is one unit.
    const double mean = probed > 0 ? probed_sum / static_cast<double>(probed) : 1;
    const double unfinished = unfinished_estimate + mean * static_cast<double>(taken_on - done - probed_unfinished);
    // Nodes a unit: as the finished subtrees that were probed tell, or
    // failing those, as the probes themselves or the finished subtrees do.
    double scale = 1;
    if (finished_estimate > 0) scale = finished_probed_nodes / finished_estimate;
    else if (probed == 0) scale = finished_nodes / static_cast<double>(done);
    const double to_do = scale * unfinished;
    // A walk down a huge tree multiplies its widths past any number.
    if (!std::isfinite(to_do)) return p;
    // Nodes of the subtrees under way count against their estimates, but
    // those not started yet are still all to do.
    const double searched = static_cast<double>(total_nodes - std::min(total_nodes, cut_nodes));
    const double partial = std::max(0.0, searched - finished_nodes);
    const double unstarted = static_cast<double>(taken_on - std::min(taken_on, started.load()));
    const double waiting = done < taken_on ? unstarted / static_cast<double>(taken_on - done) : 0;
    const double left = std::max({0.0, to_do - partial, to_do * waiting});
    const double whole = finished_nodes + partial + left;
    p.fraction_done = whole > 0 ? std::min(1.0, (finished_nodes + partial) / whole) : 0;
    return p;
}

// Only a search that shows its progress pays for the probes. They go through
// the subtrees in strides about 0.618 of their number apart, so that those
// probed at any time are spread over the whole search.
void Run::plan_probes() {
    if (!options.on_progress) return;
    if (options.next_subtree) {
        to_probe.resize(subtrees.size());
        std::iota(to_probe.begin(), to_probe.end(), std::uint64_t{0});
    } else {
        to_probe = todo;
    }
    const std::size_t n = to_probe.size();
    probe_step = std::max<std::size_t>(1, static_cast<std::size_t>(0.618 * static_cast<double>(n)));
    while (n > 1 && std::gcd(probe_step, n) != 1) ++probe_step;
}

// Probes the next subtree not finished; false when there is none left or
// the engine makes no estimates.
bool Run::probe_next(Walker& walker, std::mt19937_64& random) {
    std::uint64_t s = 0;
    do {
        const std::size_t i = next_probe.fetch_add(1);
        if (i >= to_probe.size()) return false;
        s = to_probe[i * probe_step % to_probe.size()];
        std::lock_guard lock(mutex);
        if (!finished[s]) break;
    } while (true);
    double e = 0;
    for (int k = 0; k < Probes; ++k) {
        const double one = walker.probe(subtrees[s], random);
        if (one < 0) {
            next_probe = to_probe.size();
            std::lock_guard lock(mutex);
            estimates = false;
            return false;
        }
        e += one / Probes;
    }
    std::lock_guard lock(mutex);
    if (finished[s]) return true;
    estimate[s] = e;
    ++probed;
    ++probed_unfinished;
    probed_sum += e;
    unfinished_estimate += e;
    return true;
}

std::optional<std::uint64_t> Run::take() {
    if (options.next_subtree) {
        std::lock_guard lock(mutex);
        while (true) {
            const std::optional<std::uint64_t> s = options.next_subtree();
            if (!s) return s;
            if (*s < subtrees.size() && !(options.skip_subtree && options.skip_subtree(*s))) {
                ++started;
                return s;
            }
        }
    }
    const std::size_t i = next_todo.fetch_add(1);
    if (i >= todo.size()) return std::nullopt;
    ++started;
    return todo[i];
}

void Run::finish(std::uint64_t subtree, std::uint64_t subtree_nodes, const Count& all_count,
                 const Count& distinct_count) {
    std::lock_guard lock(mutex);
    ++done;
    finished[subtree] = true;
    finished_nodes += static_cast<double>(subtree_nodes);
    if (estimate[subtree] < 0) {
        ++finished_unprobed;
    } else {
        --probed_unfinished;
        finished_probed_nodes += static_cast<double>(subtree_nodes);
        finished_estimate += estimate[subtree];
        unfinished_estimate = std::max(0.0, unfinished_estimate - estimate[subtree]);
    }
    if (options.on_subtree) options.on_subtree(subtree, all_count, distinct_count);
}

// The cut: the shallowest depth that gives wanted_subtrees nodes, found by
// listing the nodes at depth 1, 2, ... afresh each time. The list depends on
// the tree alone, so every process and thread count gets the same numbers.
// No depth is too deep to try while the budget lasts: a tree may run for
// dozens of levels with a branch or two each (cells only one piece fits)
// before it fans out, and a cut above that would leave a few huge subtrees.
Walker::End cut(Walker& walker, std::uint64_t most_nodes, Sink& sink, std::vector<Path>& subtrees) {
    std::vector<Path> paths;
    subtrees.clear();
    for (int depth = 1;; ++depth) {
        paths.clear();
        if (walker.split(depth, paths, sink) == Walker::End::stopped) return Walker::End::stopped;
        if (depth > 1 && walker.nodes() > most_nodes) break;
        subtrees.swap(paths);
        const bool deeper = std::any_of(subtrees.begin(), subtrees.end(),
                                        [&](const Path& p) { return static_cast<int>(p.size()) == depth; });
        if (!deeper || subtrees.size() >= wanted_subtrees) break;
    }
    return Walker::End::exhausted;
}

// The engine asked for, or the one that searches best: the bitboard while
// the board fits it, and beyond that the sparse board, whose walks are small
// enough for any number of threads and, measured on big boards, visit nodes
// many times faster than dancing links for first tilings and counts alike.
Engine Run::engine_for() const {
    const bool fits = detail::fits_bitboard(problem);
    switch (options.engine) {
        case Engine::links: return Engine::links;
        case Engine::sparse: return Engine::sparse;
        case Engine::bitboard: return fits ? Engine::bitboard : Engine::links;
        case Engine::frontier:  // a search the frontier does not count
        case Engine::automatic: break;
    }
    return fits ? Engine::bitboard : Engine::sparse;
}

bool Run::prepare(SolveResult& result) {
    switch (detail::list_options(problem, options, options.memory_budget, halt, placed)) {
        case detail::Listed::all: break;
        case detail::Listed::stopped: result.status = Status::cancelled; return false;
        case detail::Listed::too_many:
            result.error = "The pieces have too many placements on this board to search.";
            return false;
        case detail::Listed::too_big:
            result.error = out_of_memory("its placements alone take more than the " +
                                         detail::megabytes(options.memory_budget) + " it may use");
            return false;
    }
    // A search for a limited number of solutions searches plainly, so that
    // the first solutions are the same ones with or without symmetries.
    const bool everything = options.max_solutions == 0;
    if (options.distinct || everything) {
        group = detail::add_symmetries(problem, halt, placed);
        if (options.distinct) result.symmetries = group;
        if (everything && group > 1) restrict_a_piece(placed);
    }
    if (options.distinct && group > 1) {
        first_filled.assign(placed.options.size(), INT_MAX);
        for (std::size_t o = 0; o < placed.options.size(); ++o) {
            const int* cell = placed.cells.data() + placed.options[o].cells;
            for (int k = 0; k < placed.cells_of(static_cast<int>(o)); ++k)
                first_filled[o] = std::min(first_filled[o], detail::fill_order(problem.board, placed.cell_at[cell[k]]));
        }
    }
    result.engine = engine_for();
    if (!halt) {
        switch (result.engine) {
            case Engine::bitboard: tree = detail::bitboard_tree(problem, placed, halt); break;
            case Engine::sparse: tree = detail::sparse_tree(problem, placed, halt); break;
            default: tree = detail::links_tree(placed, halt); break;
        }
    }
    if (halt) {
        result.status = Status::cancelled;
        return false;
    }

    // Every thread reads the shared tables and keeps its own walk; the
    // budget decides how many walks there may be.
    const std::size_t shared = placed.bytes() + first_filled.capacity() * sizeof(int) + tree->bytes();
    const std::size_t each = tree->walker_bytes();
    if (shared + each > options.memory_budget) {
        result.error = out_of_memory("it needs about " + detail::megabytes(shared + each) +
                                     " and may use " + detail::megabytes(options.memory_budget));
        return false;
    }
    const SolveOptions& o = options;
    counting = !o.distinct && !o.keep_solutions && !o.on_solution && !o.on_solution_options &&
               o.max_solutions == 0;
    threads = o.threads == 0 ? std::thread::hardware_concurrency() : o.threads;
    if (o.max_solutions != 0 || threads == 0) threads = 1;
    const std::size_t spare = o.memory_budget - shared;
    threads = static_cast<unsigned>(std::clamp<std::size_t>(spare / std::max<std::size_t>(each, 1), 1, threads));
    // Remembering completions pays wherever one state is reached by many
    // routes, which in a count of every tiling it is, copies or not.
    if (counting && o.memoise) memo_each = std::min(memo_bytes, (spare - threads * each) / 2) / threads;
    walkers.push_back(tree->walker(halt, memo_each));
    Counter counter(*this, *walkers[0]);
    const bool stopped = cut(*walkers[0], tree->cut_nodes(), counter, subtrees) == Walker::End::stopped;
    counter.flush();
    cut_nodes = result.nodes = walkers[0]->nodes();
    if (stopped) {
        result.status = Status::cancelled;
        return false;
    }
    result.subtrees = subtrees.size();
    result.status = Status::complete;
    return true;
}

void Run::search(SolveResult& result) {
    const SolveOptions& o = options;
    if (!o.next_subtree) {
        // A part past the count has no subtrees; a step as large as the
        // number of parts may allow ends the list rather than wrap round.
        const std::uint64_t parts = std::max<std::uint64_t>(o.part_count, 1);
        const std::uint64_t count = subtrees.size();
        for (std::uint64_t s = o.part_index; o.part_index < parts && s < count; s += std::min(parts, count - s))
            if (!(o.skip_subtree && o.skip_subtree(s))) todo.push_back(s);
    }
    taken_on = o.next_subtree ? subtrees.size() : todo.size();
    estimate.assign(subtrees.size(), -1.0);
    finished.assign(subtrees.size(), false);
    plan_probes();
    if (!o.next_subtree) threads = static_cast<unsigned>(std::clamp<std::size_t>(todo.size(), 1, threads));
    // The list of subtrees is the budget's too.
    std::size_t listed = (todo.capacity() + estimate.capacity() + to_probe.capacity()) * 8 + finished.size() / 8;
    for (const Path& p : subtrees) listed += sizeof(Path) + p.capacity() * sizeof(int);
    const std::size_t taken = placed.bytes() + first_filled.capacity() * sizeof(int) + tree->bytes() + listed;
    const std::size_t each = tree->walker_bytes() + memo_each;
    if (taken + each < o.memory_budget)
        threads = static_cast<unsigned>(std::clamp<std::size_t>((o.memory_budget - taken) / each, 1, threads));
    else
        threads = 1;

    auto work = [&](std::size_t w) {
        Walker& walker = *walkers[w];
        try {
            Counter counter(*this, walker);
            std::mt19937_64 random(w);
            using Clock = std::chrono::steady_clock;
            // A search of every tiling counts the time it took to get ready
            // as searched, so that the share done comes early; one that may
            // stop early probes only once it has searched.
            Clock::duration searching = o.max_solutions == 0 ? Clock::now() - begun : Clock::duration{};
            Clock::duration probing{};
            while (!halt.load(std::memory_order_relaxed)) {
                while (probing < searching * probe_share && !halt.load(std::memory_order_relaxed)) {
                    const Clock::time_point start = Clock::now();
                    const bool more = probe_next(walker, random);
                    probing += Clock::now() - start;
                    if (!more) break;
                }
                const std::optional<std::uint64_t> s = take();
                if (!s) break;
                const std::uint64_t nodes_before = walker.nodes();
                const Clock::time_point start = Clock::now();
                const bool stopped = walker.run(subtrees[*s], counting, counter) == Walker::End::stopped;
                searching += Clock::now() - start;
                counter.flush();
                if (stopped) break;
                const auto [all_count, distinct_count] = counter.end_subtree();
                finish(*s, walker.nodes() - nodes_before, all_count, distinct_count);
            }
            counter.poll(0);
            std::lock_guard lock(mutex);
            total_all.add(counter.all());
            total_distinct.add(counter.distinct());
        } catch (const std::bad_alloc&) {
            fail(out_of_memory("a search thread ran out of memory"));
        }
    };

    // The walkers are made here, on the caller's thread, so that one that
    // does not fit leaves fewer threads rather than a failure.
    try {
        while (walkers.size() < threads) walkers.push_back(tree->walker(halt, memo_each));
    } catch (const std::bad_alloc&) {
    }
    std::vector<std::thread> workers;
    try {
        for (std::size_t w = 1; w < walkers.size(); ++w) workers.emplace_back(work, w);
    } catch (const std::system_error&) {
        // Fewer threads than asked for: the others share out the work.
    }
    work(0);
    for (auto& t : workers) t.join();

    result.threads_used = static_cast<unsigned>(workers.size() + 1);
    result.nodes = 0;  // walker 0's count includes the cut
    for (const auto& w : walkers) result.nodes += w->nodes();
    result.all_count = total_all.value();
    result.distinct_count = o.distinct ? total_distinct.value() : Count();
    result.count = o.distinct ? result.distinct_count : result.all_count;
    result.solutions = std::move(kept);
    if (!failure.empty()) {
        result.status = Status::invalid;
        result.error = failure;
        result.solutions.clear();
    } else {
        result.status = limit_reached        ? Status::limit_reached
                        : o.stop.stop_requested() ? Status::cancelled
                                                  : Status::complete;
    }
}

// Prepares the search, and unless only the cut is wanted, searches.
SolveResult solve_or_plan(const Problem& problem, const SolveOptions& options, bool search) {
    SolveResult result;
    result.error = problem_error(problem);
    if (!result.error.empty()) return result;
    try {
        Run run(problem, options);
        if (run.prepare(result) && search) run.search(result);
    } catch (const std::bad_alloc&) {
        result = SolveResult{};
        result.error = out_of_memory("its tables do not fit");
    }
    return result;
}

}  // namespace

SolveResult solve(const Problem& problem, const SolveOptions& options) {
    if (std::optional<SolveResult> swept = detail::count_by_frontier(problem, options)) return std::move(*swept);
    return solve_or_plan(problem, options, true);
}

SolveResult plan(const Problem& problem, const SolveOptions& options) {
    return solve_or_plan(problem, options, false);
}

struct SolutionDecoder::Tables {
    Problem problem;
    Placements placed;
};

SolutionDecoder::SolutionDecoder(const Problem& problem) : tables_(std::make_unique<Tables>()) {
    tables_->problem = problem;
    const std::atomic<bool> never{false};
    SolveOptions unlimited;
    unlimited.max_matrix_nodes = SIZE_MAX;
    detail::list_options(problem, unlimited, SIZE_MAX, never, tables_->placed);
}
SolutionDecoder::~SolutionDecoder() = default;
SolutionDecoder::SolutionDecoder(SolutionDecoder&&) noexcept = default;
SolutionDecoder& SolutionDecoder::operator=(SolutionDecoder&&) noexcept = default;

Solution SolutionDecoder::operator()(const std::vector<int>& options) const {
    return detail::to_solution(tables_->problem, tables_->placed, options);
}

}  // namespace solver
