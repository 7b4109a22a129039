#pragma once
// Completion counts by state, remembered by every walker of one count: the
// cells filled (W words) and the copies left (one number below `copies_end`)
// name a state, and a state counted once is seldom counted again on this
// machine, whichever thread meets it next. Internal to the solver library.
//
// The table is cut into stripes by the states' hashes, and a stripe into
// buckets of two cache lines, four for the widest boards: a lookup reads one
// bucket, mostly its first line. A bucket starts with a sequence number, odd
// while a walker writes it. A lookup takes no lock: it reads the entries and
// trusts them only if the number is the same even one before and after;
// else it counts the state itself. An addition takes the bucket by making
// its number odd, and gives up rather than wait when another walker has it.
// So a torn entry is never believed, and a count is always exact: anything
// the memo misses is walked.
//
// A stripe grows by steps up to the size its share of the budget affords,
// planned from the top so that the last step takes nearly all of it.
// Growing takes every bucket of the old table and keeps them taken, so that
// walkers still reading it miss rather than wait, and the old table stays
// until the memo goes, unless one walker alone uses the memo. At its last
// size a full bucket makes room by dropping its entry with the most cells
// filled: the one that stands for the smallest part of the walk. Nothing
// here throws: memory that runs out only stops the memo growing.

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "solver/count.h"
#include "solver/engine.h"

namespace solver::detail {

template <int W>
class Memo {
public:
    // `shared`: more than one walker uses it at once.
    Memo(std::size_t bytes, bool shared, std::uint64_t copies_end)
        : shared_(shared),
          stripe_mask_(shared ? shared_stripes - 1 : 0),
          copies_bits_(std::bit_width(copies_end)),
          copies_mask_((std::uint64_t{1} << copies_bits_) - 1) {
        const std::size_t each = bytes / (stripe_mask_ + 1);
        big_budget_ = each / 32;
        if (each - big_budget_ <= 16 * table_overhead) return;
        // Steps of eight near the top, where moving and zeroing cost most;
        // of two below, so that a small count touches little more memory
        // than it uses. With every outgrown table kept the steps add up to
        // less than 7/6 of the last; with only the one before it, to 9/8.
        const std::size_t room = each - big_budget_ - 16 * table_overhead;
        const std::size_t top = (shared ? room / 7 * 6 : room / 9 * 8) / bucket_bytes;
        const std::size_t first = first_buckets / (stripe_mask_ + 1);
        if (top < first) return;
        for (std::size_t buckets = top; buckets >= first; buckets /= buckets > top / 64 ? 8 : 2)
            steps_.push_back(buckets);
        std::reverse(steps_.begin(), steps_.end());
        for (std::size_t k = 0; k <= stripe_mask_; ++k) grow(stripes_[k], nullptr);
    }
    Memo(const Memo&) = delete;
    Memo& operator=(const Memo&) = delete;

    // `count` comes in as a fresh tally.
    [[gnu::always_inline]] bool find(const std::uint64_t (&filled)[W], std::uint64_t copies, Tally& count) const {
        const std::uint64_t h = hash(filled, copies);
        const Table* t = stripe(h).table.load(std::memory_order_acquire);
        if (!t) return false;
        const Word* b = t->bucket(h);
        const std::uint64_t seq = b[0].load(std::memory_order_acquire);
        if (seq & 1) return false;
        for (int e = 0; e < per_bucket; ++e) {
            const std::uint64_t tag = b[1 + e].load(std::memory_order_relaxed);
            // A bucket fills from its start and never empties.
            if (tag == 0) return false;
            if ((tag & copies_mask_) != copies + 1 || !same(cells_of(b, e), filled)) continue;
            std::atomic_thread_fence(std::memory_order_acquire);
            if (b[0].load(std::memory_order_relaxed) != seq) return false;
            const std::uint64_t value = (tag & ~Big) >> copies_bits_;
            if (tag & Big) count.add(*reinterpret_cast<const Count*>(value << 3));
            else count.low = value;
            return true;
        }
        return false;
    }

    // Whether the table has outgrown the caches, so that a walker gains by
    // reading ahead the buckets it is about to look up.
    bool far() const {
        const Table* first = stripes_[0].table.load(std::memory_order_relaxed);
        return first && first->buckets * bucket_bytes * (stripe_mask_ + 1) >= far_from;
    }
    // Starts reading the bucket of a state about to be looked up, so that
    // the lookups of a node's children wait for memory together.
    void prefetch(const std::uint64_t (&filled)[W], std::uint64_t copies) const {
        const std::uint64_t h = hash(filled, copies);
        const Table* t = stripe(h).table.load(std::memory_order_relaxed);
        if (!t) return;
        const Word* b = t->bucket(h);
        for (int l = 0; l < bucket_words; l += 8) __builtin_prefetch(b + l);
    }

