// Renderer: design units to target pixels, clips, and the node-level draw
// calls mapped onto the rasteriser.
//
// Sections, in file order:
//   1. Helpers: rounding, colour bits, merging damaged rectangles.
//   2. The frame: beginFrame, endFrame, partial redraw and recording, the
//      deferred clear, frameBuffer.
//   3. Commands: submit (recorded, or drawn at once), execute, sign (what two
//      frames compare a command by).
//   4. The recorded frame's end: finishFrame, what covers what (opaqueCover,
//      plainBackground), redraw of an area, turned-picture patches,
//      the background fill and findDamage.
//   5. Space and clips: design size, savePng, the clip stack, visibility.
//   6. Draw calls: fills, gradients, images (and their scaled cache), masks,
//      nine-slices.
//   7. Render targets: drawing into an image of the caller's.
#include "engine/render/Renderer.h"

#include "engine/render/NineSliceGeometry.h"
#include "engine/render/Pixel.h"
#include "engine/render/PngCodec.h"
#include "engine/render/Raster.h"
#include "engine/render/SpanKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace engine {

// ---- 1. Helpers

namespace {

int roundEdge(float v) {
    return static_cast<int>(std::lround(v));
}

// Larger pictures are resampled in place: one side past this is no picture a
// screen shows whole.
constexpr float MAX_CACHED_SIDE = 4096;

// Damage covering more of the frame than this is drawn as a whole frame.
constexpr double WHOLE_SHARE = 0.6;

uint32_t bits(float v) {
    uint32_t out;
    std::memcpy(&out, &v, sizeof out);
    return out;
}

uint32_t packColor(Color4B c) {
    return uint32_t{c.r} | uint32_t{c.g} << 8 | uint32_t{c.b} << 16 | uint32_t{c.a} << 24;
}

// The pixels a rectangle's centres may reach, rounded outwards and a pixel
// more for float error; the whole of `limit` when it is not finite.
IntRect reach(const Rect& px, const IntRect& limit) {
    constexpr float LIMIT = 1 << 24;
    if (!(std::isfinite(px.minX()) && std::isfinite(px.maxX()) && std::isfinite(px.minY()) &&
          std::isfinite(px.maxY()))) {
        return limit;
    }
    auto low = [&](float v) {
        return static_cast<int>(std::floor(std::clamp(v, -LIMIT, LIMIT))) - 1;
    };
    auto high = [&](float v) {
        return static_cast<int>(std::ceil(std::clamp(v, -LIMIT, LIMIT))) + 1;
    };
    int x0 = low(px.minX()), x1 = high(px.maxX()), y0 = low(px.minY()), y1 = high(px.maxY());
    return IntRect{x0, y0, x1 - x0, y1 - y0}.intersection(limit);
}

int64_t area(const IntRect& r) {
    return r.isEmpty() ? 0 : int64_t{r.width} * r.height;
}

IntRect unite(const IntRect& a, const IntRect& b) {
    if (a.isEmpty()) {
        return b;
    }
    if (b.isEmpty()) {
        return a;
    }
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.right(), b.right()), y1 = std::max(a.bottom(), b.bottom());
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rectangles closer than this are redrawn as one: each costs a pass over the
// commands that reach it.
constexpr int MERGE_GAP = 16;

bool near(const IntRect& a, const IntRect& b) {
    return a.x - MERGE_GAP < b.right() && b.x - MERGE_GAP < a.right() &&
           a.y - MERGE_GAP < b.bottom() && b.y - MERGE_GAP < a.bottom();
}

// Adds `r` to a short list of rectangles: it swallows those near it, and past
// the limit the two whose union grows least become one. Overlaps are allowed.
void addDamage(std::vector<IntRect>& rects, IntRect r, std::size_t limit) {
    if (r.isEmpty()) {
        return;
    }
    for (std::size_t i = 0; i < rects.size();) {
        if (near(rects[i], r)) {
            r = unite(rects[i], r);
            rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
        } else {
            ++i;
        }
    }
    rects.push_back(r);
    while (rects.size() > limit) {
        std::size_t bestI = 0, bestJ = 1;
        int64_t best = INT64_MAX;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                int64_t growth = area(unite(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
                if (growth < best) {
                    best = growth;
                    bestI = i;
                    bestJ = j;
                }
            }
        }
        rects[bestI] = unite(rects[bestI], rects[bestJ]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestJ));
    }
}

} // namespace

