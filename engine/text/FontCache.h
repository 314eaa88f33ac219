// Fonts shared by file and pixel size. A font that cannot be loaded logs one
// line and is replaced by a default face, so text never silently disappears.
#pragma once

#include "engine/text/Font.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class FontCache {
public:
    static FontCache& instance();

    // Null only when not even the default face can be loaded.
    Font* font(std::string_view fileName, float pixelSize);
    // The face of a resolved file path (the fallback chain's faces), null when
    // it cannot be read; no default stands in.
    Font* fontAtPath(const std::string& path, float pixelSize) { return load(path, pixelSize); }
    // The default face's file: a Debian font found at run time, else the
    // packaged "fonts/Roboto-Bold.ttf".
    std::string defaultFontPath() const;

    uint64_t glyphHits() const;
    uint64_t glyphMisses() const;
    void resetGlyphCounters();
    // Drops every cached glyph; fonts stay loaded. Benchmarks and tests use it.
    void clearGlyphs();
    // Drops every font's shaped runs, so that text is shaped afresh (benchmarks).
    void clearShapes();

private:
    FontCache() = default;
    Font* load(const std::string& path, float pixelSize);

    std::map<std::pair<std::string, int>, std::unique_ptr<Font>> fonts_;
    std::map<std::string, Font::Bytes> files_;
    std::map<std::string, std::string> resolved_; // name -> path, fallbacks included
    std::set<std::string> reported_;
    uint64_t hitBase_ = 0;
    uint64_t missBase_ = 0;
};

} // namespace engine
