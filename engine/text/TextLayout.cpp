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

} // namespace

TextLayout layoutText(Font& font, std::u32string_view text, float maxWidth,
                      TextHAlignment alignment) {
    TextLayout layout;
    layout.lineHeight = font.lineHeight();
    layout.letters.resize(text.size());
    if (text.empty()) {
        return layout;
    }

    std::vector<float> advance(text.size(), 0.f);
    std::vector<Paragraph> paragraphs;
    std::vector<Line> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find(U'\n', start);
        size_t stop = end == std::u32string_view::npos ? text.size() : end;
        Paragraph p{start, font.shape(text.substr(start, stop - start))};
        for (const ShapedGlyph& g : p.shaped) {
            advance[start + g.cluster] += g.advance;
        }
        paragraphs.push_back(std::move(p));
        breakLines(text, start, stop, advance, maxWidth, paragraphs.size() - 1, lines);
        if (end == std::u32string_view::npos) {
            break;
        }
        start = end + 1;
    }

    for (const Line& line : lines) {
        layout.width = std::max(layout.width, line.width);
    }
    layout.lineCount = static_cast<int>(lines.size());
    layout.height = layout.lineCount * layout.lineHeight;

    // Pen position of every character from its line's aligned start.
    std::vector<float> charX(text.size(), 0.f);
    std::vector<int> charLine(text.size(), -1);
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        float x = 0;
        if (alignment == TextHAlignment::Center) {
            x = (layout.width - line.width) / 2;
        } else if (alignment == TextHAlignment::Right) {
            x = layout.width - line.width;
        }
        for (size_t c = line.start; c < line.end; ++c) {
            charX[c] = x;
            charLine[c] = static_cast<int>(n);
            x += advance[c];
            LetterPlace& letter = layout.letters[c];
            letter.drawn = true;
            letter.centreX = charX[c] + advance[c] / 2;
            letter.centreY = (static_cast<float>(n) + 0.5f) * layout.lineHeight;
            letter.line = static_cast<int>(n);
        }
    }

    layout.glyphs.reserve(text.size());
    for (const Paragraph& p : paragraphs) {
        size_t previousCluster = SIZE_MAX;
        float withinCluster = 0;
        for (const ShapedGlyph& g : p.shaped) {
            size_t c = p.start + g.cluster;
            withinCluster = c == previousCluster ? withinCluster : 0;
            previousCluster = c;
            if (charLine[c] >= 0) {
                float baseline = charLine[c] * layout.lineHeight + font.ascender() - g.offsetY;
                layout.glyphs.push_back({&font.glyph(g.glyph), charX[c] + withinCluster + g.offsetX,
                                         baseline, static_cast<int>(c)});
            }
            withinCluster += g.advance;
        }
    }
    return layout;
}

} // namespace engine