// ---- 2. The frame

void Renderer::beginFrame(int pixelWidth, int pixelHeight, Color4B clearColor) {
    finishFrame();
    if (frame_.width() != pixelWidth || frame_.height() != pixelHeight) {
        frame_.reset(pixelWidth, pixelHeight);
        retainedValid_ = false;
    }
    clearColor_ = pixel::premultiply(clearColor);
    target_ = nullptr;
    saved_.clear();
    clips_.clear();
    drawCount_ = 0;
    commands_.clear();
    if (recording_) {
        recordingFrame_ = true;
        // A picture pushed out of the cache during the frame is still drawn at its end.
        pictures_.holdRetired(true);
    } else {
        // Drawn as the calls come; the clear waits for the first draw: a scene
        // that starts with an opaque full-frame background overwrites it anyway.
        pendingClear_ = true;
        retainedValid_ = false;
    }
}

void Renderer::endFrame() {
    finishFrame();
}

void Renderer::setPartialRedraw(bool on) {
    partial_ = on;
}

void Renderer::setRecording(bool on) {
    finishFrame();
    recording_ = on;
    retainedValid_ = false;
}

void Renderer::flushClear() const {
    if (pendingClear_) {
        frame_.fill(clearColor_);
        pendingClear_ = false;
    }
}

const Image& Renderer::frameBuffer() const {
    finishFrame();
    flushClear();
    return frame_;
}

// ---- 3. Commands

void Renderer::submit(Command command) {
    if (recordingFrame()) {
        commands_.push_back(command);
        return;
    }
    Image& into = target();
    if (&into == &frame_) {
        // Drawn past the recorded frame: the next one cannot trust the last.
        retainedValid_ = false;
        if (pendingClear_ && command.coversFrame) {
            pendingClear_ = false;
        }
        flushClear();
    }
    execute(command, into, nullptr);
}

void Renderer::execute(const Command& c, Image& into, const IntRect* window) const {
    IntRect clip = window ? c.clip.intersection(*window) : c.clip;
    switch (c.kind) {
    case Command::Kind::Gradient:
        raster::fillGradient(into, clip, c.transform, c.rect, c.bottom, c.top, c.blend);
        break;
    case Command::Kind::Image:
        // The command's own clip: the window only limits what is written.
        raster::drawImage(into, c.clip, *c.image, c.source, c.transform, c.color, c.blend,
                          c.hasCovered ? &c.rect : nullptr, window);
        break;
    case Command::Kind::Mask:
        raster::drawMask(into, clip, *c.mask, c.x, c.y, c.color);
        break;
    }
}

Renderer::Signature Renderer::sign(const Command& c) const {
    Signature out;
    auto& w = out.words;
    std::size_t n = 0;
    auto put = [&](uint32_t v) { w[n++] = v; };
    auto putRect = [&](const IntRect& r) {
        put(static_cast<uint32_t>(r.x));
        put(static_cast<uint32_t>(r.y));
        put(static_cast<uint32_t>(r.width));
        put(static_cast<uint32_t>(r.height));
    };
    put(static_cast<uint32_t>(c.kind) | (c.hasCovered ? 0x100u : 0u) |
        static_cast<uint32_t>(c.blend.src) << 16 | static_cast<uint32_t>(c.blend.dst) << 24);
    putRect(c.clip);
    const AffineTransform& m = c.transform;
    for (float v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) {
        put(bits(v));
    }
    for (float v : {c.rect.minX(), c.rect.minY(), c.rect.size.width, c.rect.size.height}) {
        put(bits(v));
    }
    putRect(c.source);
    put(packColor(c.bottom));
    put(packColor(c.top));
    put(c.color);
    uint64_t content = c.image ? c.image->contentId() : c.mask ? c.mask->contentId() : 0;
    put(static_cast<uint32_t>(content));
    put(static_cast<uint32_t>(content >> 32));
    put(static_cast<uint32_t>(c.x));
    put(static_cast<uint32_t>(c.y));
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint32_t v : w) {
        h = (h ^ v) * 0x100000001B3ull;
    }
    out.hash = h ^ (h >> 31);

    IntRect limit = c.clip.intersection(frame_.bounds());
    switch (c.kind) {
    case Command::Kind::Gradient:
        out.bounds = reach(m.applyToRect(c.rect), limit);
        break;
    case Command::Kind::Image: {
        Rect src(static_cast<float>(c.source.x), static_cast<float>(c.source.y),
                 static_cast<float>(c.source.width), static_cast<float>(c.source.height));
        out.bounds = reach(m.applyToRect(src), limit);
        if (c.hasCovered) {
            out.bounds = unite(out.bounds, reach(c.rect, limit));
        }
        break;
    }
    case Command::Kind::Mask:
        out.bounds = IntRect{c.x, c.y, c.mask->width(), c.mask->height()}.intersection(limit);
        break;
    }
    return out;
}

