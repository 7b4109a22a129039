#pragma once
// Completion counts by state, remembered by every walker of one count: the
// cells filled (W words) and the copies left (one number below 2^62) name a
// state, and a state counted once is never counted again on this machine,
// whichever thread meets it next. Internal to the solver library.
//
// The table is cut into stripes by the states' hashes. Looking up takes no
// lock: an entry is written whole before its key is published, and never
// changes after. Adding takes the stripe's lock, which is also what lets a
// stripe double in size; the tables a stripe outgrew stay until the memo
// goes, since a walker may still be reading them, except where one walker
// alone uses the memo. Each stripe fills up to its share of the budget and
// then takes no new states: the walks count the rest plainly, so a small
// budget costs speed, never a wrong count. Nothing here throws: memory that
// runs out only stops the memo growing.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "solver/count.h"
#include "solver/engine.h"

namespace solver::detail {

template <int W>
class Memo {
public:
    // `shared`: more than one walker uses it at once.
    Memo(std::size_t bytes, bool shared)
        : shared_(shared), stripe_mask_(shared ? shared_stripes - 1 : 0) {
        const std::size_t each = bytes / (stripe_mask_ + 1);
        const std::size_t first = first_slots / (stripe_mask_ + 1);
        for (std::size_t k = 0; k <= stripe_mask_; ++k) {
            Stripe& s = stripes_[k];
            s.budget = each;
            if (each >= first * sizeof(Entry)) s.grow(first, false);
        }
    }
    Memo(const Memo&) = delete;
    Memo& operator=(const Memo&) = delete;

    // `count` comes in as a fresh tally.
    bool find(const std::uint64_t (&filled)[W], std::uint64_t copies, Tally& count) const {
        const std::uint64_t h = hash(filled, copies);
        const Table* t = stripe(h).table.load(std::memory_order_acquire);
        if (!t) return false;
        for (std::size_t i = h & t->mask;; i = (i + 1) & t->mask) {
            const Entry& e = t->entries[i];
            const std::uint64_t key = e.key.load(std::memory_order_acquire);
            if (key == 0) return false;
            if ((key & ~Big) == copies + 1 && same(e.filled, filled)) {
                if (key & Big) count.add(*reinterpret_cast<const Count*>(e.count));
                else count.low = e.count;
                return true;
            }
        }
    }

    void insert(const std::uint64_t (&filled)[W], std::uint64_t copies, const Tally& count) {
        const std::uint64_t h = hash(filled, copies);
        Stripe& s = stripe(h);
        std::unique_lock<std::mutex> lock;
        if (shared_) lock = std::unique_lock(s.mutex);
        Table* t = s.table.load(std::memory_order_relaxed);
        if (!t) return;
        if (s.used >= (t->mask + 1) / 4 * 3) {
            // The old table lives on while the new one fills, and longer
            // where other walkers may be reading it.
            const std::size_t slots = (t->mask + 1) * 2;
            const std::size_t kept = shared_ ? s.bytes : (t->mask + 1) * sizeof(Entry);
            if (kept + slots * sizeof(Entry) + s.big_bytes > s.budget) return;
            if (!s.grow(slots, shared_)) return;
            t = s.table.load(std::memory_order_relaxed);
        }
        std::uint64_t key = copies + 1, value = count.low;
        if (!count.high.is_zero()) {
            try {
                auto exact = std::make_unique<Count>(count.value());
                const std::size_t bytes = sizeof(Count) + exact->limbs().size() * sizeof(std::uint64_t);
                if (s.bytes + s.big_bytes + bytes > s.budget) return;
                s.big_bytes += bytes;
                value = reinterpret_cast<std::uint64_t>(exact.get());
                s.big.push_back(std::move(exact));
                key |= Big;
            } catch (const std::bad_alloc&) {
                return;
            }
        }
        std::size_t i = h & t->mask;
        for (;; i = (i + 1) & t->mask) {
            const std::uint64_t k = t->entries[i].key.load(std::memory_order_relaxed);
            if (k == 0) break;
            // Another walker counted the same state meanwhile; a walker
            // alone has just looked it up.
            if (shared_ && (k & ~Big) == copies + 1 && same(t->entries[i].filled, filled)) return;
        }
        Entry& e = t->entries[i];
        for (int w = 0; w < W; ++w) e.filled[w] = filled[w];
        e.count = value;
        e.key.store(key, std::memory_order_release);
        ++s.used;
    }

private:
    // Marks an entry whose count is past 64 bits, kept whole on the side.
    static constexpr std::uint64_t Big = std::uint64_t{1} << 63;
    // The states of a count of a few milliseconds, so that it never grows
    // the table: moving the entries and touching the new pages cost a
    // twentieth of a pentomino count on 4 x 15.
    static constexpr std::size_t first_slots = std::size_t{1} << 14;
    // Enough that walkers on every core seldom wait for one another's
    // additions.
    static constexpr std::size_t shared_stripes = 64;