    void insert(const std::uint64_t (&filled)[W], std::uint64_t copies, const Tally& count) {
        const std::uint64_t h = hash(filled, copies);
        Stripe& s = stripe(h);
        Table* t = s.table.load(std::memory_order_acquire);
        if (!t) return;
        std::uint64_t tag;
        if (!tag_of(s, copies, count, tag)) return;
        Word* b = t->bucket(h);
        std::uint64_t seq = b[0].load(std::memory_order_relaxed);
        // A walker alone has no one to tell that it is writing.
        if (shared_ && ((seq & 1) || !b[0].compare_exchange_strong(seq, seq + 1, std::memory_order_acquire))) return;
        std::atomic_thread_fence(std::memory_order_release);
        const int at = slot_for(b, filled, copies + 1);
        const bool fresh = at >= 0 && b[1 + at].load(std::memory_order_relaxed) == 0;
        if (at >= 0) write(b, at, filled, tag);
        b[0].store(seq + 2, std::memory_order_release);
        if (!fresh) return;
        const std::size_t grow_at = t->grow_at.load(std::memory_order_relaxed);
        if (grow_at == SIZE_MAX) return;
        std::size_t used = s.used.load(std::memory_order_relaxed) + 1;
        if (shared_) used = s.used.fetch_add(1, std::memory_order_relaxed) + 1;
        else s.used.store(used, std::memory_order_relaxed);
        if (used >= grow_at) grow(s, t);
    }

private:
    using Word = std::atomic<std::uint64_t>;
    // Marks an entry whose count is too big to keep beside the copies; it
    // is kept whole on the side, and the entry holds its address.
    static constexpr std::uint64_t Big = std::uint64_t{1} << 63;
    // A bucket of two lines, or four for the widest boards: its sequence
    // number, then each entry's tag, then each entry's cells filled. A tag
    // holds the copies left plus one (0 while empty) in its low bits and the
    // count above them. A lookup that finds no tag with the copies it wants
    // reads the first line alone.
    static constexpr int bucket_words = 15 / (W + 1) >= 4 ? 16 : 32;
    static constexpr int per_bucket = (bucket_words - 1) / (W + 1);
    static constexpr std::size_t bucket_bytes = bucket_words * sizeof(Word);
    static constexpr std::size_t bucket_align = 128;
    static constexpr std::size_t table_overhead = 2 * bucket_align;
    static constexpr std::size_t far_from = std::size_t{16} << 20;
    // Room, in the first step, for the states of a count of a few
    // milliseconds, so that it never grows the table: moving the entries
    // and touching new pages cost more than the larger start.
    static constexpr std::size_t first_buckets = std::size_t{1} << 11;
    // Enough that walkers on every core seldom meet in one stripe's growth.
    static constexpr std::size_t shared_stripes = 64;

    struct Table {
        std::size_t buckets = 0;
        // The stripe's entries past which it grows; none at its last size.
        std::atomic<std::size_t> grow_at{SIZE_MAX};
        std::size_t step = 0;
        std::unique_ptr<Word[]> words;  // longer by bucket_align, for the buckets to start on it
        Word* base = nullptr;

        Word* bucket(std::uint64_t h) const {
            const auto at = static_cast<std::size_t>((static_cast<unsigned __int128>(h << 6) * buckets) >> 64);
            return base + at * bucket_words;
        }
    };
    struct Stripe {
        // What lookups read, apart from what additions change.
        alignas(64) std::atomic<Table*> table{nullptr};
        alignas(64) std::atomic<std::size_t> used{0};
        alignas(64) std::mutex growing;
        std::vector<std::unique_ptr<Table>> tables;  // the current one last
        std::mutex big_mutex;
        std::size_t big_bytes = 0;
        std::vector<std::unique_ptr<Count>> big;
    };