// ---- 4. The recorded frame's end

void Renderer::finishFrame() const {
    if (!recordingFrame_) {
        return;
    }
    recordingFrame_ = false;
    signatures_.clear();
    signatures_.reserve(commands_.size());
    for (const Command& c : commands_) {
        signatures_.push_back(sign(c));
    }
    const void* kernels = &span::activeKernels();
    bool whole = !partial_ || !retainedValid_ || clearColor_ != previousClear_ ||
                 kernels != previousKernels_;
    damage_.clear();
    if (!whole) {
        findDamage(damage_);
        int64_t total = 0;
        for (const IntRect& r : damage_) {
            total += area(r);
        }
        whole =
            static_cast<double>(total) > WHOLE_SHARE * static_cast<double>(area(frame_.bounds()));
    }
    lastWhole_ = whole;
    findPatches();
    if (whole) {
        damage_.assign(1, frame_.bounds());
    }
    if (!damage_.empty() && plainBackground()) {
        // What opaque pictures hide of the background is looked at only when
        // there is a one-colour background to spare and something to redraw.
        for (std::size_t i = 1; i < commands_.size(); ++i) {
            if (commands_[i].kind == Command::Kind::Image) {
                commands_[i].hides = opaqueCover(commands_[i]);
            }
        }
    }
    for (const IntRect& r : damage_) {
        redraw(r);
    }
    dropUnusedPatches();
    std::swap(previous_, signatures_);
    previousClear_ = clearColor_;
    previousKernels_ = kernels;
    retainedValid_ = true;
    commands_.clear();
    pictures_.holdRetired(false);
}

IntRect Renderer::opaqueCover(const Command& c) const {
    // Small pictures stretched far (the middle of a bubble) are worth the
    // look at their pixels; they are also where most of a frame's area goes.
    const AffineTransform& m = c.transform;
    IntRect src = c.source.intersection(c.image->bounds());
    if (src.isEmpty() || !c.blend.isSourceOver() || (c.color >> 24) != 255 ||
        std::fabs(m.b) > 1e-4f || std::fabs(m.c) > 1e-4f ||
        int64_t{src.width} * src.height > 4096) {
        return {};
    }
    Rect px =
        c.hasCovered && src == c.source
            ? c.rect
            : m.applyToRect(Rect(static_cast<float>(src.x), static_cast<float>(src.y),
                                 static_cast<float>(src.width), static_cast<float>(src.height)));
    constexpr float LIMIT = 1 << 24;
    if (!(std::fabs(px.minX()) < LIMIT && std::fabs(px.maxX()) < LIMIT &&
          std::fabs(px.minY()) < LIMIT && std::fabs(px.maxY()) < LIMIT)) {
        return {};
    }
    // A pixel inside by a whole pixel has its centre inside: it is drawn.
    int x0 = static_cast<int>(std::ceil(px.minX())) + 1;
    int x1 = static_cast<int>(std::floor(px.maxX())) - 1;
    int y0 = static_cast<int>(std::ceil(px.minY())) + 1;
    int y1 = static_cast<int>(std::floor(px.maxY())) - 1;
    IntRect inside = IntRect{x0, y0, x1 - x0, y1 - y0}.intersection(c.clip);
    if (int64_t{inside.width} * inside.height < 4 * int64_t{src.width} * src.height) {
        return {};
    }
    for (int y = src.y; y < src.bottom(); ++y) {
        const uint32_t* row = c.image->row(y);
        for (int x = src.x; x < src.right(); ++x) {
            if ((row[x] >> 24) != 255) {
                return {};
            }
        }
    }
    return inside;
}

