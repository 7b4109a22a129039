#include "solver/solve.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <climits>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <numeric>
#include <queue>
#include <system_error>
#include <thread>
#include <utility>

#include "solver/bitboard.h"
#include "solver/engine.h"
#include "solver/exact_cover.h"
#include "solver/first_cell.h"
#include "solver/frontier_solve.h"
#include "solver/placements.h"
#include "solver/size_estimate.h"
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
// A search on one thread whose subtrees no one names has no work to share
// out: its cut only gives the share done something to follow, and listing
// a thousand subtrees was a tenth of a small count's time.
constexpr std::size_t alone_subtrees = 32;
// The most that remembered completion counts take, all threads together.
constexpr std::size_t memo_bytes = std::size_t{1} << 28;
// The probes take at most this share of each worker's time: they come
// between subtrees, and only once the worker has searched twenty times as
// long as it has probed, and not before the first progress report is due.
// A search that ends early has probed little or nothing, and the first
// tiling never waits long for them.
constexpr double probe_share = 0.05;

// A subtree still running after split_after is split into the parts of the
// shallowest level below it with this many nodes, so that the next parts
// seldom run long again and little is searched twice...
constexpr std::size_t wanted_parts = 16;
// ...unless listing that level would visit more nodes than this. Both are
// fixed, never the clock's, so the parts of a subtree are the same for every
// process that splits it.
constexpr std::uint64_t part_cut_nodes = std::uint64_t{1} << 20;
// The parts of a job array share out the work as this many random walks
// down each subtree estimate it...
constexpr int part_probes = 16;
// ...splitting the biggest subtree while it is estimated above this share of
// a part's work, and at most this many times.
constexpr double part_balance = 0.25;
constexpr std::uint64_t most_part_splits = 1024;
// The parts of split subtrees kept for naming the parts handed in from
// outside, which mostly come from the subtrees split last.
constexpr std::size_t parts_kept = 4096;

// A subtree to search: its name, where it starts, and how much of it an
// earlier run counted.
struct Item {
    SubtreeName name;
    Path path;
    Counted before = Counted::none;
};

SubtreeName part_name(const SubtreeName& parent, std::size_t part) {
    SubtreeName name = parent;
    name.push_back(part);
    return name;
}

// The nodes at the shallowest depth below `below` that has `wanted` of them
// and the tilings above it, found by listing depth after depth afresh. The
// list depends on the tree alone, so every process and thread count gets the
// same one. No depth is too deep to try while `most_nodes` last: a tree may
// run for dozens of levels with a branch or two each (cells only one piece
// fits) before it fans out, and a cut above that would leave a few huge
// subtrees.
Walker::End cut(Walker& walker, const Path& below, std::size_t wanted, std::uint64_t most_nodes, Sink& sink,
                std::vector<Path>& subtrees) {
    std::vector<Path> paths;
    subtrees.clear();
    const std::uint64_t before = walker.nodes();
    const int top = static_cast<int>(below.size());
    for (int depth = top + 1;; ++depth) {
        paths.clear();
        if (walker.split(below, depth, paths, sink) == Walker::End::stopped) return Walker::End::stopped;
        if (depth > top + 1 && walker.nodes() - before > most_nodes) break;
        subtrees.swap(paths);
        const bool deeper = std::any_of(subtrees.begin(), subtrees.end(),
                                        [&](const Path& p) { return static_cast<int>(p.size()) == depth; });
        if (!deeper || subtrees.size() >= wanted) break;
    }
    return Walker::End::exhausted;
}

Walker::End parts_of(Walker& walker, const Path& path, Sink& sink, std::vector<Path>& parts) {
    return cut(walker, path, wanted_parts, part_cut_nodes, sink, parts);
}

// The subtree's size as random walks down it tell, the same on every machine:
// the walks are seeded by its name. 1 with an engine that makes no estimates.
double estimated_size(Walker& walker, const Item& item) {
    std::uint64_t seed = 0x9e3779b97f4a7c15u;
    for (std::uint64_t n : item.name) seed = (seed ^ n) * 0x100000001b3u + 0x632be59bd9b4e019u;
    std::mt19937_64 random(seed);
    double sum = 0;
    for (int k = 0; k < part_probes; ++k) {
        const double one = walker.probe(item.path, random);
        if (one < 0) return 1;
        sum += one;
    }
    return std::max(1.0, sum / part_probes);
}

