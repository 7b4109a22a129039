// tilewright-solve-mpi: counts the tilings of a saved page on every rank of
// an MPI run. Rank 0 reads the page, hands the puzzle to every rank and then
// the subtrees of the search, a batch at a time, to whichever rank asks; a
// subtree that runs long is split where it runs and its parts come back to
// rank 0 to be handed out again, so that ranks out of work take over parts of
// the last subtrees. A count of every tiling is shared out by shares of the
// count instead, every rank counting its own share of every subtree (see
// Given). Rank 0 searches too, on a thread of its own, and adds up the
// subtrees' counts, printing a total only when every subtree has been
// counted exactly once. A rank that dies takes the run down
// with it (mpirun ends every rank and says which one died): no total then.

#include <mpi.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/arguments.h"
#include "cli/page_loader.h"
#include "cli/printable.h"
#include "cli/problem_text.h"
#include "cli/progress_line.h"
#include "cli/split_count.h"
#include "cli/why_not_text.h"
#include "solver/solve.h"

namespace {

constexpr int Found = 0, None = 1, Failed = 2;
constexpr int Coordinator = 0;

// What the ranks say to each other. Every message is an array of 64-bit
// numbers. A count, of any size, is its number of limbs and then the limbs
// (see solver::Count), and a subtree's name its length and then its numbers.
// What a rank did with its subtrees rides along as news: Finished, the name,
// its count and its distinct count; or Split, the name and its parts.
enum Tag : int {
    Ask = 1,  // to rank 0: nodes so far, subtrees wanted, news
    Give,     // from rank 0: Later, or Here and subtrees to search (none when all are counted)
    Stop,     // from rank 0: enough solutions, end the search
    Done,     // to rank 0: status, nodes, count, news
    Error,    // to rank 0: the text of a failure that ends the run
    Finish,   // from rank 0: nothing more will come, end
};

enum News : std::uint64_t { Finished, Split };
// Given with the subtrees: Later when none is left to give now, but some
// under way may still be split.
enum Giving : std::uint64_t { Here, Later };
// Here comes with the share of the count the subtrees are to be counted for
// and the number of shares (see Given), then, for each subtree, how much of
// it was counted before and its name.

// A rank asks for as many subtrees at a time as take it about this long, so
// that a puzzle of a great many small subtrees does not spend its time on
// messages, nor one of a few large ones on a rank that holds too many.
constexpr std::chrono::milliseconds batch_time{50};

using Message = std::vector<std::uint64_t>;

void put(Message& m, const solver::Count& count) {
    m.push_back(count.limbs().size());
    m.insert(m.end(), count.limbs().begin(), count.limbs().end());
}

void put(Message& m, const solver::SubtreeName& name) {
    m.push_back(name.size());
    m.insert(m.end(), name.begin(), name.end());
}

// The name at `at`, which then moves past it; nullopt past the message's
// end.
std::optional<solver::SubtreeName> take_name(const Message& m, std::size_t& at) {
    if (at >= m.size() || m[at] == 0 || m[at] > m.size() - at - 1) return std::nullopt;
    const auto first = m.begin() + static_cast<std::ptrdiff_t>(at + 1);
    const auto last = first + static_cast<std::ptrdiff_t>(m[at]);
    at += 1 + m[at];
    return solver::SubtreeName(first, last);
}

// The count at `at`, which then moves past it; nullopt past the message's
// end.
std::optional<solver::Count> take_count(const Message& m, std::size_t& at) {
    if (at >= m.size() || m[at] > m.size() - at - 1) return std::nullopt;
    const auto first = m.begin() + static_cast<std::ptrdiff_t>(at + 1);
    const auto last = first + static_cast<std::ptrdiff_t>(m[at]);
    at += 1 + m[at];
    return solver::Count::from_limbs(Message(first, last));
}

int fail(const std::string& message) {
    std::fprintf(stderr, "tilewright-solve-mpi: %s\n", printable(message).c_str());
    return Failed;
}

int rank_count() {
    int ranks = 1;
    MPI_Comm_size(MPI_COMM_WORLD, &ranks);
    return ranks;
}

void send(const Message& m, int to, Tag tag) {
    MPI_Send(m.data(), static_cast<int>(m.size()), MPI_UINT64_T, to, tag, MPI_COMM_WORLD);
}

// Waits for a message without holding a core: a rank that waits long (for
// the last subtrees of the others) must not slow down the ranks that search
// on the same machine, as a blocking receive that polls flat out would.
MPI_Status wait_for(int source, int tag) {
    MPI_Status status;
    auto pause = std::chrono::microseconds(1);
    for (int flag = 0;;) {
        MPI_Iprobe(source, tag, MPI_COMM_WORLD, &flag, &status);
        if (flag) return status;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(500));
    }
}