bool Renderer::plainBackground() const {
    return !commands_.empty() && commands_.front().coversFrame &&
           commands_.front().bottom == commands_.front().top;
}

void Renderer::redraw(const IntRect& area) const {
    std::size_t first = 0;
    if (plainBackground()) {
        // An opaque background of one colour over the whole frame: no clear,
        // and none of it where a later opaque picture covers it anyway, so
        // nothing drawn in between can show there either.
        fillBackground(commands_.front(), area);
        first = 1;
    } else if (commands_.empty() || !commands_.front().coversFrame) {
        // The clear only where no opaque fill over the whole frame comes first.
        raster::fillRect(frame_, area, area, clearColor_, BlendFunc::replace());
    }
    for (std::size_t i = first; i < commands_.size(); ++i) {
        if (signatures_[i].bounds.intersection(area).isEmpty()) {
            continue;
        }
        if (const raster::Patch* patch = patchFor_[i]) {
            const Command& c = commands_[i];
            AffineTransform place{
                1, 0, 0, 1, static_cast<float>(patch->at.x), static_cast<float>(patch->at.y)};
            raster::drawImage(frame_, c.clip, patch->pixels, patch->pixels.bounds(), place,
                              0xFFFFFFFFu, BlendFunc::sourceOver(), nullptr, &area);
        } else {
            execute(commands_[i], frame_, &area);
        }
    }
}

void Renderer::findPatches() const {
    // A turned picture drawn the same way two frames running is kept as the
    // pixels it writes, and blitted from the third frame on: turning costs a
    // bilinear sample per pixel, a blit one blend. Kept while drawn each frame,
    // up to half a frame of pixels.
    ++frameNumber_;
    patchFor_.assign(commands_.size(), nullptr);
    seenNow_.clear();
    const int64_t budget = int64_t{frame_.width()} * frame_.height() / 2;
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        if (c.kind != Command::Kind::Image || !c.blend.isSourceOver() ||
            !raster::isTurned(c.transform)) {
            continue;
        }
        const Signature& sig = signatures_[i];
        seenNow_.push_back(sig.hash);
        auto found = patches_.find(sig.hash);
        if (found != patches_.end() && found->second.words == sig.words) {
            found->second.frame = frameNumber_;
            patchFor_[i] = &found->second.patch;
            continue;
        }
        if (!std::binary_search(seenLast_.begin(), seenLast_.end(), sig.hash)) {
            continue;
        }
        KeptPatch kept;
        kept.words = sig.words;
        kept.frame = frameNumber_;
        raster::drawImage(frame_, c.clip, *c.image, c.source, c.transform, c.color, c.blend,
                          c.hasCovered ? &c.rect : nullptr, nullptr, &kept.patch);
        int64_t size = int64_t{kept.patch.at.width} * kept.patch.at.height;
        if (kept.patch.at.isEmpty() || patchPixels_ + size > budget) {
            continue;
        }
        patchPixels_ += size;
        if (found != patches_.end()) {
            patchPixels_ -= int64_t{found->second.patch.at.width} * found->second.patch.at.height;
            patches_.erase(found);
        }
        patchFor_[i] = &patches_.emplace(sig.hash, std::move(kept)).first->second.patch;
    }
    std::sort(seenNow_.begin(), seenNow_.end());
}

void Renderer::dropUnusedPatches() const {
    for (auto it = patches_.begin(); it != patches_.end();) {
        if (it->second.frame != frameNumber_) {
            patchPixels_ -= int64_t{it->second.patch.at.width} * it->second.patch.at.height;
            it = patches_.erase(it);
        } else {
            ++it;
        }
    }
    std::swap(seenLast_, seenNow_);
}