// The subtrees of part `index` of `count`: the work, as estimated, shared
// out in search order, each part about its share; a subtree too big for one
// part is split first. With one part, the cut's subtrees as they are.
Walker::End part_plan(Walker& walker, Sink& sink, const std::vector<Path>& paths, std::uint64_t index,
                      std::uint64_t count, std::vector<Item>& part) {
    part.clear();
    std::vector<Item> items;
    for (std::size_t s = 0; s < paths.size(); ++s) items.push_back({{s}, paths[s]});
    if (count <= 1) {
        if (index == 0) part = std::move(items);
        return Walker::End::exhausted;
    }
    std::vector<double> size;
    double total = 0;
    std::priority_queue<std::pair<double, std::size_t>> biggest;
    for (const Item& item : items) {
        size.push_back(estimated_size(walker, item));
        total += size.back();
        biggest.emplace(size.back(), size.size() - 1);
    }
    std::vector<Path> parts;
    for (std::uint64_t splits = 0; splits < most_part_splits && !biggest.empty();) {
        const auto [largest, i] = biggest.top();
        biggest.pop();
        if (largest <= part_balance * total / static_cast<double>(count)) break;
        if (parts_of(walker, items[i].path, sink, parts) == Walker::End::stopped) return Walker::End::stopped;
        if (parts.size() < 2) continue;
        ++splits;
        total -= largest;
        size[i] = -1;  // replaced by its parts
        const SubtreeName parent = items[i].name;
        for (std::size_t p = 0; p < parts.size(); ++p) {
            items.push_back({part_name(parent, p), std::move(parts[p])});
            size.push_back(estimated_size(walker, items.back()));
            total += size.back();
            biggest.emplace(size.back(), size.size() - 1);
        }
    }
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (size[i] >= 0) order.push_back(i);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return items[a].name < items[b].name; });
    // Each subtree goes to the part its middle falls in.
    double before = 0;
    for (std::size_t i : order) {
        const double middle = (before + size[i] / 2) / total;
        before += size[i];
        const auto k = static_cast<std::uint64_t>(std::min(middle * static_cast<double>(count),
                                                            static_cast<double>(count - 1)));
        if (std::min(k, count - 1) == index) part.push_back(std::move(items[i]));
    }
    return Walker::End::exhausted;
}

// The subtrees of a search, and the handing out of those it takes on to the
// workers as they come free, the parts of those split among them.
class Subtrees {
public:
    Subtrees(const SolveOptions& options, std::mutex& callbacks, const std::atomic<bool>& halt)
        : options_(options), callbacks_(callbacks), halt_(halt) {}

    std::vector<Path> paths;  // the cut's, in search order
    std::vector<Item> part;   // the part asked for

    bool external() const { return static_cast<bool>(options_.next_subtree); }

    // Queues the subtrees of the part not counted before, unless
    // next_subtree hands them out.
    void choose() {
        if (external()) return;
        for (const Item& item : part) {
            const Counted before = options_.counted_before ? options_.counted_before(item.name) : Counted::none;
            if (before != Counted::all) queue_.push_back({item.name, item.path, before});
        }
    }
    // The cut's subtrees this search takes on, in the order it takes them:
    // those of the part, or every one when next_subtree hands them out.
    std::vector<std::uint64_t> taken_on() const {
        std::vector<std::uint64_t> tops;
        if (external()) {
            tops.resize(paths.size());
            std::iota(tops.begin(), tops.end(), std::uint64_t{0});
        } else {
            for (const Item& item : queue_)
                if (tops.empty() || tops.back() != item.name[0]) tops.push_back(item.name[0]);
        }
        return tops;
    }
    // The most workers that can be busy at once.
    std::size_t most_busy(bool splits) const { return external() || (splits && !queue_.empty()) ? SIZE_MAX : queue_.size(); }