Message receive(const MPI_Status& status) {
    int size = 0;
    MPI_Get_count(&status, MPI_UINT64_T, &size);
    Message m(static_cast<std::size_t>(size));
    MPI_Recv(m.data(), size, MPI_UINT64_T, status.MPI_SOURCE, status.MPI_TAG, MPI_COMM_WORLD,
             MPI_STATUS_IGNORE);
    return m;
}

std::string receive_text(const MPI_Status& status) {
    int size = 0;
    MPI_Get_count(&status, MPI_CHAR, &size);
    std::string text(static_cast<std::size_t>(size), '\0');
    MPI_Recv(text.data(), size, MPI_CHAR, status.MPI_SOURCE, status.MPI_TAG, MPI_COMM_WORLD,
             MPI_STATUS_IGNORE);
    return text;
}

solver::SolveOptions search_options(const Arguments& args) {
    solver::SolveOptions options;
    options.split_after = split_seconds();
    options.max_solutions = args.limit;
    options.distinct = args.distinct;
    options.threads = args.threads == 0 ? 1 : args.threads;
    options.keep_solutions = false;
    return options;
}

// Rank 0's puzzle, as text, on every rank; empty when rank 0 could not read
// it (and said why).
std::string share(std::string text) {
    long long size = static_cast<long long>(text.size());
    MPI_Bcast(&size, 1, MPI_LONG_LONG, Coordinator, MPI_COMM_WORLD);
    text.resize(static_cast<std::size_t>(size));
    if (size > 0) MPI_Bcast(text.data(), static_cast<int>(size), MPI_CHAR, Coordinator, MPI_COMM_WORLD);
    return text;
}

// A subtree handed to a rank, and the share of its count the rank is to
// count: a count of every tiling that the solver can share out is, on
// several ranks, shared out by the states its walks meet deep down (see
// solver::Goal::share_count), one share a rank, every rank walking every
// subtree. A rank's subtrees then share what it remembers as on one machine:
// the states above that depth, met again and again from every subtree, are
// each rank's, and the work below them, most of it, is shared out; given
// runs of neighbouring subtrees instead, the ranks each counted most of the
// states below again. Any other count is shared out by subtree, in one
// share.
struct Given {
    std::uint64_t share = 0, shares = 1;
    solver::Handed handed;  // an empty name while none is ready
};

// Searches the subtrees that `next` hands out, nullopt once none is left,
// each for its share: one search for a share and then another, since the
// completions a search remembers are of its share alone. A subtree of
// another share ends the search under way once the subtrees under way in it
// are done, and begins the next. The first looks for a proof that there is
// no tiling, as solver::answer() does; the nodes and count are all the
// searches'.
solver::Answer search_shares(const solver::Problem& problem, solver::SolveOptions options,
                             const std::function<std::optional<Given>()>& next) {
    std::optional<Given> held;
    while (!held || held->handed.name.empty()) {
        if (held) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        held = next();
        if (!held) {
            solver::Answer none;
            none.result.status = solver::Status::complete;
            return none;
        }
    }
    std::uint64_t done_nodes = 0;
    if (const auto report = options.on_progress)
        options.on_progress = [&done_nodes, report](const solver::Progress& p) {
            solver::Progress all = p;
            all.nodes += done_nodes;
            report(all);
        };
    // The parts of a subtree split in one share would not be the others'.
    const double split_after = held->shares > 1 ? 0 : options.split_after;
    solver::Answer answer;
    solver::Count count;
    for (bool first = true; held; first = false) {
        const std::uint64_t share = held->share, shares = held->shares;
        options.share_index = share;
        options.share_count = shares;
        options.split_after = split_after;
        options.next_subtree = [&]() -> std::optional<solver::Handed> {
            std::optional<Given> given = held ? std::exchange(held, std::nullopt) : next();
            if (!given) return std::nullopt;
            if (!given->handed.name.empty() && (given->share != share || given->shares != shares)) {
                held = std::move(given);
                return std::nullopt;
            }
            return std::move(given->handed);
        };
        solver::Answer one = first ? solver::answer(problem, options) : solver::Answer{{}, solver::solve(problem, options)};
        done_nodes += one.result.nodes;
        count += one.result.count;
        if (first) answer.why_not = std::move(one.why_not);
        answer.result = std::move(one.result);
        if (answer.proved() || answer.result.status != solver::Status::complete) break;
    }
    answer.result.nodes = done_nodes;
    answer.result.count = std::move(count);
    return answer;
}

