// Lays shaped text out in lines: wraps at spaces within a maximum width (a word
// longer than the line breaks between letters), honours line breaks, aligns
// lines, and records where every character's glyphs and letter centre are.
// Everything is in pixels from the text box's top-left corner, y down.
#pragma once

#include "engine/text/Font.h"

#include <string_view>
#include <vector>

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

struct PlacedGlyph {
    const Glyph* glyph = nullptr; // owned by the font's cache
    float penX = 0;
    float baseline = 0;
    int letter = 0; // the character it was shaped from
};

struct LetterPlace {
    bool drawn = false; // false for line breaks
    float centreX = 0;
    float centreY = 0;
    int line = 0;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<LetterPlace> letters; // one per character, line breaks included
    float width = 0;                  // the widest line
    float height = 0;                 // lines x line height
    int lineCount = 0;
    float lineHeight = 0;
};

// `maxWidth` of 0 or less means no wrapping. Looks every glyph up in the font's
// cache, rasterising the ones it has not seen.
TextLayout layoutText(Font& font, std::u32string_view text, float maxWidth,
                      TextHAlignment alignment);

} // namespace engine
