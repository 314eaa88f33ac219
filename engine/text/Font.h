// A TrueType face at one pixel size on FreeType, shaped with HarfBuzz (kerning,
// ligatures, joining, marks). Rasterised glyphs are cached here, so the cache is
// per font file, pixel size and glyph. A colour bitmap face (emoji) is drawn
// from its nearest strike scaled to the pixel size. Main thread only, like all
// drawing.
#pragma once

#include "engine/text/Glyph.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Font {
public:
    using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

    // Null when the bytes are not a face FreeType can read.
    static std::unique_ptr<Font> load(Bytes bytes, float pixelSize, std::string path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& path() const { return path_; }
    float pixelSize() const { return pixelSize_; }
    // Baseline distance below the line's top, and the line-to-line distance, pixels.
    float ascender() const { return ascender_; }
    float lineHeight() const { return lineHeight_; }

    // Colour glyphs are pictures drawn as they are, not coverage tinted by the
    // text colour.
    bool isColor() const { return color_; }
    // Whether the face maps the character to a glyph of its own.
    bool hasGlyph(char32_t c) const;

    // Clusters are indices into `text`; script, direction and language guessed.
    std::vector<ShapedGlyph> shape(std::u32string_view text) const;
    // Shapes text[start, start + length) as one run of the given properties, the
    // characters around it taken as context (Arabic joins across a run edge).
    // Clusters are indices into `text`; glyphs come in visual order. Results are
    // kept by text, run and properties (a chat shapes the same speaker names
    // thousands of times), up to SHAPED_CACHE_BYTES per font.
    std::vector<ShapedGlyph> shape(std::u32string_view text, std::size_t start, std::size_t length,
                                   const RunProperties& run) const;
    // The rasterised glyph, from the cache after the first request.
    const Glyph& glyph(uint32_t glyphId);

    static constexpr std::size_t SHAPED_CACHE_BYTES = 512 * 1024;
    void clearShapeCache() {
        shaped_.clear();
        shapedBytes_ = 0;
    }
    uint64_t shapeHits() const { return shapeHits_; }

    uint64_t glyphHits() const { return hits_; }
    uint64_t glyphMisses() const { return misses_; }
    size_t cachedGlyphs() const { return glyphs_.size(); }
    // Drops every rasterised glyph; layouts made before hold stale glyph pointers
    // and must be made again once the generation has changed.
    void clearGlyphCache();
    uint64_t generation() const { return generation_; }

private:
    struct Faces;
    Font(std::unique_ptr<Faces> faces, Bytes bytes, float pixelSize, std::string path);

    std::unique_ptr<Faces> faces_;
    Bytes bytes_; // FreeType reads the face from this memory for its whole life
    float pixelSize_;
    std::string path_;
    float ascender_ = 0;
    float lineHeight_ = 0;
    bool color_ = false;
    // Whether the face has each of the first characters (0 unknown, 1 no, 2
    // yes): every character of a text is asked once per layout.
    mutable uint8_t commonCoverage_[0x300] = {};
    float bitmapScale_ = 1; // colour faces: pixel size over the strike's
    std::unordered_map<uint32_t, Glyph> glyphs_;
    // Run key (start, length, direction, script, language, then the text) to
    // its glyphs; emptied whole when it would pass its byte budget.
    mutable std::unordered_map<std::u32string, std::vector<ShapedGlyph>> shaped_;
    mutable std::size_t shapedBytes_ = 0;
    mutable uint64_t shapeHits_ = 0;
    uint64_t hits_ = 0;
    uint64_t misses_ = 0;
    uint64_t generation_ = 0;
};

} // namespace engine