// A rank other than 0: searches the subtrees rank 0 gives it.
void work(const Arguments& args, const solver::Problem& problem) {
    solver::SolveOptions options = search_options(args);
    Message news;  // not yet sent
    bool split_news = false;
    std::uint64_t nodes = 0;
    std::stop_source stop;
    bool given_all = false;
    // The search makes these calls one at a time, so the MPI calls in them
    // never overlap, as MPI_THREAD_SERIALIZED asks.
    options.on_subtree = [&](const solver::SubtreeName& s, const solver::Count& count,
                             const solver::Count& distinct_count) {
        news.push_back(Finished);
        put(news, s);
        put(news, count);
        put(news, distinct_count);
    };
    options.on_split = [&](const solver::SubtreeName& s, std::uint64_t parts) {
        news.push_back(Split);
        put(news, s);
        news.push_back(parts);
        split_news = true;
    };
    options.on_progress = [&](const solver::Progress& p) {
        nodes = p.nodes;
        int flag = 0;
        MPI_Iprobe(Coordinator, Stop, MPI_COMM_WORLD, &flag, MPI_STATUS_IGNORE);
        if (flag) stop.request_stop();
    };
    std::deque<Given> batch;
    std::uint64_t wanted = 1;
    auto asked = std::chrono::steady_clock::now();
    const auto next = [&]() -> std::optional<Given> {
        // The parts of a subtree split here go back at once, for ranks out
        // of work.
        if ((batch.empty() || split_news) && !given_all) {
            const auto now = std::chrono::steady_clock::now();
            Message ask = {nodes, wanted};
            ask.insert(ask.end(), news.begin(), news.end());
            news.clear();
            split_news = false;
            send(ask, Coordinator, Ask);
            const Message give = receive(wait_for(Coordinator, Give));
            if (!give.empty() && give[0] == Here) {
                if (now - asked < batch_time / 2) wanted = std::min<std::uint64_t>(wanted * 2, 1 << 16);
                else if (now - asked > batch_time * 2 && wanted > 1) wanted /= 2;
                asked = now;
                std::size_t at = 3;
                bool any = false;
                while (at < give.size()) {
                    const auto before = static_cast<solver::Counted>(give[at++]);
                    std::optional<solver::SubtreeName> name = take_name(give, at);
                    if (!name) break;
                    batch.push_back({give[1], give[2], {std::move(*name), before}});
                    any = true;
                }
                given_all = !any && batch.empty();
            }
        }
        if (batch.empty()) return given_all ? std::nullopt : std::optional<Given>(Given{});
        Given g = std::move(batch.front());
        batch.pop_front();
        return g;
    };
    options.stop = stop.get_token();

    // Every rank finds the same proof, when there is one, and ends at once.
    const solver::SolveResult result = search_shares(problem, options, next).result;
    if (result.status == solver::Status::invalid) {
        const std::string& error = result.error;
        MPI_Send(error.data(), static_cast<int>(error.size()), MPI_CHAR, Coordinator, Error,
                 MPI_COMM_WORLD);
    } else {
        Message done = {static_cast<std::uint64_t>(result.status), result.nodes};
        put(done, result.count);
        done.insert(done.end(), news.begin(), news.end());
        send(done, Coordinator, Done);
    }
    // A Stop may still be on its way; Finish comes after it.
    for (MPI_Status status = wait_for(Coordinator, MPI_ANY_TAG);; status = wait_for(Coordinator, MPI_ANY_TAG)) {
        receive(status);
        if (status.MPI_TAG == Finish) return;
    }
}

using Clock = std::chrono::steady_clock;
// Indices into the subtrees to count, from the first to one past the last.
using Run = std::pair<std::size_t, std::size_t>;