void Renderer::fillBackground(const Command& background, const IntRect& area) const {
    // As the fill's own rows would be written: one colour, blended alike.
    const uint32_t color = pixel::premultiply(background.bottom);
    std::vector<IntRect> hidden;
    for (std::size_t i = 1; i < commands_.size(); ++i) {
        IntRect h = commands_[i].hides.intersection(area);
        if (!h.isEmpty()) {
            hidden.push_back(h);
        }
    }
    if (hidden.empty()) {
        execute(background, frame_, &area);
        return;
    }
    // The rows between two edges of hidden rectangles share their spans.
    std::vector<int> edges{area.y, area.bottom()};
    for (const IntRect& h : hidden) {
        edges.push_back(h.y);
        edges.push_back(h.bottom());
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<std::pair<int, int>> gaps;
    for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
        const int top = edges[e], bottom = edges[e + 1];
        std::vector<std::pair<int, int>> spans;
        for (const IntRect& h : hidden) {
            if (top >= h.y && top < h.bottom()) {
                spans.emplace_back(h.x, h.right());
            }
        }
        std::sort(spans.begin(), spans.end());
        gaps.clear();
        int x = area.x;
        for (const auto& [from, to] : spans) {
            if (from > x) {
                gaps.emplace_back(x, from);
            }
            x = std::max(x, to);
        }
        if (x < area.right()) {
            gaps.emplace_back(x, area.right());
        }
        for (int y = top; y < bottom; ++y) {
            uint32_t* row = frame_.row(y);
            for (const auto& [from, to] : gaps) {
                raster::blendSpan(row + from, to - from, color, background.blend);
            }
        }
    }
}

void Renderer::findDamage(std::vector<IntRect>& damage) const {
    const std::vector<Signature>& now = signatures_;
    const std::vector<Signature>& was = previous_;
    // Most frames change a few commands: the same ones lead and trail.
    std::size_t lead = 0;
    while (lead < now.size() && lead < was.size() && now[lead] == was[lead]) {
        ++lead;
    }
    std::size_t trail = 0;
    while (trail < now.size() - lead && trail < was.size() - lead &&
           now[now.size() - 1 - trail] == was[was.size() - 1 - trail]) {
        ++trail;
    }
    const std::size_t nowEnd = now.size() - trail, wasEnd = was.size() - trail;
    // In between, each command is paired with an equal one of the last frame,
    // k-th with k-th; the pairs that keep their order stay, everything else
    // (unpaired, or paired out of order) is damage where it was and where it is.
    std::vector<std::pair<uint64_t, std::size_t>> old;
    old.reserve(wasEnd - lead);
    for (std::size_t j = lead; j < wasEnd; ++j) {
        old.emplace_back(was[j].hash, j);
    }
    std::sort(old.begin(), old.end());
    std::vector<bool> taken(old.size(), false);
    std::vector<std::pair<std::size_t, std::size_t>> pairs; // (now, was)
    std::vector<bool> oldPaired(wasEnd - lead, false);
    for (std::size_t i = lead; i < nowEnd; ++i) {
        auto at =
            std::lower_bound(old.begin(), old.end(), std::make_pair(now[i].hash, std::size_t{0}));
        bool paired = false;
        for (; at != old.end() && at->first == now[i].hash; ++at) {
            auto k = static_cast<std::size_t>(at - old.begin());
            if (!taken[k] && was[at->second] == now[i]) {
                taken[k] = true;
                pairs.emplace_back(i, at->second);
                paired = true;
                break;
            }
        }
        if (!paired) {
            addDamage(damage, now[i].bounds, MAX_DAMAGE_RECTS);
        }
    }
    // The longest run of pairs in increasing order of the last frame.
    std::vector<std::size_t> tails, tailPair, previousPair(pairs.size(), SIZE_MAX);
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        std::size_t j = pairs[p].second;
        auto at = std::lower_bound(tails.begin(), tails.end(), j);
        auto len = static_cast<std::size_t>(at - tails.begin());
        if (len > 0) {
            previousPair[p] = tailPair[len - 1];
        }
        if (at == tails.end()) {
            tails.push_back(j);
            tailPair.push_back(p);
        } else {
            *at = j;
            tailPair[len] = p;
        }
    }
    std::vector<bool> kept(pairs.size(), false);
    for (std::size_t p = tailPair.empty() ? SIZE_MAX : tailPair.back(); p != SIZE_MAX;
         p = previousPair[p]) {
        kept[p] = true;
    }
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        if (kept[p]) {
            oldPaired[pairs[p].second - lead] = true;
        } else {
            addDamage(damage, now[pairs[p].first].bounds, MAX_DAMAGE_RECTS);
        }
    }
    for (std::size_t j = lead; j < wasEnd; ++j) {
        if (!oldPaired[j - lead]) {
            addDamage(damage, was[j].bounds, MAX_DAMAGE_RECTS);
        }
    }
}