    // The tag for `count`, a big count kept on the side; false when it
    // cannot be kept.
    bool tag_of(Stripe& s, std::uint64_t copies, const Tally& count, std::uint64_t& tag) {
        const int value_bits = 63 - copies_bits_;
        tag = copies + 1;
        if (count.high.is_zero() && (count.low >> value_bits) == 0) {
            tag |= count.low << copies_bits_;
            return true;
        }
        std::unique_lock<std::mutex> lock;
        if (shared_) lock = std::unique_lock(s.big_mutex);
        try {
            auto exact = std::make_unique<Count>(count.value());
            const std::size_t bytes = sizeof(Count) + exact->limbs().size() * sizeof(std::uint64_t);
            const auto address = reinterpret_cast<std::uint64_t>(exact.get());
            if (s.big_bytes + bytes > big_budget_ || address % 8 != 0 || (address >> 3 >> value_bits) != 0)
                return false;
            s.big.reserve(s.big.size() + 1);
            s.big_bytes += bytes;
            tag |= Big | address >> 3 << copies_bits_;
            s.big.push_back(std::move(exact));
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    // Where in the bucket, which the caller holds, the state goes: an empty
    // entry, or the one with the most cells filled if that is more than the
    // state's; -1 when it is there already or stands for more.
    int slot_for(const Word* b, const std::uint64_t (&filled)[W], std::uint64_t key) const {
        for (int e = 0; e < per_bucket; ++e) {
            const std::uint64_t tag = b[1 + e].load(std::memory_order_relaxed);
            if (tag == 0) return e;
            if ((tag & copies_mask_) == key && same(cells_of(b, e), filled)) return -1;
        }
        int at = -1, most = cells(filled);
        for (int e = 0; e < per_bucket; ++e)
            if (const int n = cells(cells_of(b, e)); n >= most) {
                most = n;
                at = e;
            }
        return at;
    }
    static void write(Word* b, int e, const std::uint64_t (&filled)[W], std::uint64_t tag) {
        Word* cells = cells_of(b, e);
        for (int w = 0; w < W; ++w) cells[w].store(filled[w], std::memory_order_relaxed);
        b[1 + e].store(tag, std::memory_order_relaxed);
    }
    static Word* cells_of(Word* b, int e) { return b + 1 + per_bucket + e * W; }
    static const Word* cells_of(const Word* b, int e) { return b + 1 + per_bucket + e * W; }

    // Moves the stripe from `from` (null at the start) to its next size,
    // unless another walker is doing it or has done it.
    void grow(Stripe& s, Table* from) {
        std::unique_lock lock(s.growing, std::try_to_lock);
        if (!lock.owns_lock() || s.table.load(std::memory_order_relaxed) != from) return;
        const std::size_t step = from ? from->step + 1 : 0;
        std::unique_ptr<Table> next;
        try {
            next = std::make_unique<Table>();
            next->words = std::make_unique<Word[]>(steps_[step] * bucket_words + bucket_align / sizeof(Word));
            s.tables.reserve(s.tables.size() + 1);
        } catch (const std::bad_alloc&) {
            if (from) from->grow_at.store(SIZE_MAX, std::memory_order_relaxed);
            return;
        }
        next->buckets = steps_[step];
        next->step = step;
        const auto address = reinterpret_cast<std::uintptr_t>(next->words.get());
        next->base = next->words.get() + (bucket_align - address % bucket_align) % bucket_align / sizeof(Word);
        std::size_t moved = 0;
        if (from)
            for (std::size_t i = 0; i < from->buckets; ++i) {
                Word* b = from->base + i * bucket_words;
                // Writers hold a bucket for a few stores only, unless the
                // system stops one part way.
                for (std::uint64_t seq = b[0].load(std::memory_order_relaxed); shared_;
                     seq = b[0].load(std::memory_order_relaxed)) {
                    if (!(seq & 1) && b[0].compare_exchange_weak(seq, seq + 1, std::memory_order_acquire)) break;
                    if (seq & 1) std::this_thread::yield();
                }
                for (int e = 0; e < per_bucket; ++e) {
                    const std::uint64_t tag = b[1 + e].load(std::memory_order_relaxed);
                    if (tag == 0) continue;
                    std::uint64_t filled[W];
                    for (int w = 0; w < W; ++w) filled[w] = cells_of(b, e)[w].load(std::memory_order_relaxed);
                    Word* to = next->bucket(hash(filled, (tag & copies_mask_) - 1));
                    const int at = slot_for(to, filled, tag & copies_mask_);
                    if (at < 0) continue;
                    moved += to[1 + at].load(std::memory_order_relaxed) == 0;
                    write(to, at, filled, tag);
                }
            }
        if (step + 1 < steps_.size()) next->grow_at.store(steps_[step] * per_bucket / 2, std::memory_order_relaxed);
        s.used.store(moved, std::memory_order_relaxed);
        s.table.store(next.get(), std::memory_order_release);
        if (!shared_) s.tables.clear();
        s.tables.push_back(std::move(next));
    }

    // Word by word: the states of a bucket mostly differ in the first.
    static bool same(const Word* entry, const std::uint64_t (&filled)[W]) {
        for (int w = 0; w < W; ++w)
            if (entry[w].load(std::memory_order_relaxed) != filled[w]) return false;
        return true;
    }
    static int cells(const Word* entry) {
        int n = 0;
        for (int w = 0; w < W; ++w) n += std::popcount(entry[w].load(std::memory_order_relaxed));
        return n;
    }
    static int cells(const std::uint64_t (&filled)[W]) {
        int n = 0;
        for (int w = 0; w < W; ++w) n += std::popcount(filled[w]);
        return n;
    }
    static std::uint64_t hash(const std::uint64_t (&filled)[W], std::uint64_t copies) {
        std::uint64_t h = copies * 0x9E3779B97F4A7C15ull;
        for (int i = 0; i < W; ++i) h = (h ^ filled[i]) * 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 31);
    }
    // The stripe by the hash's low bits, the bucket within it by its high
    // bits but the top few: where the count is shared out between
    // processes by the top bits of the same hash, the states of one
    // process's share still spread over every stripe and bucket.
    Stripe& stripe(std::uint64_t h) { return stripes_[h & stripe_mask_]; }
    const Stripe& stripe(std::uint64_t h) const { return stripes_[h & stripe_mask_]; }

    const bool shared_;
    Stripe stripes_[shared_stripes];  // those past the mask unused
    const std::size_t stripe_mask_;
    const int copies_bits_;
    const std::uint64_t copies_mask_;
    std::size_t big_budget_ = 0;     // per stripe
    std::vector<std::size_t> steps_;  // a stripe's sizes in buckets, smallest first
};

}  // namespace solver::detail