struct RankWork {
    // The spans of the run the rank waited for work, and since when it has
    // been waiting, if it is.
    std::vector<std::pair<Clock::time_point, Clock::time_point>> waited;
    std::optional<Clock::time_point> waiting;
    std::uint64_t subtrees = 0;
    std::uint64_t nodes = 0;
    bool done = false;
    Run todo;  // the subtrees this rank is to take next
    std::uint64_t share = 0;  // that they are to be counted for
};

// Rank 0: hands out the subtrees, searches some itself, adds up.
class Coordination {
public:
    Coordination(const Arguments& args, const solver::Problem& problem)
        : args_(args), problem_(problem), options_(search_options(args)),
          split_(args, problem, options_), ranks_(static_cast<std::size_t>(rank_count())),
          progress_(stderr, isatty(STDERR_FILENO)) {
        bool parts_counted = false;
        for (const solver::SubtreeName& s : split_.counts().part())
            if (const solver::Counted before = split_.counts().counted(s); before != solver::Counted::all) {
                index_[s] = todo_.size();
                todo_.push_back({s, before});
                parts_counted = parts_counted || before == solver::Counted::some;
            }
        const std::size_t n = todo_.size(), ranks = ranks_.size();
        // A subtree some of whose parts were counted before is searched in
        // parts, which the shares could not count alike.
        if (split_.shares() && ranks > 1 && !parts_counted) {
            shares_ = ranks;
            sums_.resize(n);
        }
        // Each rank starts on a run of subtrees of its own (see batch()):
        // every subtree for a share of its own, or a part of them.
        for (std::size_t r = 0; r < ranks; ++r) {
            if (shares_ > 1) ranks_[r].todo = {0, n};
            else ranks_[r].todo = {n * r / ranks, n * (r + 1) / ranks};
            ranks_[r].share = shares_ > 1 ? r : 0;
        }
    }

    int run() {
        std::thread own([this] { search_here(); });
        int ended = 0;
        auto pause = std::chrono::microseconds(1);
        while (ended < static_cast<int>(ranks_.size())) {
            int flag = 0;
            MPI_Status status;
            MPI_Iprobe(MPI_ANY_SOURCE, MPI_ANY_TAG, MPI_COMM_WORLD, &flag, &status);
            if (flag) {
                if (status.MPI_TAG == Error) {
                    fail("rank " + std::to_string(status.MPI_SOURCE) + ": " + receive_text(status));
                    MPI_Abort(MPI_COMM_WORLD, Failed);
                }
                ended += answer(status.MPI_SOURCE, status.MPI_TAG, receive(status));
                pause = std::chrono::microseconds(1);
            } else if (own_done_.exchange(false)) {
                ++ended;
            } else {
                // Short enough that a rank asking for work waits little.
                std::this_thread::sleep_for(pause);
                pause = std::min(pause * 2, std::chrono::microseconds(100));
            }
            show_progress();
        }
        own.join();
        progress_.erase();
        for (int r = 1; r < static_cast<int>(ranks_.size()); ++r) send({}, r, Finish);
        return report();
    }

private:
    // Takes one message; 1 when it is the rank's last.
    int answer(int rank, int tag, Message m) {
        RankWork& work = ranks_[static_cast<std::size_t>(rank)];
        if (tag == Ask) {
            m.resize(std::max<std::size_t>(m.size(), 2));
            work.nodes = m[0];
            take_news(work, m, 2);
            send(batch(work, m[1]), rank, Give);
            return 0;
        }
        m.resize(std::max<std::size_t>(m.size(), 3));
        std::size_t at = 2;
        ended(work, static_cast<solver::Status>(m[0]), take_count(m, at).value_or(0), m[1]);
        take_news(work, m, at);
        return 1;
    }

    void take_news(RankWork& work, const Message& m, std::size_t at) {
        while (at < m.size()) {
            const std::uint64_t kind = m[at++];
            std::optional<solver::SubtreeName> s = take_name(m, at);
            if (!s) return;
            if (kind == Split) {
                if (at >= m.size()) return;
                split(*s, m[at++]);
                continue;
            }
            std::optional<solver::Count> count = take_count(m, at), distinct_count = take_count(m, at);
            if (!distinct_count) return;
            record(work, *s, *count, *distinct_count);
        }
    }

