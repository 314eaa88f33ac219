// The text pipeline, paragraph by paragraph: levels (FriBidi), units and their
// faces (the fallback chain), runs of one face, level and script shaped by
// HarfBuzz, greedy line breaking over the UAX #14 opportunities with widths
// from the shaped advances, then per line the runs cut at its edges (shaped
// again where HarfBuzz says a cut changes the shapes) and put in visual order.
#include "engine/text/TextLayout.h"

#include "engine/text/Bidi.h"
#include "engine/text/FontChain.h"
#include "engine/text/LineBreaks.h"
#include "engine/text/TextClusters.h"

#include <hb.h>

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {

bool isLineBreak(char32_t c) {
    return c == U'\n' || c == U'\r';
}

bool isSpace(char32_t c) {
    return c == U' ';
}

bool isNeutralScript(hb_script_t script) {
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED ||
           script == HB_SCRIPT_UNKNOWN;
}

// The language a run of the script is shaped as, where the script implies one.
const char* languageOf(hb_script_t script) {
    switch (script) {
    case HB_SCRIPT_HEBREW:
        return "he";
    case HB_SCRIPT_ARABIC:
        return "ar";
    case HB_SCRIPT_DEVANAGARI:
        return "hi";
    case HB_SCRIPT_THAI:
        return "th";
    case HB_SCRIPT_HIRAGANA:
    case HB_SCRIPT_KATAKANA:
        return "ja";
    case HB_SCRIPT_HANGUL:
        return "ko";
    default:
        return "";
    }
}

struct Run {
    std::size_t start = 0; // characters of the paragraph
    std::size_t end = 0;
    Font* face = nullptr;
    uint8_t level = 0;
    RunProperties properties;
    std::vector<ShapedGlyph> glyphs; // visual order, clusters in the paragraph
};

struct Line {
    std::size_t start = 0; // characters of the paragraph
    std::size_t end = 0;   // one past the last, trailing spaces included
    float width = 0;       // without trailing spaces
    float trailing = 0;    // the trailing spaces' width
};

struct Paragraph {
    std::size_t offset = 0; // of its first character in the text
    std::u32string_view text;
    BidiParagraph bidi;
    std::vector<Run> runs;
    std::vector<Line> lines;
};

// One glyph of the finished layout.
struct VisualGlyph {
    Font* face;
    uint32_t glyph;
    float penX;
    float offsetY;
    int line;
    uint32_t letter; // the character its cluster starts at
};

struct Broken {
    std::vector<VisualGlyph> glyphs;
    std::vector<LetterPlace> letters; // centreY left for the caller
    float width = 0;
    int lineCount = 0;
    int missing = 0;
    TextDirection direction = TextDirection::LeftToRight;
};

// Units, their faces and scripts, and the runs they make.
void itemize(Font& primary, Paragraph& p, const std::vector<uint8_t>& starts, int& missing) {
    const std::u32string_view text = p.text;
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    // Scripts: a neutral character takes the script before it, leading ones the
    // first script that follows.
    std::vector<hb_script_t> scripts(text.size(), HB_SCRIPT_COMMON);
    std::vector<uint8_t> neutralChars(text.size(), 0);
    hb_script_t current = HB_SCRIPT_COMMON;
    for (std::size_t i = 0; i < text.size(); ++i) {
        hb_script_t s = hb_unicode_script(unicode, text[i]);
        if (isNeutralScript(s)) {
            neutralChars[i] = 1;
        } else {
            current = s;
        }
        scripts[i] = current;
    }
    for (std::size_t i = text.size(); i-- > 0;) {
        if (isNeutralScript(scripts[i])) {
            scripts[i] = i + 1 < text.size() ? scripts[i + 1] : HB_SCRIPT_LATIN;
        }
    }

    FontChain& chain = FontChain::instance();
    Font* previous = nullptr;
    Run run;
    auto flush = [&](std::size_t at) {
        if (run.face && at > run.start) {
            run.end = at;
            p.runs.push_back(run);
        }
    };
    forEachCluster(text, starts, [&](std::size_t u, std::size_t v) {
        std::u32string_view unit = text.substr(u, v - u);
        bool emoji = isEmojiCluster(unit);
        bool neutral = !emoji;
        for (std::size_t i = u; i < v && neutral; ++i) {
            neutral = neutralChars[i] != 0;
        }
        Font* face = nullptr;
        if (neutral && previous && !previous->isColor()) {
            // Spaces and punctuation stay in the face around them, so a run
            // of Hebrew words is shaped as one.
            bool covered = true;
            for (char32_t c : unit) {
                covered = covered && (isInvisibleCharacter(c) || previous->hasGlyph(c));
            }
            face = covered ? previous : nullptr;
        }
        if (!face) {
            face = chain.faceFor(primary, unit, emoji);
        }
        if (!face) {
            for (char32_t c : unit) {
                missing += isInvisibleCharacter(c) ? 0 : 1;
            }
            face = &primary; // its empty box
        }
        previous = face;
        uint8_t level = p.bidi.levels[u];
        bool rtl = (level & 1) != 0;
        if (face != run.face || level != run.level ||
            scripts[u] != static_cast<hb_script_t>(run.properties.script) ||
            rtl != run.properties.rightToLeft) {
            flush(u);
            run = Run{};
            run.start = u;
            run.face = face;
            run.level = level;
            run.properties = {rtl, static_cast<uint32_t>(scripts[u]), languageOf(scripts[u])};
        }
    });
    flush(text.size());
    for (Run& r : p.runs) {
        r.glyphs = r.face->shape(text, r.start, r.end - r.start, r.properties);
    }
}

// Greedy breaking: a segment is what lies between two break opportunities,
// its trailing spaces hang past the line's width.
void breakLines(Paragraph& p, const std::vector<uint8_t>& starts, float maxWidth) {
    const std::u32string_view text = p.text;
    const std::size_t n = text.size();
    std::vector<float> advance(n, 0.f);
    std::vector<uint8_t> shapedStart(n + 1, 0); // a shaped cluster starts here
    shapedStart[n] = 1;
    for (const Run& r : p.runs) {
        shapedStart[r.start] = 1;
        for (const ShapedGlyph& g : r.glyphs) {
            advance[g.cluster] += g.advance;
            shapedStart[g.cluster] = 1;
        }
    }
    // A paragraph no wider than the line breaks nowhere, whatever its break
    // opportunities: advances are whole 64ths of a pixel, so every sum below
    // is exact in any order, and with none negative no partial width passes
    // the whole. It is split at its spaces only, as a text without wrapping.
    float whole = 0;
    bool forward = true;
    for (float a : advance) {
        whole += a;
        forward = forward && a >= 0;
    }
    const bool fits = forward && whole <= maxWidth;
    // Without wrapping only the spaces split the text into words, as before.
    std::vector<uint8_t> opportunities;
    if (maxWidth > 0 && !fits) {
        opportunities = lineBreakOpportunities(text, starts);
    } else {
        opportunities.assign(n, 0);
        for (std::size_t i = 0; i < n; ++i) {
            opportunities[i] = i + 1 == n || (isSpace(text[i]) && !isSpace(text[i + 1]));
        }
    }
    auto clusterEdge = [&](std::size_t i) { return i >= n || (starts[i] && shapedStart[i]); };

    Line line;
    float pending = 0; // spaces after the last word, counted once another word follows
    bool hasContent = false;
    auto finish = [&](std::size_t at) {
        line.end = at;
        line.trailing = pending;
        p.lines.push_back(line);
        line = Line{at, at, 0, 0};
        pending = 0;
        hasContent = false;
    };
    std::size_t s = 0;
    while (s < n) {
        std::size_t e = s;
        while (e < n && !(opportunities[e] && clusterEdge(e + 1))) {
            ++e;
        }
        e = std::min(e + 1, n);
        std::size_t t = e;
        while (t > s && isSpace(text[t - 1])) {
            --t;
        }
        float wordWidth = 0;
        for (std::size_t c = s; c < t; ++c) {
            wordWidth += advance[c];
        }
        if (maxWidth > 0 && hasContent && line.width + pending + wordWidth > maxWidth) {
            finish(s);
        }
        if (maxWidth > 0 && wordWidth > maxWidth) {
            // Longer than a whole line: as many clusters per line as fit, at least one.
            std::size_t c = s;
            while (c < t) {
                std::size_t next = c + 1;
                float w = advance[c];
                while (next < t && !clusterEdge(next)) {
                    w += advance[next++];
                }
                if (hasContent && line.width + pending + w > maxWidth) {
                    finish(c);
                }
                line.width += pending + w;
                pending = 0;
                hasContent = true;
                c = next;
            }
        } else if (t > s) {
            line.width += pending + wordWidth;
            pending = 0;
            hasContent = true;
        }
        for (std::size_t c = t; c < e; ++c) {
            pending += advance[c];
        }
        if (!hasContent) {
            // Leading spaces of a paragraph are part of its text, not a gap to drop.
            line.width += pending;
            pending = 0;
        }
        s = e;
    }
    line.end = n;
    line.trailing = pending;
    p.lines.push_back(line);
}

bool safeToCut(const Run& run, std::size_t at) {
    if (at <= run.start || at >= run.end) {
        return true;
    }
    for (const ShapedGlyph& g : run.glyphs) {
        if (g.cluster == at) {
            return !g.unsafeToBreak;
        }
    }
    return false; // inside a cluster
}

// One line's glyphs in visual order, from `x`, appended to `out`.
void placeLine(const Paragraph& p, const Line& line, int lineIndex, float x, Broken& out) {
    if (line.end <= line.start) {
        return;
    }
    const std::u32string_view text = p.text;
    const uint8_t base = p.bidi.rightToLeft ? 1 : 0;
    // Rule L1: white space at the end of a line goes back to the paragraph's level.
    std::size_t whitespaceFrom = line.end;
    while (whitespaceFrom > line.start && isBidiWhitespace(text[whitespaceFrom - 1])) {
        --whitespaceFrom;
    }
    auto levelAt = [&](std::size_t i) { return i >= whitespaceFrom ? base : p.bidi.levels[i]; };

    struct Piece {
        const Run* run;
        std::size_t start, end;
        uint8_t level;
        std::vector<ShapedGlyph> cut; // the glyphs, where the piece is not its whole run
        const std::vector<ShapedGlyph>* glyphs = nullptr;
    };
    std::vector<Piece> pieces;
    for (const Run& run : p.runs) {
        std::size_t a = std::max(run.start, line.start), b = std::min(run.end, line.end);
        while (a < b) {
            std::size_t c = a + 1;
            while (c < b && levelAt(c) == levelAt(a)) {
                ++c;
            }
            pieces.push_back({&run, a, c, levelAt(a), {}, nullptr});
            a = c;
        }
    }
    for (Piece& piece : pieces) {
        const Run& run = *piece.run;
        piece.glyphs = &piece.cut;
        if (piece.start == run.start && piece.end == run.end) {
            piece.glyphs = &run.glyphs;
        } else if (safeToCut(run, piece.start) && safeToCut(run, piece.end)) {
            for (const ShapedGlyph& g : run.glyphs) {
                if (g.cluster >= piece.start && g.cluster < piece.end) {
                    piece.cut.push_back(g);
                }
            }
        } else {
            // Shaped again with the line as its only context: a letter at the
            // line's end takes its final form.
            std::u32string_view within = text.substr(line.start, line.end - line.start);
            piece.cut = run.face->shape(within, piece.start - line.start, piece.end - piece.start,
                                        run.properties);
            for (ShapedGlyph& g : piece.cut) {
                g.cluster += static_cast<uint32_t>(line.start);
            }
        }
    }
    std::vector<uint8_t> levels;
    levels.reserve(pieces.size());
    for (const Piece& piece : pieces) {
        levels.push_back(piece.level);
    }
    float clusterX = x;
    if (p.bidi.rightToLeft) {
        clusterX -= line.trailing; // they hang off the left edge
    }
    for (std::size_t index : visualRunOrder(levels)) {
        const Piece& piece = pieces[index];
        // Each cluster's centre, then filled forward over the characters that
        // merged into it.
        std::vector<float> centres(piece.end - piece.start, -1.f);
        const std::vector<ShapedGlyph>& glyphs = *piece.glyphs;
        std::size_t g = 0;
        while (g < glyphs.size()) {
            std::size_t h = g;
            float clusterAdvance = 0;
            while (h < glyphs.size() && glyphs[h].cluster == glyphs[g].cluster) {
                clusterAdvance += glyphs[h].advance;
                ++h;
            }
            float within = 0;
            for (std::size_t k = g; k < h; ++k) {
                out.glyphs.push_back({piece.run->face, glyphs[k].glyph,
                                      clusterX + within + glyphs[k].offsetX, glyphs[k].offsetY,
                                      lineIndex,
                                      static_cast<uint32_t>(p.offset + glyphs[k].cluster)});
                within += glyphs[k].advance;
            }
            std::size_t at = glyphs[g].cluster;
            if (at >= piece.start && at < piece.end) {
                centres[at - piece.start] = clusterX + clusterAdvance / 2;
            }
            clusterX += clusterAdvance;
            g = h;
        }
        float last = clusterX;
        for (std::size_t i = 0; i < centres.size(); ++i) {
            last = centres[i] >= 0 ? centres[i] : last;
            LetterPlace& letter = out.letters[p.offset + piece.start + i];
            letter.drawn = true;
            letter.centreX = last;
            letter.line = lineIndex;
        }
    }
}

// Paragraphs itemised, shaped and broken into lines; the counts and the widest
// line go to `out`.
std::vector<Paragraph> breakParagraphs(Font& font, std::u32string_view text, float maxWidth,
                                       Broken& out) {
    std::vector<Paragraph> paragraphs;
    std::size_t start = 0;
    int ltr = 0, rtl = 0;
    while (true) {
        std::size_t stop = start;
        while (stop < text.size() && !isLineBreak(text[stop])) {
            ++stop;
        }
        Paragraph p;
        p.offset = start;
        p.text = text.substr(start, stop - start);
        p.bidi = resolveBidi(p.text);
        if (p.bidi.hasStrong) {
            (p.bidi.rightToLeft ? rtl : ltr) += 1;
        }
        std::vector<uint8_t> starts = textClusterStarts(p.text);
        itemize(font, p, starts, out.missing);
        breakLines(p, starts, maxWidth);
        paragraphs.push_back(std::move(p));
        if (stop == text.size()) {
            break;
        }
        // CR LF is one line break, as is a lone CR or LF.
        start = stop +
                (text[stop] == U'\r' && stop + 1 < text.size() && text[stop + 1] == U'\n' ? 2 : 1);
        if (start == text.size()) {
            // A text ending in a line break has an empty last line.
            Paragraph empty;
            empty.offset = start;
            empty.lines.push_back(Line{});
            paragraphs.push_back(std::move(empty));
            break;
        }
    }
    out.direction = rtl == 0   ? TextDirection::LeftToRight
                    : ltr == 0 ? TextDirection::RightToLeft
                               : TextDirection::Mixed;
    out.lineCount = 0;
    for (const Paragraph& p : paragraphs) {
        for (const Line& line : p.lines) {
            out.width = std::max(out.width, line.width);
        }
        out.lineCount += static_cast<int>(p.lines.size());
    }
    return paragraphs;
}

Broken breakText(Font& font, std::u32string_view text, float maxWidth, TextHAlignment alignment,
                 float boxWidth) {
    Broken out;
    out.letters.resize(text.size());
    std::vector<Paragraph> paragraphs = breakParagraphs(font, text, maxWidth, out);
    const float room = std::max(out.width, boxWidth);
    int lineIndex = 0;
    for (const Paragraph& p : paragraphs) {
        // A right-to-left paragraph starts at the right: left and right swap.
        TextHAlignment side = alignment;
        if (p.bidi.rightToLeft && alignment != TextHAlignment::Center) {
            side = alignment == TextHAlignment::Left ? TextHAlignment::Right : TextHAlignment::Left;
        }
        for (const Line& line : p.lines) {
            float x = 0;
            if (side == TextHAlignment::Center) {
                x = (room - line.width) / 2;
            } else if (side == TextHAlignment::Right) {
                x = room - line.width;
            }
            placeLine(p, line, lineIndex, x, out);
            ++lineIndex;
        }
    }
    out.lineCount = lineIndex;
    return out;
}

} // namespace