// ---- 5. Space and clips

void Renderer::setDesignSize(Size designSize) {
    if (designSize.width <= 0 || designSize.height <= 0) {
        return;
    }
    float sx = static_cast<float>(frame_.width()) / designSize.width;
    float sy = static_cast<float>(frame_.height()) / designSize.height;
    worldToPixel_ = {sx, 0, 0, -sy, 0, static_cast<float>(frame_.height())};
}

bool Renderer::savePng(const std::string& path) const {
    return engine::savePng(frameBuffer(), path);
}

void Renderer::pushClip(const Rect& worldRect) {
    clips_.push_back(clips_.empty() ? worldRect : clips_.back().intersection(worldRect));
}

void Renderer::popClip() {
    if (!clips_.empty()) {
        clips_.pop_back();
    }
}

IntRect Renderer::pixelClip() const {
    IntRect whole = target().bounds();
    if (clips_.empty()) {
        return whole;
    }
    Rect px = worldToPixel_.applyToRect(clips_.back());
    int x0 = roundEdge(px.minX()), x1 = roundEdge(px.maxX());
    int y0 = roundEdge(px.minY()), y1 = roundEdge(px.maxY());
    return IntRect{x0, y0, x1 - x0, y1 - y0}.intersection(whole);
}

bool Renderer::isVisible(const Rect& worldRect) const {
    IntRect clip = pixelClip();
    if (clip.isEmpty()) {
        return false;
    }
    Rect px = worldToPixel_.applyToRect(worldRect);
    return px.maxX() > clip.x && px.minX() < clip.right() && px.maxY() > clip.y &&
           px.minY() < clip.bottom();
}

// ---- 6. Draw calls

void Renderer::fillRect(const AffineTransform& nodeToWorld, const Rect& localRect, Color4B color,
                        BlendFunc blend) {
    fillVerticalGradient(nodeToWorld, localRect, color, color, blend);
}

void Renderer::fillVerticalGradient(const AffineTransform& nodeToWorld, const Rect& localRect,
                                    Color4B bottom, Color4B top, BlendFunc blend) {
    if (localRect.isEmpty() || (bottom.a == 0 && top.a == 0 && blend.isSourceOver())) {
        return;
    }
    ++drawCount_;
    Command command;
    command.kind = Command::Kind::Gradient;
    command.clip = pixelClip();
    command.transform = nodeToWorld.concat(worldToPixel_);
    command.rect = localRect;
    command.bottom = bottom;
    command.top = top;
    command.blend = blend;
    if (!target_) {
        const AffineTransform& m = command.transform;
        bool opaque = bottom.a == 255 && top.a == 255 &&
                      (blend.isSourceOver() || blend == BlendFunc::replace());
        Rect px = m.applyToRect(localRect);
        command.coversFrame = opaque && clips_.empty() && std::fabs(m.b) < 1e-4f &&
                              std::fabs(m.c) < 1e-4f && px.minX() <= 0.5f && px.minY() <= 0.5f &&
                              px.maxX() >= static_cast<float>(frame_.width()) - 0.5f &&
                              px.maxY() >= static_cast<float>(frame_.height()) - 0.5f;
    }
    submit(command);
}