    // The next subtree, waiting while none is queued but one under way may
    // still be split; nullopt when there is none left or the search halts.
    // False in `known` when next_subtree names a subtree the search has not.
    std::optional<Item> take(Walker& walker, Sink& sink, bool& known) {
        known = true;
        if (!external()) {
            std::unique_lock lock(mutex_);
            while (queue_.empty()) {
                if (busy_ == 0 || halt_.load()) return std::nullopt;
                ready_.wait_for(lock, std::chrono::milliseconds(20));
            }
            std::optional<Item> item = std::move(queue_.front());
            queue_.pop_front();
            ++busy_;
            ++started_;
            return item;
        }
        while (!halt_.load()) {
            std::optional<Handed> handed;
            {
                std::lock_guard lock(callbacks_);
                handed = options_.next_subtree();
            }
            if (!handed) return std::nullopt;
            if (handed->name.empty()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            Item item{handed->name, {}, handed->before};
            if (!path_of(walker, sink, item)) {
                known = !halt_.load();
                return std::nullopt;
            }
            ++started_;
            return item;
        }
        return std::nullopt;
    }
    // The worker is done with what it took.
    void put_down() {
        if (external()) return;
        std::lock_guard lock(mutex_);
        --busy_;
        ready_.notify_all();
    }
    // The subtree's count comes as its parts'.
    void split(const Item& item, std::vector<Path>& parts) {
        std::vector<Item> queued;
        {
            std::lock_guard lock(callbacks_);
            if (options_.on_split) options_.on_split(item.name, parts.size());
            if (external()) return keep_parts(item.name, parts);
            for (std::size_t p = 0; p < parts.size(); ++p) {
                Item child{part_name(item.name, p), std::move(parts[p])};
                if (options_.counted_before) child.before = options_.counted_before(child.name);
                if (child.before != Counted::all) queued.push_back(std::move(child));
            }
        }
        // First, so that the parts of a subtree under way finish soon and
        // their parent's name replaces theirs in a checkpoint.
        std::lock_guard lock(mutex_);
        queue_.insert(queue_.begin(), std::make_move_iterator(queued.begin()), std::make_move_iterator(queued.end()));
        ready_.notify_all();
    }
    std::uint64_t started() const { return started_.load(); }

    std::size_t bytes() const {
        std::size_t listed = 0;
        for (const Path& p : paths) listed += sizeof(Path) + p.capacity() * sizeof(int);
        for (const Item& item : part)
            listed += sizeof(Item) + item.path.capacity() * sizeof(int) + item.name.capacity() * 8;
        return listed;
    }

private:
    // The path of a subtree handed in by name: its parent's split again
    // where this search has not split it itself.
    bool path_of(Walker& walker, Sink& sink, Item& item) {
        if (item.name[0] >= paths.size()) return false;
        item.path = paths[item.name[0]];
        std::vector<Path> parts;
        for (std::size_t depth = 1; depth < item.name.size(); ++depth) {
            const SubtreeName parent(item.name.begin(), item.name.begin() + static_cast<std::ptrdiff_t>(depth));
            bool found = false;
            {
                std::lock_guard lock(mutex_);
                if (const auto at = kept_.find(parent); at != kept_.end() && item.name[depth] < at->second.size()) {
                    item.path = at->second[item.name[depth]];
                    found = true;
                }
            }
            if (found) continue;
            if (parts_of(walker, item.path, sink, parts) == Walker::End::stopped) return false;
            if (item.name[depth] >= parts.size()) return false;
            item.path = parts[item.name[depth]];
            keep_parts(parent, parts);
        }
        return true;
    }
    void keep_parts(const SubtreeName& name, const std::vector<Path>& parts) {
        std::lock_guard lock(mutex_);
        if (kept_.size() >= parts_kept) kept_.clear();
        kept_[name] = parts;
    }

    const SolveOptions& options_;
    std::mutex& callbacks_;  // next_subtree and the rest are the caller's
    const std::atomic<bool>& halt_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Item> queue_;
    std::size_t busy_ = 0;  // workers with a subtree taken
    std::map<SubtreeName, std::vector<Path>> kept_;
    std::atomic<std::uint64_t> started_{0};
};

// How many walkers a search runs and how much they may remember together,
// from what the memory budget leaves once the shared tables and the list of
// subtrees are made: every thread reads the shared tables and keeps its own
// walk, and all remember in one table.
struct Budget {
    unsigned threads = 1;
    std::size_t memo = 0;
};

// `taken` bytes are the shared tables', `each` each walk's; `one` says that
// the search must run on one thread, `memo` that it remembers completions.
Budget budget_for(const Schedule& schedule, bool one, bool memo, std::size_t taken, std::size_t each,
                  std::size_t most_busy) {
    Budget b;
    unsigned wanted = schedule.threads == 0 ? std::thread::hardware_concurrency() : schedule.threads;
    if (one || wanted == 0) wanted = 1;
    wanted = static_cast<unsigned>(std::clamp<std::size_t>(most_busy, 1, wanted));
    each = std::max<std::size_t>(each, 1);
    const std::size_t spare = schedule.memory_budget - std::min(schedule.memory_budget, taken);
    b.threads = static_cast<unsigned>(std::clamp<std::size_t>(spare / each, 1, wanted));
    // Remembering completions pays wherever one state is reached by many
    // routes, which in a count of every tiling it is, copies or not.
    if (memo) {
        const std::size_t left = spare - std::min(spare, b.threads * each);
        b.memo = std::min(memo_bytes, left / 2);
    }
    return b;
}

// What the workers find, gathered for the caller: the tilings kept, the
// totals, a failure, a limit reached. Its mutex also keeps the caller's
// callbacks to one at a time.
struct Findings {
    alignas(64) std::mutex mutex;
    // Each worker's counts as it last published them, under a lock of its
    // own that only the progress reports share: a worker publishes every few
    // thousand nodes and should not wait for the others to do it.
    struct Published {
        std::mutex mutex;
        Tally all, distinct;
    };
    std::deque<Published> published;  // the deque itself under `mutex`
    bool limit_reached = false;
    std::string failure;
    std::vector<Solution> kept;
    Tally total_all, total_distinct;
};

class Counter;

// One search: the tables every worker shares, its subtrees, and what the
// workers report to.
class Run {
public:
    Run(const Problem& problem, const SolveOptions& options)
        : problem(problem),
          options(options),
          interval(std::max<std::uint64_t>(options.progress_interval, 1)),
          next_report(interval),
          subtrees(options, found.mutex, halt),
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