TextLayout layoutText(Font& font, std::u32string_view text, float maxWidth,
                      TextHAlignment alignment, float boxWidth) {
    TextLayout layout;
    layout.lineHeight = font.lineHeight();
    layout.ascender = font.ascender();
    layout.letterCount = static_cast<int>(text.size());
    if (text.empty()) {
        return layout;
    }
    Broken broken = breakText(font, text, maxWidth, alignment, boxWidth);
    layout.width = broken.width;
    layout.lineCount = broken.lineCount;
    layout.height = static_cast<float>(layout.lineCount) * layout.lineHeight;
    layout.missingGlyphs = broken.missing;
    layout.direction = broken.direction;
    layout.glyphs.reserve(broken.glyphs.size());
    Font* face = &font;
    for (const VisualGlyph& g : broken.glyphs) {
        if (g.face != face) {
            face = g.face;
            layout.faces.push_back({static_cast<uint32_t>(layout.glyphs.size()), face});
        }
        face->glyph(g.glyph); // rasterised now rather than at the first draw
        if (g.offsetY != 0 || g.line > UINT16_MAX) {
            float baseline =
                static_cast<float>(g.line) * layout.lineHeight + layout.ascender - g.offsetY;
            layout.shifted.push_back({static_cast<uint32_t>(layout.glyphs.size()), baseline});
        }
        layout.glyphs.push_back({g.penX, static_cast<uint16_t>(g.glyph),
                                 static_cast<uint16_t>(std::min(g.line, int{UINT16_MAX}))});
    }
    return layout;
}

