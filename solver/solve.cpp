#include "solver/solve.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <latch>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "solver/bitboard.h"
#include "solver/engine.h"
#include "solver/exact_cover.h"
#include "solver/placements.h"
#include "solver/sparse_board.h"

namespace solver {
namespace {

using detail::Path;
using detail::Placements;
using detail::Sink;
using detail::Tally;
using detail::Tree;
using detail::Walker;

// The cut goes one level deeper until it gives this many subtrees, plenty to
// keep every thread of a few machines busy while uneven subtrees balance out...
constexpr std::size_t Wanted_Subtrees = 1024;
// ... unless the problem is so deep and narrow that it would take longer than
// the engine's Tree::cut_nodes(), or the next level is this deep.
constexpr int Deepest_Cut = 48;
// The most that remembered completion counts take, all threads together.
constexpr std::size_t Memo_Bytes = std::size_t{1} << 28;
// Random walks down each subtree for the estimate of its size.
constexpr int Probes = 2;

std::string out_of_memory(const std::string& why) { return "not enough memory for this puzzle: " + why; }

struct Halter {
    std::atomic<bool>* flag;
    void operator()() const { flag->store(true); }
};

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
    std::atomic<std::uint64_t> all{0}, distinct{0};
    std::atomic<std::uint64_t> next_report;
    alignas(64) std::atomic<std::size_t> next_todo{0};
    alignas(64) std::mutex mutex;  // the caller's callbacks, kept solutions, the tallies below

    Placements placed;
    int group = 1;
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

    // For the share done: an estimate of each subtree's size, and what is
    // known of those finished.
    std::vector<double> estimate;
    bool probed = false;
    double unfinished_estimate = 0, finished_estimate = 0, finished_nodes = 0;
    std::uint64_t done = 0, taken_on = 0;