    Placements placed;
    int group = 1;
    // Per option, with distinct, the fill_order() of its first cell.
    std::vector<int> first_filled;
    std::unique_ptr<Tree> tree;
    // The first cuts the search, then searches with the others.
    std::vector<std::unique_ptr<Walker>> walkers;
    bool counting = false;  // tilings are only counted, all of them
    // A subtree running long is split: nothing is delivered tiling by
    // tiling, so a subtree stopped part way can be searched again in parts.
    bool splits = false;
    // One walker searches, and nothing outside names its subtrees: neither
    // parts, nor a checkpoint, nor a plan to compare with another run.
    bool alone = false;
    std::uint64_t cut_nodes = 0;
    const std::chrono::steady_clock::time_point begun = std::chrono::steady_clock::now();

    Findings found;
    Subtrees subtrees;
    detail::SizeEstimate estimate;

    void finish(const SubtreeName& subtree, std::uint64_t nodes, const Count& all, const Count& distinct);
    void fail(const std::string& why) {
        std::lock_guard lock(found.mutex);
        if (found.failure.empty()) found.failure = why;
        halt = true;
    }
    // Under found.mutex.
    Progress progress(std::uint64_t total_nodes);

private:
    std::size_t shared_bytes() const {
        return placed.bytes() + first_filled.capacity() * sizeof(int) + tree->bytes();
    }
    void work(Walker& walker, std::uint64_t seed);
    bool take_on(Walker& walker, Counter& counter, const Item& item,
                 std::chrono::steady_clock::duration& searching);