TextMetrics measureText(Font& font, std::u32string_view text, float maxWidth) {
    TextMetrics metrics;
    metrics.letterCount = static_cast<int>(text.size());
    if (text.empty()) {
        return metrics;
    }
    Broken counts;
    std::vector<Paragraph> paragraphs = breakParagraphs(font, text, maxWidth, counts);
    // Rasterised now, as a full layout does, so that the first draw finds them.
    for (const Paragraph& p : paragraphs) {
        for (const Run& run : p.runs) {
            for (const ShapedGlyph& g : run.glyphs) {
                run.face->glyph(g.glyph);
            }
        }
    }
    metrics.width = counts.width;
    metrics.height = static_cast<float>(counts.lineCount) * font.lineHeight();
    metrics.lineCount = counts.lineCount;
    metrics.missingGlyphs = counts.missing;
    metrics.direction = counts.direction;
    return metrics;
}

std::vector<LineRange> layoutLines(Font& font, std::u32string_view text, float maxWidth) {
    std::vector<LineRange> lines;
    if (text.empty()) {
        return lines;
    }
    Broken counts;
    for (const Paragraph& p : breakParagraphs(font, text, maxWidth, counts)) {
        for (const Line& line : p.lines) {
            lines.push_back({p.offset + line.start, p.offset + line.end});
        }
    }
    return lines;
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

LetterLayout layoutLetters(Font& font, std::u32string_view text, float maxWidth,
                           TextHAlignment alignment, float boxWidth) {
    LetterLayout letters;
    letters.places.resize(text.size());
    if (text.empty()) {
        return letters;
    }
    Broken broken = breakText(font, text, maxWidth, alignment, boxWidth);
    const float lineHeight = font.lineHeight();
    letters.places = std::move(broken.letters);
    for (LetterPlace& letter : letters.places) {
        if (letter.drawn) {
            letter.centreY = (static_cast<float>(letter.line) + 0.5f) * lineHeight;
        }
    }
    letters.glyphLetters.reserve(broken.glyphs.size());
    for (const VisualGlyph& g : broken.glyphs) {
        letters.glyphLetters.push_back(static_cast<int>(g.letter));
    }
    return letters;
}

} // namespace engine
