// A TrueType label: font file, size in design units (rasterised at size x
// content scale factor pixels), UTF-8 text, a text colour apart from the node
// colour (the text colour colours the glyphs, the node colour tints them),
// optional maximum line width, horizontal and vertical alignment. The glyphs
// are composed into one coverage mask, kept in the renderer's picture cache until the
// text, its look or a letter's visibility changes; letter sprites exist only
// once asked for; where the letters are is worked out only then, so a label
// that never marks a letter keeps nothing per character but its glyphs.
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
    int letterCount() const { return layout_.letterCount; }
    int lineCount() const { return layout_.lineCount; }
    // Characters drawn as the empty box: no face of the chain has them.
    int missingGlyphs() const { return layout_.missingGlyphs; }
    // The base directions of the text's paragraphs.
    TextDirection direction() const { return layout_.direction; }
    // The letter sprite of a drawn character, made on first request and kept as a
    // child; null for a line break or an index out of range. Hiding it hides the
    // glyph; its position is the glyph's centre in this label's coordinates.
    Sprite* letterAt(int index);

    void draw(Renderer& renderer, const DrawContext& context) override;

private:
    void relayout();
    // Forgets the composed picture: the next draw composes it again.
    void recompose() {
        composedId_ = 0;
        composedTooBig_ = false;
    }
    void drawGlyphs(Renderer& renderer, const DrawStyle& style, const DrawContext& context);
    // Colour glyphs (emoji) are pictures: drawn as they are, faded by opacity only.
    void drawColorGlyphs(Renderer& renderer, uint8_t opacity, const DrawContext& context);
    Vec2 letterPosition(int index) const;
    float textTop() const;
    float horizontalShift() const;
    // Where the letters are now, for labels that mark some.
    void placeLetters();
    bool glyphHidden(std::size_t glyph) const;

    // The letters of a label that has handed out letter sprites.
    struct LetterMarks {
        LetterLayout layout;
        std::vector<Ref<Sprite>> sprites; // by letter index, null until asked for
    };

    std::string text_;
    // Font file names are few and shared by thousands of labels: kept once.
    const std::string* fontFile_;
    float fontSize_ = 12;
    Color4B textColor_ = Color4B(255, 255, 255, 255);
    float maxLineWidth_ = 0;
    TextHAlignment horizontal_ = TextHAlignment::Left;
    TextVAlignment vertical_ = TextVAlignment::Top;

    Font* font_ = nullptr; // owned by the FontCache
    uint64_t fontGeneration_ = 0;
    float layoutScale_ = 1; // the content scale factor the layout was made at
    TextLayout layout_;
    std::unique_ptr<LetterMarks> marks_;
    // The composed picture's name in the picture cache (0: not composed for
    // the current text), the letter visibility it was made with, and its
    // corner and size in layout pixels.
    uint64_t composedId_ = 0;
    uint32_t composedRevision_ = 0;
    IntRect composedBox_;
    // The composed text was too large to keep: draw glyph by glyph until the
    // text changes instead of composing it again every frame.
    bool composedTooBig_ = false;
    bool hasColorGlyphs_ = false;
};

} // namespace engine
