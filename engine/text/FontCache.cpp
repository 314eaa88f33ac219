// Font lookup through the FileSystem, the fallback face and the shared file bytes.
#include "engine/text/FontCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"

#include <cmath>

namespace engine {

FontCache& FontCache::instance() {
    static FontCache cache;
    return cache;
}

// The order of the list is the order of preference; the packaged face is reached when none of the
// system files exists.
std::string FontCache::defaultFontPath() const {
    static const char* const CANDIDATES[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf",
        "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
    };
    for (const char* candidate : CANDIDATES) {
        if (FileSystem::instance().exists(candidate)) {
            return candidate;
        }
    }
    return FileSystem::instance().fullPath("fonts/Roboto-Bold.ttf");
}

Font* FontCache::load(const std::string& path, float pixelSize) {
    if (path.empty()) {
        return nullptr;
    }
    // Sizes are keyed in 1/64 pixel, FreeType's own unit.
    auto key = std::make_pair(path, static_cast<int>(std::lround(pixelSize * 64)));
    if (auto found = fonts_.find(key); found != fonts_.end()) {
        return found->second.get();
    }
    // operator[] leaves an empty entry for a new path; a failed read erases it below, so the next
    // call tries the file again.
    Font::Bytes& bytes = files_[path];
    if (!bytes) {
        auto read = FileSystem::instance().readBytes(path);
        if (!read) {
            files_.erase(path);
            return nullptr;
        }
        bytes = std::make_shared<const std::vector<uint8_t>>(std::move(*read));
    }
    auto font = Font::load(bytes, pixelSize, path);
    if (!font) {
        return nullptr;
    }
    Font* raw = font.get();
    fonts_.emplace(key, std::move(font));
    return raw;
}

Font* FontCache::font(std::string_view fileName, float pixelSize) {
    std::string name(fileName);
    auto known = resolved_.find(name);
    // A name replaced earlier maps to the default face's path here, which skips the search and the
    // log line.
    if (known != resolved_.end()) {
        if (Font* font = load(known->second, pixelSize)) {
            return font;
        }
    }
    if (Font* font = load(FileSystem::instance().fullPath(name), pixelSize)) {
        resolved_[name] = font->path();
        return font;
    }
    // insert reports true once per name, so a missing font that many labels ask for logs a single
    // line.
    if (reported_.insert(name).second) {
        logLine("font", "cannot load \"" + name + "\", using the default face");
    }
    Font* fallback = load(defaultFontPath(), pixelSize);
    if (fallback) {
        resolved_[name] = fallback->path();
    }
    return fallback;
}

uint64_t FontCache::glyphHits() const {
    uint64_t total = 0;
    for (const auto& [key, font] : fonts_) {
        total += font->glyphHits();
    }
    return total - hitBase_;
}

uint64_t FontCache::glyphMisses() const {
    uint64_t total = 0;
    for (const auto& [key, font] : fonts_) {
        total += font->glyphMisses();
    }
    return total - missBase_;
}

void FontCache::resetGlyphCounters() {
    // glyphHits() already subtracts the old base, so adding it lifts the base to the raw total:
    // with total 50 and base 20 it reads 30, and the base becomes 50.
    hitBase_ += glyphHits();
    missBase_ += glyphMisses();
}

void FontCache::clearGlyphs() {
    for (auto& [key, font] : fonts_) {
        font->clearGlyphCache();
    }
    hitBase_ = 0;
    missBase_ = 0;
}

void FontCache::clearShapes() {
    for (auto& [key, font] : fonts_) {
        font->clearShapeCache();
    }
}

} // namespace engine
