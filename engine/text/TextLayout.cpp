// Greedy line breaking over per-character advances taken from the shaped
// paragraph, so kerning and ligatures count in the widths.
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {

struct Line {
    size_t start = 0; // first character
    size_t end = 0;   // one past the last, trailing spaces included
    float width = 0;  // without trailing spaces
    size_t paragraph = 0;
};

struct Paragraph {
    size_t start = 0;
    std::vector<ShapedGlyph> shaped;
};

bool isSpace(char32_t c) {
    return c == U' ';
}

// Breaks one paragraph's characters [start, end) into lines.
void breakLines(std::u32string_view text, size_t start, size_t end,
                const std::vector<float>& advance, float maxWidth, size_t paragraph,
                std::vector<Line>& lines) {
    Line line{start, start, 0, paragraph};
    float pending = 0; // spaces after the last word, counted once another word follows
    bool hasContent = false;
    auto finish = [&](size_t at) {
        line.end = at;
        lines.push_back(line);
        line = Line{at, at, 0, paragraph};
        pending = 0;
        hasContent = false;
    };
    size_t i = start;
    while (i < end) {
        size_t wordEnd = i;
        float wordWidth = 0;
        while (wordEnd < end && !isSpace(text[wordEnd])) {
            wordWidth += advance[wordEnd];
            ++wordEnd;
        }
        if (maxWidth > 0 && hasContent && line.width + pending + wordWidth > maxWidth) {
            finish(i);
        }
        if (maxWidth > 0 && wordWidth > maxWidth) {
            // Longer than a whole line: as many letters per line as fit, at least one.
            for (size_t c = i; c < wordEnd; ++c) {
                if (hasContent && line.width + pending + advance[c] > maxWidth) {
                    finish(c);
                }
                line.width += pending + advance[c];
                pending = 0;
                hasContent = true;
            }
        } else if (wordEnd > i) {
            line.width += pending + wordWidth;
            pending = 0;
            hasContent = true;
        }
        i = wordEnd;
        while (i < end && isSpace(text[i])) {
            pending += advance[i];
            ++i;
        }
        if (!hasContent) {
            // Leading spaces of a paragraph are part of its text, not a gap to drop.
            line.width += pending;
            pending = 0;
        }
    }
    line.end = end;
    lines.push_back(line);
}

// The lines of a text with every character's pen position: what both the
// glyph and the letter layouts are made from.
struct LineBreaking {
    std::vector<float> advance;
    std::vector<Paragraph> paragraphs;
    std::vector<Line> lines;
    std::vector<float> charX;
    std::vector<int> charLine; // -1 for line breaks
    float width = 0;
};

LineBreaking breakText(const Font& font, std::u32string_view text, float maxWidth,
                       TextHAlignment alignment) {
    LineBreaking out;
    out.advance.assign(text.size(), 0.f);
    size_t start = 0;
    while (true) {
        size_t end = text.find(U'\n', start);
        size_t stop = end == std::u32string_view::npos ? text.size() : end;
        Paragraph p{start, font.shape(text.substr(start, stop - start))};
        for (const ShapedGlyph& g : p.shaped) {
            out.advance[start + g.cluster] += g.advance;
        }
        out.paragraphs.push_back(std::move(p));
        breakLines(text, start, stop, out.advance, maxWidth, out.paragraphs.size() - 1, out.lines);
        if (end == std::u32string_view::npos) {
            break;
        }
        start = end + 1;
    }
    for (const Line& line : out.lines) {
        out.width = std::max(out.width, line.width);
    }

    // Pen position of every character from its line's aligned start.
    out.charX.assign(text.size(), 0.f);
    out.charLine.assign(text.size(), -1);
    for (size_t n = 0; n < out.lines.size(); ++n) {
        const Line& line = out.lines[n];
        float x = 0;
        if (alignment == TextHAlignment::Center) {
            x = (out.width - line.width) / 2;
        } else if (alignment == TextHAlignment::Right) {
            x = out.width - line.width;
        }
        for (size_t c = line.start; c < line.end; ++c) {
            out.charX[c] = x;
            out.charLine[c] = static_cast<int>(n);
            x += out.advance[c];
        }
    }
    return out;
}

// Calls `place(shaped glyph, character, pen x)` for every drawn glyph, in the
// order the layout keeps them.
template <class Place> void forEachDrawnGlyph(const LineBreaking& broken, Place place) {
    for (const Paragraph& p : broken.paragraphs) {
        size_t previousCluster = SIZE_MAX;
        float withinCluster = 0;
        for (const ShapedGlyph& g : p.shaped) {
            size_t c = p.start + g.cluster;
            withinCluster = c == previousCluster ? withinCluster : 0;
            previousCluster = c;
            if (broken.charLine[c] >= 0) {
                place(g, c, broken.charX[c] + withinCluster + g.offsetX);
            }
            withinCluster += g.advance;
        }
    }
}

} // namespace

TextLayout layoutText(Font& font, std::u32string_view text, float maxWidth,
                      TextHAlignment alignment) {
    TextLayout layout;
    layout.lineHeight = font.lineHeight();
    layout.ascender = font.ascender();
    layout.letterCount = static_cast<int>(text.size());
    if (text.empty()) {
        return layout;
    }
    LineBreaking broken = breakText(font, text, maxWidth, alignment);
    layout.width = broken.width;
    layout.lineCount = static_cast<int>(broken.lines.size());
    layout.height = layout.lineCount * layout.lineHeight;

    size_t count = 0;
    forEachDrawnGlyph(broken, [&](const ShapedGlyph&, size_t, float) { ++count; });
    layout.glyphs.reserve(count);
    forEachDrawnGlyph(broken, [&](const ShapedGlyph& g, size_t c, float penX) {
        font.glyph(g.glyph); // rasterised now rather than at the first draw
        int line = broken.charLine[c];
        if (g.offsetY != 0 || line > UINT16_MAX) {
            float baseline = line * layout.lineHeight + layout.ascender - g.offsetY;
            layout.shifted.push_back({static_cast<uint32_t>(layout.glyphs.size()), baseline});
        }
        layout.glyphs.push_back({penX, static_cast<uint16_t>(g.glyph),
                                 static_cast<uint16_t>(std::min(line, int{UINT16_MAX}))});
    });
    return layout;
}

float TextLayout::baseline(std::size_t glyph) const {
    if (!shifted.empty()) {
        auto found = std::lower_bound(
            shifted.begin(), shifted.end(), glyph,
            [](const ShiftedGlyph& s, std::size_t index) { return s.index < index; });
        if (found != shifted.end() && found->index == glyph) {
            return found->baseline;
        }
    }
    return glyphs[glyph].line * lineHeight + ascender;
}

LetterLayout layoutLetters(const Font& font, std::u32string_view text, float maxWidth,
                           TextHAlignment alignment) {
    LetterLayout letters;
    letters.places.resize(text.size());
    if (text.empty()) {
        return letters;
    }
    LineBreaking broken = breakText(font, text, maxWidth, alignment);
    float lineHeight = font.lineHeight();
    for (size_t c = 0; c < text.size(); ++c) {
        int line = broken.charLine[c];
        if (line < 0) {
            continue;
        }
        LetterPlace& letter = letters.places[c];
        letter.drawn = true;
        letter.centreX = broken.charX[c] + broken.advance[c] / 2;
        letter.centreY = (static_cast<float>(line) + 0.5f) * lineHeight;
        letter.line = line;
    }
    forEachDrawnGlyph(broken, [&](const ShapedGlyph&, size_t c, float) {
        letters.glyphLetters.push_back(static_cast<int>(c));
    });
    return letters;
}

} // namespace engine