void Renderer::drawImage(const AffineTransform& nodeToWorld, const Image& image,
                         const IntRect& sourceRect, const Rect& localRect, const DrawStyle& style) {
    if (sourceRect.isEmpty() || localRect.isEmpty() || image.empty()) {
        return;
    }
    // Source pixels (y down) onto the local rectangle (y up), flips included.
    float sx = localRect.size.width / static_cast<float>(sourceRect.width);
    float sy = localRect.size.height / static_cast<float>(sourceRect.height);
    float a = style.flipX ? -sx : sx;
    float d = style.flipY ? sy : -sy;
    float tx = (style.flipX ? localRect.maxX() : localRect.minX()) - a * sourceRect.x;
    float ty = (style.flipY ? localRect.minY() : localRect.maxY()) - d * sourceRect.y;
    AffineTransform sourceToLocal{a, 0, 0, d, tx, ty};
    AffineTransform localToPixel = nodeToWorld.concat(worldToPixel_);
    AffineTransform sourceToPixel = sourceToLocal.concat(localToPixel);
    // Where the picture lands, from the local rectangle: its numbers are small,
    // where the source transform may carry a large translation and its error.
    std::optional<Rect> covered;
    if (std::fabs(localToPixel.b) < 1e-4f && std::fabs(localToPixel.c) < 1e-4f) {
        covered = localToPixel.applyToRect(localRect);
    }
    if (style.snapToPixel && std::fabs(sourceToPixel.b) < 1e-4f &&
        std::fabs(sourceToPixel.c) < 1e-4f && std::fabs(std::fabs(sourceToPixel.a) - 1) < 1e-3f &&
        std::fabs(std::fabs(sourceToPixel.d) - 1) < 1e-3f) {
        sourceToPixel.a = sourceToPixel.a < 0 ? -1.f : 1.f;
        sourceToPixel.d = sourceToPixel.d < 0 ? -1.f : 1.f;
        sourceToPixel.tx = std::round(sourceToPixel.tx);
        sourceToPixel.ty = std::round(sourceToPixel.ty);
        covered.reset(); // snapped: the transform's own rectangle is the one drawn
    }
    uint32_t tint = pixel::premultiply(Color4B(style.color, style.opacity));
    ++drawCount_;
    if (style.pictureId != 0 && drawFromCache(image, sourceRect, sourceToPixel, tint, style)) {
        return;
    }
    Command command;
    command.kind = Command::Kind::Image;
    command.clip = pixelClip();
    command.image = &image;
    command.source = sourceRect;
    command.transform = sourceToPixel;
    command.color = tint;
    command.blend = style.blend;
    if (covered) {
        command.hasCovered = true;
        command.rect = *covered;
    }
    submit(command);
}

bool Renderer::drawMask(const AffineTransform& nodeToWorld, const CoverageRuns& mask,
                        const Rect& localRect, uint32_t color) {
    if (mask.empty() || localRect.isEmpty()) {
        return true;
    }
    // Mask pixels (y down) onto the local rectangle (y up), as drawImage maps them.
    float sx = localRect.size.width / static_cast<float>(mask.width());
    float sy = localRect.size.height / static_cast<float>(mask.height());
    AffineTransform maskToLocal{sx, 0, 0, -sy, localRect.minX(), localRect.maxY()};
    AffineTransform m = maskToLocal.concat(nodeToWorld).concat(worldToPixel_);
    if (std::fabs(m.b) > 1e-4f || std::fabs(m.c) > 1e-4f || std::fabs(m.a - 1) > 1e-3f ||
        std::fabs(m.d - 1) > 1e-3f || !(std::fabs(m.tx) < 1e7f && std::fabs(m.ty) < 1e7f)) {
        return false;
    }
    ++drawCount_;
    Command command;
    command.kind = Command::Kind::Mask;
    command.clip = pixelClip();
    command.mask = &mask;
    command.x = roundEdge(m.tx);
    command.y = roundEdge(m.ty);
    command.color = color;
    submit(command);
    return true;
}

