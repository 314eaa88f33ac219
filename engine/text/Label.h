// A TrueType label: font file, size in design units (rasterised at size x
// content scale factor pixels), UTF-8 text, a text colour apart from the node
// colour (the text colour colours the glyphs, the node colour tints them),
// optional maximum line width, horizontal and vertical alignment.
// Setters only note what changed: the text is measured once, when its size
// (or a box, transform or letter) is first asked for, however many setters ran
// before; create() measures at once. Where the glyphs go is worked out at the
// first draw, from layouts shared by every label of the same text, face, width
// and alignment (TextLayoutCache), so a label that never draws keeps its
// measures and nothing per glyph. The glyphs are composed into one coverage
// mask, kept in the renderer's picture cache until the text, its look or a
// letter's visibility changes; letter sprites exist only once asked for, and
// where the letters are is worked out only then.
#pragma once

#include "engine/base/Color.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/text/TextLayout.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Label : public Node {
public:
    Label();
    static Ref<Label> create(std::string_view text, std::string_view fontFile, float fontSize,
                             float maxLineWidth = 0,
                             TextHAlignment horizontal = TextHAlignment::Left,
                             TextVAlignment vertical = TextVAlignment::Top);
    std::string className() const override { return "Label"; }

    void setString(std::string_view text);
    const std::string& string() const { return text_; }
    void setFontFile(std::string_view fontFile);
    const std::string& fontFile() const { return *fontFile_; }
    void setFontSize(float size);
    float fontSize() const { return fontSize_; }
    void setTextColor(Color4B color);
    Color4B textColor() const { return textColor_; }
    // 0 keeps every line as long as its text.
    void setMaxLineWidth(float width);
    float maxLineWidth() const { return maxLineWidth_; }
    void setAlignment(TextHAlignment horizontal, TextVAlignment vertical);
    void setHorizontalAlignment(TextHAlignment alignment);
    void setVerticalAlignment(TextVAlignment alignment);
    TextHAlignment horizontalAlignment() const { return horizontal_; }
    TextVAlignment verticalAlignment() const { return vertical_; }
    // Characters (Unicode code points) of the text, line breaks included.
    int letterCount() const { return measures().letterCount; }
    int lineCount() const { return measures().lineCount; }
    // Characters drawn as the empty box: no face of the chain has them.
    int missingGlyphs() const { return measures().missingGlyphs; }
    // The base directions of the text's paragraphs.
    TextDirection direction() const { return measures().direction; }
    // The text of each line as laid out, in logical order (trailing spaces
    // kept, line breaks left out). Lays the text out again: for inspection,
    // not for every frame.
    std::vector<std::string> lineTexts() const;
    // The letter sprite of a drawn character, made on first request and kept as a
    // child; null for a line break or an index out of range. Hiding it hides the
    // glyph; its position is the glyph's centre in this label's coordinates.
    Sprite* letterAt(int index);

    void draw(Renderer& renderer, const DrawContext& context) override;

protected:
    void settleContentSize() const override;
    // A label reads as its text; an empty one says nothing.
    bool describeSemantics(Semantics& out) const override;

private:
    // What the glyphs are drawn from: made at the first draw, dropped when the
    // text or its look changes.
    struct Drawn {
        std::shared_ptr<const TextLayout> layout;
        uint64_t fontGeneration = 0;
        // The composed picture's name in the picture cache (0: not composed
        // yet), the letter visibility it was made with, and its corner and
        // size in layout pixels.
        uint64_t composedId = 0;
        uint32_t composedRevision = 0;
        IntRect composedBox;
        // The composed text was too large to keep: draw glyph by glyph until
        // the text changes instead of composing it again every frame.
        bool composedTooBig = false;
        bool hasColorGlyphs = false;
    };

    // A setter changed what the text looks like: measured again when next
    // asked, drawn from a new layout. Letter sprites follow at once.
    void textChanged();
    void measure();
    const TextMetrics& measures() const {
        contentSize(); // settles a pending measure
        return metrics_;
    }
    Drawn* drawn();
    // The glyph pictures in the colour faces (`colorFaces`) or in the others.
    void drawGlyphs(Renderer& renderer, const DrawStyle& style, const DrawContext& context,
                    bool colorFaces = false);
    // Colour glyphs (emoji) are pictures: drawn as they are, faded by opacity only.
    void drawColorGlyphs(Renderer& renderer, uint8_t opacity, const DrawContext& context);
    Vec2 letterPosition(int index) const;
    Vec2 letterPosition(const LetterPlace& place) const;
    // The letters' layout of a label that marks letters, worked out when first
    // needed: marks placed from kept positions need none until the first draw.
    const LetterLayout& letterLayout() const;
    float textTop() const;
    float horizontalShift() const;
    // Where the letters are now, for labels that mark some.
    void placeLetters();
    bool glyphHidden(std::size_t glyph) const;

    // The letters of a label that has handed out letter sprites: where they
    // are (shared by the labels of the same text and look; null until needed
    // when the sprites were placed from kept positions) and the sprites handed
    // out, by letter index, in the order they were asked for.
    struct LetterMarks {
        std::shared_ptr<const LetterLayout> layout;
        std::vector<std::pair<int, Ref<Sprite>>> sprites;
    };
    std::shared_ptr<const LetterLayout> currentLetters() const;
    Sprite* markedLetter(std::size_t index) const;

    // The one-byte members first: they fill the end of Node's last word.
    TextHAlignment horizontal_ = TextHAlignment::Left;
    TextVAlignment vertical_ = TextVAlignment::Top;
    float fontSize_ = 12;
    std::string text_;
    // Font file names are few and shared by thousands of labels: kept once.
    const std::string* fontFile_;
    Color4B textColor_ = Color4B(255, 255, 255, 255);
    float maxLineWidth_ = 0;

    Font* font_ = nullptr;  // owned by the FontCache
    float layoutScale_ = 1; // the content scale factor the text was measured at
    TextMetrics metrics_;   // in layout pixels
    std::unique_ptr<LetterMarks> marks_;
    std::unique_ptr<Drawn> drawn_;
};

} // namespace engine
