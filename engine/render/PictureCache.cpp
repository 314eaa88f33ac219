// The picture cache's bookkeeping: a list in order of use and a hash index into it.
#include "engine/render/PictureCache.h"

#include <atomic>
#include <iterator>

namespace engine {

namespace {

// What an entry costs beyond its pixels: the list node, the index node, the key.
constexpr std::size_t ENTRY_OVERHEAD = 128;

} // namespace

// Relaxed order is enough, since only the uniqueness of the number matters and no other data is
// published through it.
uint64_t newPictureId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

std::size_t PictureCache::KeyHash::operator()(const PictureKey& k) const {
    uint64_t h = k.picture * 0x9E3779B97F4A7C15ull;
    // The three flags share one word, one bit each: flipX with mask gives 5.
    for (int v : {k.source.x, k.source.y, k.source.width, k.source.height, k.width, k.height,
                  (k.flipX ? 1 : 0) | (k.flipY ? 2 : 0) | (k.mask ? 4 : 0)}) {
        h = (h ^ static_cast<uint32_t>(v)) * 0x100000001B3ull;
    }
    // Multiplication carries only upwards, so the high bits are folded back into the low ones.
    return static_cast<std::size_t>(h ^ (h >> 29));
}

// Must give the same result when an entry leaves as when it entered, or bytes_ drifts. A 100 by 50
// picture accounts for 20000 pixel bytes plus the overhead.
std::size_t PictureCache::cost(const Entry& entry) {
    return ENTRY_OVERHEAD + entry.image.pixels().size() * sizeof(uint32_t) + entry.mask.byteSize();
}

PictureCache::Entry* PictureCache::findEntry(const PictureKey& key) {
    auto found = index_.find(key);
    if (found == index_.end() || !found->second->ready) {
        return nullptr;
    }
    // Splicing relinks the node without moving the entry, so the iterators in index_ stay valid.
    order_.splice(order_.begin(), order_, found->second);
    return &*found->second;
}

const Image* PictureCache::find(const PictureKey& key) {
    Entry* entry = findEntry(key);
    return entry ? &entry->image : nullptr;
}

const CoverageRuns* PictureCache::findMask(const PictureKey& key) {
    Entry* entry = findEntry(key);
    return entry ? &entry->mask : nullptr;
}

// The note is an entry with ready false: lookups pass over it, but it ages and is pushed out like
// a picture.
bool PictureCache::noteMiss(const PictureKey& key) {
    auto found = index_.find(key);
    if (found != index_.end()) {
        order_.splice(order_.begin(), order_, found->second);
        return true;
    }
    // The guard keeps the unsigned subtraction from wrapping on a tiny budget.
    shrinkTo(budget_ > ENTRY_OVERHEAD ? budget_ - ENTRY_OVERHEAD : 0);
    order_.push_front(Entry{key, Image(), CoverageRuns(), false});
    index_.emplace(key, order_.begin());
    bytes_ += ENTRY_OVERHEAD;
    return false;
}

const Image* PictureCache::insert(const PictureKey& key, Image image) {
    Entry* entry = insertEntry(Entry{key, std::move(image), CoverageRuns(), true});
    return entry ? &entry->image : nullptr;
}

const CoverageRuns* PictureCache::insertMask(const PictureKey& key, CoverageRuns mask) {
    Entry* entry = insertEntry(Entry{key, Image(), std::move(mask), true});
    return entry ? &entry->mask : nullptr;
}

PictureCache::Entry* PictureCache::insertEntry(Entry entry) {
    const std::size_t needed = cost(entry);
    // Passing this check also means budget_ - needed below cannot wrap. A refusal leaves an
    // existing entry or note in place.
    if (needed > budget_ / 4) {
        return nullptr;
    }
    auto found = index_.find(entry.key);
    // Usually replaces the note left by noteMiss; its charge goes before room is made, so it isn't
    // counted twice.
    if (found != index_.end()) {
        bytes_ -= cost(*found->second);
        ready_ -= found->second->ready ? 1 : 0;
        Order::iterator old = found->second;
        index_.erase(found);
        retire(old);
    }
    shrinkTo(budget_ - needed);
    order_.push_front(std::move(entry));
    // The key is read from the list because entry has been moved from.
    index_.emplace(order_.front().key, order_.begin());
    bytes_ += needed;
    ++ready_;
    return &order_.front();
}

void PictureCache::clear() {
    index_.clear();
    // Splicing keeps the nodes alive, so pointers handed out earlier hold until
    // holdRetired(false). Retired entries no longer count in bytes_.
    if (holding_) {
        retired_.splice(retired_.end(), order_);
    }
    order_.clear();
    bytes_ = 0;
    ready_ = 0;
}

void PictureCache::holdRetired(bool hold) {
    holding_ = hold;
    if (!hold) {
        retired_.clear();
    }
}

void PictureCache::retire(Order::iterator entry) {
    if (holding_) {
        retired_.splice(retired_.end(), order_, entry);
    } else {
        order_.erase(entry);
    }
}

void PictureCache::setBudget(std::size_t bytes) {
    budget_ = bytes;
    shrinkTo(bytes);
}

void PictureCache::shrinkTo(std::size_t bytes) {
    while (bytes_ > bytes && !order_.empty()) {
        Entry& last = order_.back();
        bytes_ -= cost(last);
        ready_ -= last.ready ? 1 : 0;
        // The index goes first: retire may destroy the entry that last refers to.
        index_.erase(last.key);
        retire(std::prev(order_.end()));
    }
}

} // namespace engine