    std::stop_callback<Halter> on_stop;
};

// One worker's reports: it counts and tests its tilings itself, and passes
// its totals on to the others only every few thousand nodes.
class Counter final : public Sink {
public:
    Counter(Run& run, Walker& walker) : r_(run), walker_(walker) {
        for (std::size_t g = 1; g < r_.placed.images.size(); ++g) whole_group_.push_back(static_cast<int>(g));
        std::lock_guard lock(r_.found.mutex);
        published_ = &r_.found.published.emplace_back();
    }

    // Neither call lets an exception out into the walk, where the
    // processor clones of an engine would end the program on it: memory
    // running out on a worker fails the search instead.
    bool solution(const std::vector<int>& ids) override {
        try {
            return take(ids);
        } catch (const std::bad_alloc&) {
            return out_of_memory();
        }
    }

    bool poll(std::uint64_t nodes) override {
        try {
            return report(nodes);
        } catch (const std::bad_alloc&) {
            return out_of_memory();
        }
    }

    // The subtree about to run is stopped at `deadline`, when there is one.
    void arm(std::optional<std::chrono::steady_clock::time_point> deadline) {
        deadline_ = deadline;
        expired_ = false;
    }
    void disarm() { deadline_.reset(); }
    bool expired() const { return expired_; }
    // The subtree stopped part way is to be searched again in parts: what
    // it counted so far goes.
    void drop_subtree() {
        walker_.counted() = {};
        all_ = {};
        distinct_ = {};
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
        std::lock_guard lock(r_.found.mutex);
        std::size_t start = 0;
        for (std::size_t i = 0; i < pending_classes_.size(); ++i) {
            if (o.on_solution_options) {
                one_.assign(pending_ids_.begin() + static_cast<std::ptrdiff_t>(start),
                            pending_ids_.begin() + static_cast<std::ptrdiff_t>(pending_ends_[i]));
                o.on_solution_options(one_, pending_classes_[i]);
            }
            start = pending_ends_[i];
            if (o.on_solution) o.on_solution(pending_solutions_[i]);
            if (o.keep_solutions) r_.found.kept.push_back(std::move(pending_solutions_[i]));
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
    // The search fails, and what this worker held back for the caller, cut
    // short part way, goes.
    bool out_of_memory() {
        pending_ids_.clear();
        pending_ends_.clear();
        pending_classes_.clear();
        pending_solutions_.clear();
        r_.fail(detail::out_of_memory("a search thread ran out of memory"));
        return false;
    }

    bool take(const std::vector<int>& ids) {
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

    bool report(std::uint64_t nodes) {
        const std::uint64_t total = r_.nodes.fetch_add(nodes) + nodes;
        flush();
        publish();
        if (r_.options.on_progress) {
            std::uint64_t due = r_.next_report.load();
            if (total >= due && r_.next_report.compare_exchange_strong(due, total + r_.interval)) {
                std::lock_guard lock(r_.found.mutex);
                r_.options.on_progress(r_.progress(total));
            }
        }
        if (deadline_ && std::chrono::steady_clock::now() >= *deadline_) {
            expired_ = true;
            deadline_.reset();
            return false;
        }
        return !r_.halt.load(std::memory_order_relaxed);
    }

    bool reached(const Tally& count) {
        if (r_.options.max_solutions == 0 || !count.reaches(r_.options.max_solutions)) return false;
        std::lock_guard lock(r_.found.mutex);
        r_.found.limit_reached = true;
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
        if (pending_classes_.size() >= batch) flush();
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
    Findings::Published* published_ = nullptr;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    bool expired_ = false;

    static constexpr std::size_t batch = 64;
    std::vector<int> pending_ids_, one_;
    std::vector<std::size_t> pending_ends_;
    std::vector<std::uint64_t> pending_classes_;
    std::vector<Solution> pending_solutions_;
};

Progress Run::progress(std::uint64_t total_nodes) {
    Progress p;
    p.nodes = total_nodes;
    Tally all, distinct;
    for (Findings::Published& each : found.published) {
        std::lock_guard lock(each.mutex);
        all.add(each.all);
        distinct.add(each.distinct);
    }
    p.all_solutions = all.value();
    p.distinct_solutions = distinct.value();
    p.solutions = options.distinct ? p.distinct_solutions : p.all_solutions;
    p.subtrees = estimate.taken_on();
    p.subtrees_done = estimate.done();
    p.fraction_done = estimate.fraction_done(total_nodes - std::min(total_nodes, cut_nodes), subtrees.started());
    return p;
}

void Run::finish(const SubtreeName& subtree, std::uint64_t subtree_nodes, const Count& all_count,
                 const Count& distinct_count) {
    // The share done follows the cut's subtrees searched whole.
    if (subtree.size() == 1) estimate.finish(subtree[0], subtree_nodes);
    std::lock_guard lock(found.mutex);
    if (options.on_subtree) options.on_subtree(subtree, all_count, distinct_count);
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

    const std::size_t shared = shared_bytes(), each = tree->walker_bytes();
    if (shared + each > options.memory_budget) {
        result.error = out_of_memory("it needs about " + detail::megabytes(shared + each) +
                                     " and may use " + detail::megabytes(options.memory_budget));
        return false;
    }
    const SolveOptions& o = options;
    counting = !o.distinct && !o.keep_solutions && !o.on_solution && !o.on_solution_options &&
               o.max_solutions == 0;
    walkers.push_back(tree->walker(halt));
    Counter counter(*this, *walkers[0]);
    // Alone, a subtree running long is searched on: its parts would only
    // be searched again by the same walker.
    splits = o.split_after > 0 && !o.keep_solutions && !o.on_solution && !o.on_solution_options &&
             o.max_solutions == 0 && !alone;
    const std::size_t wanted = alone ? alone_subtrees : wanted_subtrees;
    const bool stopped =
        cut(*walkers[0], {}, wanted, tree->cut_nodes(), counter, subtrees.paths) == Walker::End::stopped ||
        part_plan(*walkers[0], counter, subtrees.paths, o.part_index, o.part_count, subtrees.part) ==
            Walker::End::stopped;
    counter.flush();
    cut_nodes = result.nodes = walkers[0]->nodes();
    if (stopped) {
        result.status = Status::cancelled;
        return false;
    }
    result.subtrees = subtrees.paths.size();
    for (const Item& item : subtrees.part) result.part.push_back(item.name);
    result.shares = counting && o.memoise && tree->shares();
    result.status = Status::complete;
    return true;
}

void Run::work(Walker& walker, std::uint64_t seed) {
    const SolveOptions& o = options;
    try {
        Counter counter(*this, walker);
        std::mt19937_64 random(seed);
        using Clock = std::chrono::steady_clock;
        // A search of every tiling counts the time it took to get ready as
        // searched, so that the share done comes early; one that may stop
        // early probes only once it has searched.
        Clock::duration searching = o.max_solutions == 0 ? Clock::now() - begun : Clock::duration{};
        Clock::duration probing{};
        while (!halt.load(std::memory_order_relaxed)) {
            // The probes only tell the share done in the progress reports:
            // none before the first report is due, which a short search
            // never makes.
            while (probing < searching * probe_share && nodes.load(std::memory_order_relaxed) >= interval &&
                   !halt.load(std::memory_order_relaxed)) {
                const Clock::time_point start = Clock::now();
                const bool more = estimate.probe_next(walker, random, subtrees.paths);
                probing += Clock::now() - start;
                if (!more) break;
            }
            bool known = true;
            std::optional<Item> item = subtrees.take(walker, counter, known);
            if (!known) fail("a subtree handed to the search is not one of its subtrees");
            if (!item) break;
            if (!take_on(walker, counter, *item, searching)) break;
        }
        counter.poll(0);
        std::lock_guard lock(found.mutex);
        found.total_all.add(counter.all());
        found.total_distinct.add(counter.distinct());
    } catch (const std::bad_alloc&) {
        fail(out_of_memory("a search thread ran out of memory"));
    }
}

// Searches the subtree, or splits it: when parts of it were counted before,
// or when it runs past split_after. False when the search halts.
bool Run::take_on(Walker& walker, Counter& counter, const Item& item, std::chrono::steady_clock::duration& searching) {
    using Clock = std::chrono::steady_clock;
    const std::uint64_t nodes_before = walker.nodes();
    bool stopped = false;
    if (item.before == Counted::none) {
        const Clock::time_point start = Clock::now();
        std::optional<Clock::time_point> deadline;
        if (splits)
            deadline = start + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(options.split_after));
        counter.arm(deadline);
        stopped = walker.run(item.path, counting, counter) == Walker::End::stopped;
        counter.disarm();
        searching += Clock::now() - start;
        counter.flush();
        if (!stopped) {
            const auto [all_count, distinct_count] = counter.end_subtree();
            finish(item.name, walker.nodes() - nodes_before, all_count, distinct_count);
        }
    }
    if (item.before != Counted::none || (stopped && counter.expired())) {
        counter.drop_subtree();
        std::vector<Path> parts;
        stopped = parts_of(walker, item.path, counter, parts) == Walker::End::stopped;
        if (!stopped && parts.empty()) finish(item.name, walker.nodes() - nodes_before, 0, 0);
        else if (!stopped) subtrees.split(item, parts);
    }
    subtrees.put_down();
    return !stopped;
}

void Run::search(SolveResult& result) {
    const SolveOptions& o = options;
    subtrees.choose();
    estimate.plan(subtrees.paths.size(), subtrees.taken_on(), static_cast<bool>(o.on_progress));
    // The list of subtrees is the budget's too.
    const Budget budget = budget_for(o, o.max_solutions != 0, counting && o.memoise,
                                     shared_bytes() + subtrees.bytes() + estimate.bytes(), tree->walker_bytes(),
                                     subtrees.most_busy(splits));

    // The walkers are made here, on the caller's thread, so that one that
    // does not fit leaves fewer threads rather than a failure.
    try {
        while (walkers.size() < budget.threads) walkers.push_back(tree->walker(halt));
    } catch (const std::bad_alloc&) {
    }
    // A share remembers the states above the shared ones, which every share
    // meets, and below them only its own: it needs less room, and ranks on
    // one machine that each fill the whole budget crowd out each other's
    // caches (eight ranks counted faster with a quarter of it each).
    std::size_t memo = budget.memo;
    if (o.share_count > 1)
        memo = std::min<std::size_t>(memo, std::max<std::uint64_t>(memo_bytes / 8, memo_bytes * 2 / o.share_count));
    tree->remember(memo, walkers.size() > 1);
    if (o.share_count > 1 && !(counting && o.memoise && tree->share(o.share_index, o.share_count))) {
        result.status = Status::invalid;
        result.error = counting && o.memoise && tree->shares()
                           ? out_of_memory("a count shared out needs room to remember completions")
                           : "Only a count of every tiling that remembers completions can be shared out.";
        return;
    }
    std::vector<std::thread> workers;
    try {
        for (std::size_t w = 1; w < walkers.size(); ++w) workers.emplace_back([this, w] { work(*walkers[w], w); });
    } catch (const std::system_error&) {
        // Fewer threads than asked for: the others share out the work.
    }
    work(*walkers[0], 0);
    for (auto& t : workers) t.join();

    result.threads_used = static_cast<unsigned>(workers.size() + 1);
    result.nodes = 0;  // walker 0's count includes the cut
    for (const auto& w : walkers) result.nodes += w->nodes();
    result.all_count = found.total_all.value();
    result.distinct_count = o.distinct ? found.total_distinct.value() : Count();
    result.count = o.distinct ? result.distinct_count : result.all_count;
    result.solutions = std::move(found.kept);
    if (!found.failure.empty()) {
        result.status = Status::invalid;
        result.error = found.failure;
        result.solutions.clear();
    } else {
        result.status = found.limit_reached       ? Status::limit_reached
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
        const SolveOptions& o = options;
        run.alone = search && o.threads == 1 && o.part_count <= 1 && !o.counted_before && !o.on_subtree &&
                    !o.next_subtree && !o.on_split;
        if (run.prepare(result) && search) run.search(result);
    } catch (const std::bad_alloc&) {
        result = SolveResult{};
        result.error = out_of_memory("its tables do not fit");
    }
    return result;
}

// For a count of every tiling, the rest of the board once each open cell
// that only one-cell placements of one and the same piece cover has taken a
// copy of that piece; nullopt when no cell is so, when that leaves no cell
// open, or when the copies are too few (the search proves that at once).
// Copies of a piece are alike, so the tilings of the whole and of the rest
// correspond one to one. The rest is cut to the rectangle around its open
// cells, so that its own symmetries reduce its count; cells left apart from
// it would break them all. A distinct count keeps the whole board, whose
// symmetries are the ones its tilings are told apart by.
std::optional<Problem> without_monomino_cells(const Problem& problem, const SolveOptions& o) {
    if (o.distinct || o.keep_solutions || o.on_solution || o.on_solution_options || o.max_solutions != 0)
        return std::nullopt;
    // Most puzzles have no piece of one cell, which the shapes need not be
    // made to tell.
    const auto one_cell = [](const Piece& p) {
        return p.present() && std::all_of(p.cells.begin(), p.cells.end(), [&](Cell c) { return c == p.cells[0]; });
    };
    if (std::none_of(problem.pieces.begin(), problem.pieces.end(), one_cell) || !problem_error(problem).empty())
        return std::nullopt;
    const Board& board = problem.board;
    // Per cell: no placement yet, the one monomino piece that covers it, or
    // covered otherwise.
    constexpr int uncovered = -1, otherwise = -2;
    std::vector<int> cover(static_cast<std::size_t>(board.width) * board.height, uncovered);
    const auto mark = [&](int x, int y, int by) {
        int& c = cover[static_cast<std::size_t>(y) * board.width + x];
        c = c == uncovered ? by : c == by ? c : otherwise;
    };
    for (std::size_t p = 0; p < problem.pieces.size(); ++p) {
        if (!problem.pieces[p].present()) continue;
        for (const Orientation& shape : orientations(problem.pieces[p])) {
            const bool one = shape.cells.size() == 1;
            for (int y = 0; y < board.height; ++y)
                for (int x = 0; x < board.width; ++x) {
                    const bool fits = std::all_of(shape.cells.begin(), shape.cells.end(), [&](Cell c) {
                        return board.is_open(x + c.x, y + c.y);
                    });
                    if (fits)
                        for (Cell c : shape.cells) mark(x + c.x, y + c.y, one ? static_cast<int>(p) : otherwise);
                }
        }
    }
    Problem rest = problem;
    int left = board.width, top = board.height, right = -1, bottom = -1;
    bool filled = false;
    for (int y = 0; y < board.height; ++y)
        for (int x = 0; x < board.width; ++x) {
            if (!board.is_open(x, y)) continue;
            const int by = cover[static_cast<std::size_t>(y) * board.width + x];
            if (by >= 0) {
                if (--rest.pieces[static_cast<std::size_t>(by)].copies < 0) return std::nullopt;
                rest.board.set_hole(x, y);
                filled = true;
            } else {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    if (!filled || right < 0) return std::nullopt;
    Board cut_board = Board::rectangle(right - left + 1, bottom - top + 1);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (!rest.board.is_open(x, y)) cut_board.set_hole(x - left, y - top);
    rest.board = std::move(cut_board);
    return rest;
}

}  // namespace

SolveResult solve(const Problem& problem, const SolveOptions& options) {
    const std::optional<Problem> rest = without_monomino_cells(problem, options);
    const Problem& searched = rest ? *rest : problem;
    if (std::optional<SolveResult> swept = detail::count_by_frontier(searched, options)) return std::move(*swept);
    return solve_or_plan(searched, options, true);
}

SolveResult plan(const Problem& problem, const SolveOptions& options) {
    const std::optional<Problem> rest = without_monomino_cells(problem, options);
    return solve_or_plan(rest ? *rest : problem, options, false);
}

Answer answer(const Problem& problem, const SolveOptions& options) {
    Answer a;
    // A puzzle refused as it stands is the search's to report.
    if (problem_error(problem).empty()) {
        a.why_not = why_not(problem, options.stop);
        if (options.stop.stop_requested()) {
            a.why_not = {};
            a.result.status = Status::cancelled;
            return a;
        }
        if (a.proved()) {
            a.result.status = Status::complete;
            return a;
        }
    }
    a.result = solve(problem, options);
    return a;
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