    std::optional<std::uint64_t> take();
    void finish(std::uint64_t subtree, std::uint64_t nodes, std::uint64_t all, std::uint64_t distinct);
    void fail(const std::string& why) {
        std::lock_guard lock(mutex);
        if (failure.empty()) failure = why;
        halt = true;
    }
    Progress progress(std::uint64_t total_nodes);
    void estimate_sizes(Walker& walker, std::size_t share, std::size_t shares);

private:
    std::stop_callback<Halter> on_stop;
};

// One worker's reports: it counts and tests its tilings itself, and passes
// its totals on to the others only every few thousand nodes.
class Counter final : public Sink {
public:
    Counter(Run& run, Walker& walker) : r_(run), walker_(walker) {
        for (std::size_t g = 1; g < r_.placed.images.size(); ++g) whole_group_.push_back(static_cast<int>(g));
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
            return deliver(ids, 0, class_size) && !reached(distinct_.value);
        }
        for (int g : *images) {
            ++delivered_;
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
        Tally t = all_;
        t.add(walker_.counted());
        return t;
    }
    const Tally& distinct() const { return distinct_; }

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
        const std::uint64_t a = all().value, d = distinct_.value;
        r_.all += a - published_all_;
        r_.distinct += d - published_distinct_;
        published_all_ = a;
        published_distinct_ = d;
    }

private:
    bool reached(std::uint64_t count) {
        if (r_.options.max_solutions == 0 || count < r_.options.max_solutions) return false;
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

    // Whether the tiling is the least, as a sorted list of option numbers, of
    // its images under `symmetries`, and how many of them leave it as it is.
    // Over a group, exactly one tiling of each orbit passes.
    bool canonical(const std::vector<int>& ids, const std::vector<int>& symmetries, int& fixed) {
        sorted_.assign(ids.begin(), ids.end());
        std::sort(sorted_.begin(), sorted_.end());
        for (int g : symmetries) {
            const std::vector<int>& to = r_.placed.images[g];
            image_.clear();
            for (int o : sorted_) image_.push_back(to[o]);
            std::sort(image_.begin(), image_.end());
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
    Tally all_, distinct_;
    std::uint64_t delivered_ = 0;
    std::uint64_t published_all_ = 0, published_distinct_ = 0;

    static constexpr std::size_t Batch = 64;
    std::vector<int> pending_ids_, one_;
    std::vector<std::size_t> pending_ends_;
    std::vector<std::uint64_t> pending_classes_;
    std::vector<Solution> pending_solutions_;
};

Progress Run::progress(std::uint64_t total_nodes) {
    Progress p;
    p.nodes = total_nodes;
    p.all_solutions = all.load();
    p.distinct_solutions = distinct.load();
    p.solutions = options.distinct ? p.distinct_solutions : p.all_solutions;
    p.subtrees = taken_on;
    p.subtrees_done = done;
    if (taken_on == 0) return p;
    // Nodes of the subtrees under way count against their estimates, scaled
    // by how far the estimates of the finished ones were out.
    const double searched = static_cast<double>(total_nodes - std::min(total_nodes, cut_nodes));
    const double partial = std::max(0.0, searched - finished_nodes);
    double scale = 1;
    if (finished_estimate > 0) scale = finished_nodes / finished_estimate;
    else if (!probed) return p;
    const double left = std::max(0.0, scale * unfinished_estimate - partial);
    const double whole = finished_nodes + partial + left;
    p.fraction_done = whole > 0 ? std::min(1.0, (finished_nodes + partial) / whole) : 0;
    return p;
}

// Only a search that shows its progress pays for the probes. Each worker
// probes its share of the subtrees before any of them searches.
void Run::estimate_sizes(Walker& walker, std::size_t share, std::size_t shares) {
    if (!options.on_progress) return;
    std::mt19937_64 random(share);
    std::vector<std::pair<std::uint64_t, double>> found;
    auto probe = [&](std::uint64_t s) {
        double e = 0;
        for (int k = 0; k < Probes; ++k) {
            const double one = walker.probe(subtrees[s], random);
            if (one < 0) return false;
            e += one / Probes;
        }
        found.emplace_back(s, e);
        return true;
    };
    if (options.next_subtree) {
        for (std::size_t s = share; s < subtrees.size() && !halt; s += shares)
            if (!probe(s)) return;
    } else {
        for (std::size_t i = share; i < todo.size() && !halt; i += shares)
            if (!probe(todo[i])) return;
    }
    std::lock_guard lock(mutex);
    for (const auto& [s, e] : found) {
        unfinished_estimate += e - estimate[s];
        estimate[s] = e;
    }
    probed = probed || !found.empty();
}

std::optional<std::uint64_t> Run::take() {
    if (options.next_subtree) {
        std::lock_guard lock(mutex);
        while (true) {
            const std::optional<std::uint64_t> s = options.next_subtree();
            if (!s || (*s < subtrees.size() && !(options.skip_subtree && options.skip_subtree(*s))))
                return s;
        }
    }
    const std::size_t i = next_todo.fetch_add(1);
    if (i >= todo.size()) return std::nullopt;
    return todo[i];
}

void Run::finish(std::uint64_t subtree, std::uint64_t subtree_nodes, std::uint64_t all_count,
                 std::uint64_t distinct_count) {
    std::lock_guard lock(mutex);
    ++done;
    finished_nodes += static_cast<double>(subtree_nodes);
    finished_estimate += estimate[subtree];
    unfinished_estimate = std::max(0.0, unfinished_estimate - estimate[subtree]);
    if (options.on_subtree) options.on_subtree(subtree, all_count, distinct_count);
}

// The cut: the shallowest depth that gives Wanted_Subtrees nodes, found by
// listing the nodes at depth 1, 2, ... afresh each time. The list depends on
// the tree alone, so every process and thread count gets the same numbers.
Walker::End cut(Walker& walker, std::uint64_t most_nodes, Sink& sink, std::vector<Path>& subtrees) {
    std::vector<Path> paths;
    subtrees.clear();
    for (int depth = 1; depth <= Deepest_Cut; ++depth) {
        paths.clear();
        if (walker.split(depth, paths, sink) == Walker::End::stopped) return Walker::End::stopped;
        if (depth > 1 && walker.nodes() > most_nodes) break;
        subtrees.swap(paths);
        const bool deeper = std::any_of(subtrees.begin(), subtrees.end(),
                                        [&](const Path& p) { return static_cast<int>(p.size()) == depth; });
        if (!deeper || subtrees.size() >= Wanted_Subtrees) break;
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
    const std::size_t shared = placed.bytes() + tree->bytes();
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
    if (counting && o.memoise) memo_each = std::min(Memo_Bytes, (spare - threads * each) / 2) / threads;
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
        // A part past the count has no subtrees.
        const std::uint64_t parts = std::max<std::uint64_t>(o.part_count, 1);
        for (std::uint64_t s = o.part_index; o.part_index < parts && s < subtrees.size(); s += parts)
            if (!(o.skip_subtree && o.skip_subtree(s))) todo.push_back(s);
    }
    taken_on = o.next_subtree ? subtrees.size() : todo.size();
    // Until probes say otherwise, every subtree is taken to be as big as any.
    estimate.assign(subtrees.size(), 1.0);
    unfinished_estimate = static_cast<double>(taken_on);
    if (!o.next_subtree) threads = static_cast<unsigned>(std::clamp<std::size_t>(todo.size(), 1, threads));
    // The list of subtrees is the budget's too.
    std::size_t listed = (todo.capacity() + estimate.capacity()) * 8;
    for (const Path& p : subtrees) listed += sizeof(Path) + p.capacity() * sizeof(int);
    const std::size_t taken = placed.bytes() + tree->bytes() + listed;
    const std::size_t each = tree->walker_bytes() + memo_each;
    if (taken + each < o.memory_budget)
        threads = static_cast<unsigned>(std::clamp<std::size_t>((o.memory_budget - taken) / each, 1, threads));
    else
        threads = 1;

    std::optional<std::latch> probed_all;
    auto work = [&](std::size_t w) {
        Walker& walker = *walkers[w];
        bool ready = true;
        try {
            estimate_sizes(walker, w, walkers.size());
        } catch (const std::bad_alloc&) {
            fail(out_of_memory("a search thread ran out of memory"));
            ready = false;
        }
        probed_all->arrive_and_wait();
        if (!ready) return;
        try {
            Counter counter(*this, walker);
            while (!halt.load(std::memory_order_relaxed)) {
                const std::optional<std::uint64_t> s = take();
                if (!s) break;
                const std::uint64_t nodes_before = walker.nodes();
                const Tally all_before = counter.all(), distinct_before = counter.distinct();
                const bool stopped = walker.run(subtrees[*s], counting, counter) == Walker::End::stopped;
                counter.flush();
                if (stopped) break;
                const Tally all_after = counter.all(), distinct_after = counter.distinct();
                finish(*s, walker.nodes() - nodes_before, all_after.value - all_before.value,
                       distinct_after.value - distinct_before.value);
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
    probed_all.emplace(static_cast<std::ptrdiff_t>(walkers.size()));
    std::vector<std::thread> workers;
    try {
        for (std::size_t w = 1; w < walkers.size(); ++w) workers.emplace_back(work, w);
    } catch (const std::system_error&) {
        // Fewer threads than asked for: the others share out the work, and
        // the probes of those never started are left out.
        probed_all->count_down(static_cast<std::ptrdiff_t>(walkers.size() - 1 - workers.size()));
    }
    work(0);
    for (auto& t : workers) t.join();

    result.threads_used = static_cast<unsigned>(workers.size() + 1);
    result.nodes = 0;  // walker 0's count includes the cut
    for (const auto& w : walkers) result.nodes += w->nodes();
    result.all_count = total_all.value;
    result.distinct_count = o.distinct ? total_distinct.value : 0;
    result.overflow = total_all.overflow || total_distinct.overflow;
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