bool Renderer::drawFromCache(const Image& image, const IntRect& sourceRect,
                             const AffineTransform& sourceToPixel, uint32_t tint,
                             const DrawStyle& style) {
    // Axis-aligned scales only: unscaled draws are blits already, and turned
    // pictures are rare and seldom held still.
    const AffineTransform& m = sourceToPixel;
    IntRect src = sourceRect.intersection(image.bounds());
    if (src.isEmpty() || std::fabs(m.b) > 1e-4f || std::fabs(m.c) > 1e-4f ||
        (std::fabs(std::fabs(m.a) - 1) < 1e-3f && std::fabs(std::fabs(m.d) - 1) < 1e-3f)) {
        return false;
    }
    float w = std::fabs(m.a) * static_cast<float>(src.width);
    float h = std::fabs(m.d) * static_cast<float>(src.height);
    if (!(w >= 1 && h >= 1 && w <= MAX_CACHED_SIDE && h <= MAX_CACHED_SIDE)) {
        return false;
    }
    Rect px = m.applyToRect(Rect(static_cast<float>(src.x), static_cast<float>(src.y),
                                 static_cast<float>(src.width), static_cast<float>(src.height)));
    if (!(std::fabs(px.minX()) < 1e7f && std::fabs(px.minY()) < 1e7f)) {
        return false;
    }
    PictureKey key{style.pictureId, src, roundEdge(w), roundEdge(h), m.a < 0, m.d < 0};
    const Image* ready = pictures_.find(key);
    if (!ready) {
        if (!pictures_.noteMiss(key)) {
            return false;
        }
        // The source rectangle resampled onto exactly width x height pixels,
        // flips included, into a transparent picture: over nothing, every
        // sample is kept as it is.
        Image scaled(key.width, key.height);
        float a = static_cast<float>(key.width) / static_cast<float>(src.width);
        float d = static_cast<float>(key.height) / static_cast<float>(src.height);
        a = key.flipX ? -a : a;
        d = key.flipY ? -d : d;
        AffineTransform fit{a,
                            0,
                            0,
                            d,
                            (key.flipX ? static_cast<float>(key.width) : 0.f) - a * src.x,
                            (key.flipY ? static_cast<float>(key.height) : 0.f) - d * src.y};
        raster::drawImage(scaled, scaled.bounds(), image, src, fit);
        ready = pictures_.insert(key, std::move(scaled));
        if (!ready) {
            return false;
        }
    }
    AffineTransform place{1,
                          0,
                          0,
                          1,
                          static_cast<float>(roundEdge(px.minX())),
                          static_cast<float>(roundEdge(px.minY()))};
    Command command;
    command.kind = Command::Kind::Image;
    command.clip = pixelClip();
    command.image = ready;
    command.source = ready->bounds();
    command.transform = place;
    command.color = tint;
    command.blend = style.blend;
    submit(command);
    return true;
}

void Renderer::drawNineSlice(const AffineTransform& nodeToWorld, const Image& image,
                             const IntRect& frameRect, float pixelsPerUnit, const Rect& capInsets,
                             Size size, bool stretch, const DrawStyle& style) {
    if (!stretch || pixelsPerUnit <= 0) {
        drawImage(nodeToWorld, image, frameRect, Rect(0, 0, size.width, size.height), style);
        return;
    }
    Size frameSize(frameRect.width / pixelsPerUnit, frameRect.height / pixelsPerUnit);
    // Flips mirror the whole picture; the patches are laid out unflipped and the
    // flip is applied around the node's rectangle.
    AffineTransform flip{
        style.flipX ? -1.f : 1.f,     0, 0, style.flipY ? -1.f : 1.f, style.flipX ? size.width : 0,
        style.flipY ? size.height : 0};
    AffineTransform toWorld = flip.concat(nodeToWorld);
    DrawStyle patchStyle = style;
    patchStyle.flipX = false;
    patchStyle.flipY = false;
    for (const NineSlicePatch& patch : sliceNine(frameSize, capInsets, size, pixelsPerUnit)) {
        if (patch.destination.isEmpty()) {
            continue;
        }
        int x0 = roundEdge(patch.source.minX()), x1 = roundEdge(patch.source.maxX());
        int y0 = roundEdge(patch.source.minY()), y1 = roundEdge(patch.source.maxY());
        IntRect source{frameRect.x + x0, frameRect.y + y0, x1 - x0, y1 - y0};
        if (source.isEmpty()) {
            continue;
        }
        drawImage(toWorld, image, source, patch.destination, patchStyle);
    }
}

// ---- 7. Render targets

void Renderer::beginTarget(Image& target, const AffineTransform& worldToPixel) {
    saved_.push_back({target_, worldToPixel_, std::move(clips_)});
    clips_.clear();
    target_ = &target;
    worldToPixel_ = worldToPixel;
    targetSource_.clear();
}

void Renderer::endTarget() {
    if (saved_.empty()) {
        return;
    }
    SavedTarget previous = std::move(saved_.back());
    saved_.pop_back();
    target_ = previous.target;
    worldToPixel_ = previous.worldToPixel;
    clips_ = std::move(previous.clips);
}

} // namespace engine