    std::optional<Given> next() {
        const Message one = batch(ranks_[Coordinator], 1);
        if (one.size() < 4) return one.empty() || one[0] == Here ? std::nullopt : std::optional(Given{});
        std::size_t at = 4;
        return Given{one[1], one[2],
                     {take_name(one, at).value_or(solver::SubtreeName{}), static_cast<solver::Counted>(one[3])}};
    }

    // Up to `wanted` subtrees from the rank's own run, and never more than a
    // share of those left that lets every rank still have some near the end.
    // A run is of neighbours in the search's order, which meet the same
    // states more often than subtrees far apart do. A rank whose run is done
    // takes the parts of subtrees split elsewhere, or else the second half of
    // the longest run left, for that run's share; Later while it finds none
    // but some under way may still be split.
    Message batch(RankWork& work, std::uint64_t wanted) {
        const std::lock_guard lock(mutex_);
        const Clock::time_point now = Clock::now();
        Run& run = work.todo;
        if (run.first == run.second && parts_.empty()) {
            RankWork* longest = &work;
            for (RankWork& other : ranks_)
                if (other.todo.second - other.todo.first > longest->todo.second - longest->todo.first)
                    longest = &other;
            // Rounded down, so that the last subtree of a run goes to a rank out
            // of work rather than waiting for its own rank.
            const std::size_t half = (longest->todo.first + longest->todo.second) / 2;
            run = {half, longest->todo.second};
            longest->todo.second = half;
            work.share = longest->share;
        }
        std::size_t left = parts_.size();
        for (const RankWork& other : ranks_) left += other.todo.second - other.todo.first;
        const std::size_t own = run.first < run.second ? run.second - run.first : parts_.size();
        if (halted_ || own == 0) {
            if (!work.waiting) work.waiting = now;
            return {halted_ || (left == 0 && under_way_ == 0) ? Here : Later};
        }
        if (work.waiting) work.waited.emplace_back(*std::exchange(work.waiting, std::nullopt), now);
        const std::size_t share = std::max<std::size_t>(1, left / (2 * ranks_.size()));
        const std::size_t n = std::min<std::size_t>({static_cast<std::size_t>(wanted), share, own});
        Message given = {Here, work.share, shares_};
        for (std::size_t i = 0; i < n; ++i) {
            const solver::Handed& h = run.first < run.second ? todo_[run.first + i] : parts_.front();
            given.push_back(static_cast<std::uint64_t>(h.before));
            put(given, h.name);
            if (run.first >= run.second) parts_.pop_front();
        }
        if (run.first < run.second) run.first += n;
        under_way_ += n;
        return given;
    }

    // A subtree given out is split into `parts`: they are given out first,
    // but for those counted before.
    void split(const solver::SubtreeName& s, std::uint64_t parts) {
        split_.counts().split(s, parts);
        const std::lock_guard lock(mutex_);
        if (under_way_ > 0) --under_way_;
        for (std::uint64_t p = parts; p-- > 0;) {
            solver::SubtreeName part = s;
            part.push_back(p);
            if (const solver::Counted before = split_.counts().counted(part); before != solver::Counted::all)
                parts_.push_front({std::move(part), before});
        }
    }

    // A subtree counted for every share is counted.
    void record(RankWork& work, const solver::SubtreeName& s, const solver::Count& count,
                const solver::Count& distinct_count) {
        std::optional<solver::Count> whole;
        if (shares_ == 1) whole = count;
        {
            const std::lock_guard lock(mutex_);
            if (const auto at = index_.find(s); shares_ > 1 && at != index_.end()) {
                auto& [sum, shares] = sums_[at->second];
                sum += count;
                if (++shares == shares_) whole = sum;
            }
        }
        if (whole) split_.record(s, *whole, distinct_count);
        const std::lock_guard lock(mutex_);
        if (under_way_ > 0) --under_way_;
        ++work.subtrees;
        counted_ += args_.distinct ? distinct_count : count;
        if ((args_.limit != 0 && counted_ >= args_.limit) || !split_.counts().failure().empty()) halt();
    }

    void ended(RankWork& work, solver::Status status, const solver::Count& count, std::uint64_t nodes) {
        const std::lock_guard lock(mutex_);
        work.done = true;
        if (!work.waiting) work.waiting = Clock::now();
        work.nodes = nodes;
        if (status == solver::Status::limit_reached || (args_.limit != 0 && count >= args_.limit)) {
            limit_reached_ = true;
            halt();
        }
    }