    struct Entry {
        std::atomic<std::uint64_t> key{0};  // the copies left plus one, 0 while empty
        std::uint64_t filled[W] = {};
        std::uint64_t count = 0;            // or, with Big, the address of a Count
    };
    struct Table {
        std::size_t mask = 0;
        std::unique_ptr<Entry[]> entries;
    };
    struct Stripe {
        // What lookups read, apart from what additions change.
        alignas(64) std::atomic<Table*> table{nullptr};
        alignas(64) std::mutex mutex;
        std::size_t budget = 0, bytes = 0, used = 0, big_bytes = 0;
        std::vector<std::unique_ptr<Table>> tables;  // the current one last
        std::vector<std::unique_ptr<Count>> big;

        // Moves the entries into a new table of `slots` (a power of two),
        // keeping the old one when asked; false, with nothing changed, when
        // there is no memory for it.
        bool grow(std::size_t slots, bool keep_old) {
            std::unique_ptr<Table> next;
            try {
                next = std::make_unique<Table>();
                next->entries = std::make_unique<Entry[]>(slots);
                tables.reserve(tables.size() + 1);
            } catch (const std::bad_alloc&) {
                return false;
            }
            next->mask = slots - 1;
            if (const Table* old = table.load(std::memory_order_relaxed))
                for (std::size_t i = 0; i <= old->mask; ++i) {
                    const Entry& e = old->entries[i];
                    const std::uint64_t key = e.key.load(std::memory_order_relaxed);
                    if (key == 0) continue;
                    std::size_t at = hash(e.filled, (key & ~Big) - 1) & next->mask;
                    while (next->entries[at].key.load(std::memory_order_relaxed) != 0) at = (at + 1) & next->mask;
                    Entry& moved = next->entries[at];
                    for (int w = 0; w < W; ++w) moved.filled[w] = e.filled[w];
                    moved.count = e.count;
                    moved.key.store(key, std::memory_order_relaxed);
                }
            table.store(next.get(), std::memory_order_release);
            if (!keep_old) {
                tables.clear();
                bytes = 0;
            }
            bytes += slots * sizeof(Entry);
            tables.push_back(std::move(next));
            return true;
        }
    };

    // Word by word: the states of a probe's run mostly differ in the first,
    // and the others may lie on the next cache line.
    static bool same(const std::uint64_t (&a)[W], const std::uint64_t (&b)[W]) {
        for (int w = 0; w < W; ++w)
            if (a[w] != b[w]) return false;
        return true;
    }
    static std::uint64_t hash(const std::uint64_t (&filled)[W], std::uint64_t copies) {
        std::uint64_t h = copies * 0x9E3779B97F4A7C15ull;
        for (int i = 0; i < W; ++i) h = (h ^ filled[i]) * 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 31);
    }
    // By the hash's top bits, which pick no slot in any table a stripe can
    // afford.
    Stripe& stripe(std::uint64_t h) { return stripes_[(h >> 58) & stripe_mask_]; }
    const Stripe& stripe(std::uint64_t h) const { return stripes_[(h >> 58) & stripe_mask_]; }

    const bool shared_;
    Stripe stripes_[shared_stripes];  // those past the mask unused
    const std::size_t stripe_mask_;
};

}  // namespace solver::detail
