// Pictures kept ready at the pixel size they are drawn with, so that steady
// frames blit them instead of resampling them again. Bounded by bytes; the
// least recently used go first. Keys name pictures by an id that changes
// whenever their pixels do, so an entry can never show stale pixels.
#pragma once

#include "engine/render/CoverageRuns.h"
#include "engine/render/Image.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

namespace engine {

// A fresh picture id, never 0 and never handed out twice in a process.
uint64_t newPictureId();

struct PictureKey {
    uint64_t picture = 0;
    IntRect source;
    int width = 0, height = 0;
    bool flipX = false, flipY = false;
    bool mask = false; // coverage runs rather than an Image

    bool operator==(const PictureKey&) const = default;
};

class PictureCache {
public:
    static constexpr std::size_t DEFAULT_BUDGET = 48u << 20;

    explicit PictureCache(std::size_t budgetBytes = DEFAULT_BUDGET) : budget_(budgetBytes) {}

    // The picture under `key`, marked as just used; null when absent or only noted.
    const Image* find(const PictureKey& key);
    // Notes a miss and says whether the key had been missed before. A size that
    // shows up once (a frame of a scale animation) is not worth resampling into
    // the cache; one asked for again is.
    bool noteMiss(const PictureKey& key);
    // Keeps `image` under `key` and returns it; null when it alone would take
    // more than a quarter of the budget, which would churn the rest out.
    const Image* insert(const PictureKey& key, Image image);
    // The same for coverage masks, under keys whose `mask` is set.
    const CoverageRuns* findMask(const PictureKey& key);
    const CoverageRuns* insertMask(const PictureKey& key, CoverageRuns mask);
    void clear();
    // While held, entries that leave (pushed out, replaced, cleared) keep their
    // pixels until the hold ends: a renderer draws a recorded frame at its
    // end, after later draws of the same frame may have pushed pictures out.
    void holdRetired(bool hold);

    void setBudget(std::size_t bytes);
    std::size_t budget() const { return budget_; }
    // Pixel bytes held plus a small charge per entry, notes included.
    std::size_t bytes() const { return bytes_; }
    std::size_t readyCount() const { return ready_; }

private:
    struct Entry {
        PictureKey key;
        Image image;
        CoverageRuns mask;
        bool ready = false;
    };
    struct KeyHash {
        std::size_t operator()(const PictureKey& k) const;
    };
    using Order = std::list<Entry>;

    static std::size_t cost(const Entry& entry);
    Entry* findEntry(const PictureKey& key);
    Entry* insertEntry(Entry entry);
    void shrinkTo(std::size_t bytes);
    void retire(Order::iterator entry);

    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::size_t ready_ = 0;
    Order order_; // most recently used first
    Order retired_;
    bool holding_ = false;
    std::unordered_map<PictureKey, Order::iterator, KeyHash> index_;
};

} // namespace engine