    // Enough solutions, or a checkpoint that cannot be written: no more
    // subtrees, and those under way end now.
    void halt() {
        if (halted_) return;
        halted_ = true;
        own_stop_.request_stop();
        stop_others_ = true;
    }

    void search_here() {
        solver::SolveOptions options = options_;
        RankWork& work = ranks_[Coordinator];
        options.on_subtree = [&](const solver::SubtreeName& s, const solver::Count& count,
                                 const solver::Count& distinct_count) { record(work, s, count, distinct_count); };
        options.on_split = [this](const solver::SubtreeName& s, std::uint64_t parts) { split(s, parts); };
        options.on_progress = [&](const solver::Progress& p) {
            const std::lock_guard lock(mutex_);
            work.nodes = p.nodes;
        };
        options.stop = own_stop_.get_token();
        const solver::Answer answer = search_shares(problem_, options, [this] { return next(); });
        const solver::SolveResult& result = answer.result;
        if (answer.proved()) {
            split_.record_none();
            const std::lock_guard lock(mutex_);
            proof_ = answer.why_not;
            halt();
        }
        if (result.status == solver::Status::invalid) {
            const std::lock_guard lock(mutex_);
            own_error_ = result.error;
        } else {
            ended(work, result.status, result.count, result.nodes);
        }
        own_done_ = true;
    }

    void show_progress() {
        std::uint64_t nodes = 0;
        solver::Count counted;
        bool stop_others = false;
        {
            const std::lock_guard lock(mutex_);
            if (!own_error_.empty()) {
                fail(args_.page + ": " + own_error_);
                MPI_Abort(MPI_COMM_WORLD, Failed);
            }
            for (const RankWork& w : ranks_) nodes += w.nodes;
            counted = counted_;
            stop_others = std::exchange(stop_others_, false);
        }
        if (stop_others)
            for (int r = 1; r < static_cast<int>(ranks_.size()); ++r)
                if (!ranks_[static_cast<std::size_t>(r)].done) send({}, r, Stop);
        solver::Progress progress;
        progress.solutions = std::move(counted);
        progress.nodes = nodes;
        progress_.update(progress);
    }

    int report() {
        if (!proof_.reason.empty())
            std::fprintf(stderr, "tilewright-solve-mpi: %s",
                         why_not_text(args_.page, problem_.board, proof_).c_str());
        solver::Count count;
        if (args_.limit != 0 && (limit_reached_ || counted_ >= args_.limit)) {
            count = args_.limit;
            write_line(solutions_label(args_.distinct) + ": " + count.str());
        } else {
            try {
                write_line(split_.last_line());
            } catch (const SplitCountError& e) {
                return fail(args_.page + ": " + e.what());
            }
            if (!split_.unwritten().empty())
                fail(args_.page + ": the count is whole, but the checkpoint was not written: " + split_.unwritten());
            count = split_.counts().total();
        }
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) return fail("cannot write the count");
        std::uint64_t nodes = 0;
        std::string line = "ranks:";
        for (std::size_t r = 0; r < ranks_.size(); ++r) {
            const RankWork& w = ranks_[r];
            line += (r ? "; " : " ") + std::to_string(r) + ": " + std::to_string(w.subtrees) +
                    " subtrees, " + short_count(w.nodes) + " nodes";
            nodes += w.nodes;
        }
        std::fprintf(stderr, "%s\n", line.c_str());
        // A proof leaves nothing to share out.
        if (proof_.reason.empty())
            std::fprintf(stderr, "busy in the last tenth of the run: %.0f %% of the ranks\n", 100 * busy_at_the_end());
        std::fprintf(stderr, "time: %.3f s, %s nodes\n", progress_.elapsed().count(),
                     short_count(nodes).c_str());
        return count.is_zero() ? None : Found;
    }

    // The share of the ranks' time in the last tenth of the run that they
    // spent with work: how well the last subtrees were shared out.
    double busy_at_the_end() const {
        const Clock::time_point end = Clock::now();
        const Clock::time_point from = end - (end - begun_) / 10;
        double waited = 0;
        for (const RankWork& w : ranks_) {
            auto in_window = [&](Clock::time_point a, Clock::time_point b) {
                return std::chrono::duration<double>(std::max(Clock::duration{}, std::min(b, end) - std::max(a, from)))
                    .count();
            };
            for (const auto& [a, b] : w.waited) waited += in_window(a, b);
            if (w.waiting) waited += in_window(*w.waiting, end);
        }
        const double whole = std::chrono::duration<double>(end - from).count() * static_cast<double>(ranks_.size());
        return whole > 0 ? 1 - std::min(1.0, waited / whole) : 1;
    }

    static void write_line(const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }

    const Arguments& args_;
    const solver::Problem& problem_;
    const solver::SolveOptions options_;
    SplitCount split_;
    std::vector<RankWork> ranks_;  // by rank
    ProgressLine progress_;
    const Clock::time_point begun_ = Clock::now();

    std::mutex mutex_;  // what the search thread shares with the messages
    std::vector<solver::Handed> todo_;
    std::uint64_t shares_ = 1;  // of the count, one a rank or one for all
    // With several shares, each subtree's place in todo_, and its count so
    // far and the shares that counted it.
    std::map<solver::SubtreeName, std::size_t> index_;
    std::vector<std::pair<solver::Count, std::uint64_t>> sums_;
    std::deque<solver::Handed> parts_;  // of subtrees split, to give out first once a run is done
    std::uint64_t under_way_ = 0;  // subtrees given out, neither counted nor split yet
    solver::Count counted_;  // solutions in the finished subtrees, as printed
    bool halted_ = false, stop_others_ = false, limit_reached_ = false;
    std::string own_error_;
    solver::WhyNot proof_;  // that there is no tiling, when rank 0 found one
    std::stop_source own_stop_;
    std::atomic<bool> own_done_{false};
};

