// Lays shaped text out in lines: wraps at spaces within a maximum width (a word
// longer than the line breaks between letters), honours line breaks, aligns
// lines, and records where every glyph is. Where each character's letter
// centre is, and which character a glyph came from, is a second query: a chat
// holds thousands of laid-out texts and only a few ever mark their letters.
// Everything is in pixels from the text box's top-left corner, y down.
#pragma once

#include "engine/text/Font.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

enum class TextHAlignment : uint8_t { Left, Center, Right };
enum class TextVAlignment : uint8_t { Top, Center, Bottom };

// 8 bytes: a layout keeps one per glyph for as long as its label lives. The
// glyph sits on its line's baseline, unless shaping moved it up or down (those
// few are listed in TextLayout::shifted).
struct PlacedGlyph {
    float penX = 0;
    uint16_t glyph = 0; // the font's glyph id; a TrueType face has at most 65,535
    uint16_t line = 0;
};

struct ShiftedGlyph {
    uint32_t index = 0; // in TextLayout::glyphs
    float baseline = 0;
};

struct LetterPlace {
    bool drawn = false; // false for line breaks
    float centreX = 0;
    float centreY = 0;
    int line = 0;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<ShiftedGlyph> shifted; // by index; also lines past 65,535
    float width = 0;                   // the widest line
    float height = 0;                  // lines x line height
    int lineCount = 0;
    int letterCount = 0; // characters, line breaks included
    float lineHeight = 0;
    float ascender = 0;

    float baseline(std::size_t glyph) const;
};

struct LetterLayout {
    std::vector<LetterPlace> places; // one per character, line breaks included
    std::vector<int> glyphLetters;   // per glyph of the TextLayout: its character
};

// `maxWidth` of 0 or less means no wrapping. Looks every glyph up in the font's
// cache, rasterising the ones it has not seen; the glyphs are drawn from that
// font (Font::glyph) by their ids.
TextLayout layoutText(Font& font, std::u32string_view text, float maxWidth,
                      TextHAlignment alignment);
// The letters of the layout layoutText makes from the same arguments; shapes
// the text again but rasterises nothing.
LetterLayout layoutLetters(const Font& font, std::u32string_view text, float maxWidth,
                           TextHAlignment alignment);

} // namespace engine
