// Lays text out in lines: each paragraph's direction and levels by the
// bidirectional algorithm, a face for every character from the label's face
// and the shared fallback chain, shaping per run (face, script, direction,
// language), line breaks by UAX #14 within a maximum width (a word longer than
// the line breaks between clusters), runs reordered per line, lines aligned
// (a right-to-left paragraph to its right). Records where every glyph is and
// from which face. Where each character's letter centre is, and which
// character a glyph came from, is a second query: a chat holds thousands of
// laid-out texts and only a few ever mark their letters. Letter indices are
// characters in logical order, wherever reordering draws them.
// Everything is in pixels from the text box's top-left corner, y down. The
// measures alone (size, lines, missing glyphs) are a cheaper query still.
#pragma once

#include "engine/text/Font.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// The version of the layout rules: raised whenever the same text, face and
// width may lay out differently (line breaking, shaping, fallback order), so
// that anything keeping layouts or their measures across runs keys on it.
// 2: line breaks by ICU (dictionary words, Korean words kept whole).
// 3: Lao, Khmer and the content's CJK face in the fallback chain.
// 4: a Korean word with Hanja in it kept whole as well.
constexpr int TEXT_LAYOUT_VERSION = 4;

enum class TextHAlignment : uint8_t { Left, Center, Right };
enum class TextVAlignment : uint8_t { Top, Center, Bottom };
// The base directions of a text's paragraphs (those with a letter in them).
enum class TextDirection : uint8_t { LeftToRight, RightToLeft, Mixed };

// 8 bytes: a layout keeps one per glyph for as long as its label lives. The
// glyph sits on its line's baseline, unless shaping moved it up or down (those
// few are listed in TextLayout::shifted).
struct PlacedGlyph {
    float penX = 0;
    uint16_t glyph = 0; // the face's glyph id; a TrueType face has at most 65,535
    uint16_t line = 0;
};

struct ShiftedGlyph {
    uint32_t index = 0; // in TextLayout::glyphs
    float baseline = 0;
};

// The glyphs from `first` on, up to the next span, come from `font`.
struct FaceSpan {
    uint32_t first = 0;
    Font* font = nullptr; // owned by the FontCache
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
    // Empty when every glyph is the primary face's (the common case).
    std::vector<FaceSpan> faces;
    float width = 0;  // the widest line
    float height = 0; // lines x line height
    int lineCount = 0;
    int letterCount = 0; // characters, line breaks included
    float lineHeight = 0;
    float ascender = 0;
    // Characters no face of the chain has, drawn as the primary face's empty box.
    int missingGlyphs = 0;
    TextDirection direction = TextDirection::LeftToRight;

    float baseline(std::size_t glyph) const;
    // Calls `each(glyph index, face)` for every glyph in order; `primary` for
    // the glyphs of no span.
    template <class Each> void forEachGlyph(Font& primary, Each each) const {
        std::size_t span = 0;
        Font* face = &primary;
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            while (span < faces.size() && faces[span].first <= i) {
                face = faces[span++].font;
            }
            each(i, *face);
        }
    }
};

// What a text's layout measures, without the glyphs: enough to size and
// place a label that has not drawn yet.
struct TextMetrics {
    float width = 0;  // the widest line
    float height = 0; // lines x line height
    int lineCount = 0;
    int letterCount = 0;
    int missingGlyphs = 0;
    TextDirection direction = TextDirection::LeftToRight;
};

// One laid-out line: its characters in logical order, [start, end) in the
// text, trailing spaces included, the line break character after it not.
struct LineRange {
    std::size_t start = 0;
    std::size_t end = 0;
};

struct LetterLayout {
    std::vector<LetterPlace> places; // one per character, line breaks included
    std::vector<int> glyphLetters;   // per glyph of the TextLayout: its character
};

// `maxWidth` of 0 or less means no wrapping; lines align within the widest
// line or `boxWidth`, whichever is wider. Looks every glyph up in its face's
// cache, rasterising the ones it has not seen; the glyphs are drawn from their
// faces (Font::glyph) by their ids. The layout's entry point: a cache of
// layouts keys on these arguments and the primary face.
TextLayout layoutText(Font& font, std::u32string_view text, float maxWidth,
                      TextHAlignment alignment, float boxWidth = 0);
// The measures of the layout layoutText makes from the same text, face and
// width (alignment moves no line): shapes and breaks the text, rasterises its
// glyphs, and places none.
TextMetrics measureText(Font& font, std::u32string_view text, float maxWidth);
// The letters of the layout layoutText makes from the same arguments; shapes
// the text again but rasterises nothing.
LetterLayout layoutLetters(Font& font, std::u32string_view text, float maxWidth,
                           TextHAlignment alignment, float boxWidth = 0);

// The lines of the layout layoutText makes from the same text, face and
// width, in order: for whoever needs to see where the text broke (the scene
// dump); rasterises nothing.
std::vector<LineRange> layoutLines(Font& font, std::u32string_view text, float maxWidth);

} // namespace engine