// The arguments, or the exit status when there is nothing to count.
std::optional<int> check_arguments(int argc, char** argv, bool speaks, Arguments& args) {
    try {
        args = parse_arguments(std::vector<std::string>(argv + 1, argv + argc));
        if (args.help || args.version) {
            if (speaks && args.help) std::printf("%s\n\n%s", mpi_usage, help_text(true).c_str());
            if (speaks && args.version) std::printf("tilewright-solve-mpi %s\n", TILEWRIGHT_VERSION);
            if (speaks && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
                fail(args.help ? "cannot write the help" : "cannot write the version");
                return Failed;
            }
            return Found;
        }
        if (!args.sum.empty() || args.part)
            throw UsageError("the ranks share the subtrees out themselves: --part and --sum are "
                             "for tilewright-solve");
        if (!args.count) throw UsageError("tilewright-solve-mpi only counts: give --count");
        return std::nullopt;
    } catch (const UsageError& e) {
        if (speaks) {
            fail(e.what());
            std::fprintf(stderr, "%s\n", mpi_usage);
        }
        return Failed;
    }
}

int count_on_ranks(int argc, char** argv) {
    int rank = 0;
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    Arguments args;
    if (const std::optional<int> status = check_arguments(argc, argv, rank == Coordinator, args))
        return *status;
    if (rank != Coordinator) {
        const std::string text = share("");
        if (text.empty()) return Failed;
        work(args, problem_from_text(text));
        return Found;
    }
    // Everything that can go wrong before the search goes wrong here, so
    // that the other ranks are told by an empty puzzle rather than killed.
    solver::Problem problem;
    std::unique_ptr<Coordination> coordination;
    try {
        problem = load_page(args.page);
        if (const std::string error = solver::problem_error(problem); !error.empty())
            throw SplitCountError(error);
        coordination = std::make_unique<Coordination>(args, problem);
    } catch (const SplitCountError& e) {
        fail(args.page + ": " + e.what());
    } catch (const std::exception& e) {
        fail(e.what());
    }
    if (share(coordination ? problem_text(problem) : "").empty()) return Failed;
    return coordination->run();
}

}  // namespace

int main(int argc, char** argv) {
    int provided = 0;
    MPI_Init_thread(&argc, &argv, MPI_THREAD_SERIALIZED, &provided);
    if (provided < MPI_THREAD_SERIALIZED) {
        fail("this MPI cannot take calls from the search's threads (no MPI_THREAD_SERIALIZED)");
        MPI_Abort(MPI_COMM_WORLD, Failed);
    }
    const int status = count_on_ranks(argc, argv);
    MPI_Finalize();
    return status;
}
