// Label layout in design units and glyph drawing.
#include "engine/text/Label.h"

#include "engine/render/Pixel.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Redraw.h"
#include "engine/text/FontCache.h"
#include "engine/text/TextImage.h"
#include "engine/text/TextLayoutCache.h"
#include "engine/text/TextMeasureStore.h"
#include "engine/text/Utf8.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace engine {

namespace {

// Keeps one copy of each font file name and hands out its address. Set nodes do not move and names
// are not erased, so labels can hold the pointer for as long as they live.
const std::string* sharedFontFile(std::string_view fontFile) {
    static std::set<std::string, std::less<>> names;
    // Labels are made in runs of the same face: the last name answers most asks.
    static const std::string* last = nullptr;
    if (last && *last == fontFile) {
        return last;
    }
    auto found = names.find(fontFile);
    if (found == names.end()) {
        found = names.emplace(fontFile).first;
    }
    last = &*found;
    return last;
}

} // namespace

Label::Label() : fontFile_(sharedFontFile("")) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Ref<Label> Label::create(std::string_view text, std::string_view fontFile, float fontSize,
                         float maxLineWidth, TextHAlignment horizontal, TextVAlignment vertical) {
    // The fields are written directly instead of through the setters, which would each run
    // textChanged(); the label is measured once when they are complete.
    Ref<Label> label = makeRef<Label>();
    label->text_ = std::string(text);
    label->fontFile_ = sharedFontFile(fontFile);
    label->fontSize_ = fontSize;
    label->maxLineWidth_ = maxLineWidth;
    label->horizontal_ = horizontal;
    label->vertical_ = vertical;
    // Everything is given: measured now, glyphs rasterised for the first draw.
    label->measure();
    return label;
}

void Label::setString(std::string_view text) {
    // Setting the same text again keeps the layout and the composed coverage.
    if (text == text_) {
        return;
    }
    text_ = std::string(text);
    textChanged();
}

void Label::setFontFile(std::string_view fontFile) {
    fontFile_ = sharedFontFile(fontFile);
    textChanged();
}

void Label::setFontSize(float size) {
    fontSize_ = size;
    textChanged();
}

void Label::setTextColor(Color4B color) {
    // The composed coverage holds no colour: it is drawn in the text colour.
    textColor_ = color;
    requestRedraw();
}

void Label::setMaxLineWidth(float width) {
    maxLineWidth_ = width;
    textChanged();
}

void Label::setAlignment(TextHAlignment horizontal, TextVAlignment vertical) {
    horizontal_ = horizontal;
    vertical_ = vertical;
    textChanged();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    setAlignment(alignment, vertical_);
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    setAlignment(horizontal_, alignment);
}

void Label::textChanged() {
    // The layout and the id of the composed coverage go together, so coverage made for the old
    // text cannot be drawn for the new one.
    drawn_.reset();
    requestRedraw();
    if (marks_) {
        // Letter sprites are children: they must stand at their letters before
        // anything asks where they are, so a label that marks letters is
        // measured at once.
        measure();
        return;
    }
    // Several changes in a row then cost one measurement, done by settleContentSize() when the
    // size is needed.
    markContentSizePending();
}

void Label::settleContentSize() const {
    // Measuring changes what the label shows, not what it is.
    const_cast<Label*>(this)->measure();
}

// Lays the text out in scaled pixels and converts the result back to design units. With font size
// 20, line width 100 and scale 2, the face is loaded at 40 pixels, lines wrap at 200, and a
// measured width of 150 becomes a content width of 75.
void Label::measure() {
    drawn_.reset();
    layoutScale_ = contentScale();
    font_ = FontCache::instance().font(*fontFile_, fontSize_ * layoutScale_);
    if (!font_) {
        metrics_ = TextMetrics{};
        // Without a face the characters are still counted, so letterAt() has a valid range and
        // currentLetters() can make a place for each of them.
        metrics_.letterCount = static_cast<int>(decodeUtf8(text_).size());
        if (marks_) {
            marks_->layout = currentLetters();
        }
        setContentSize(Size());
        return;
    }
    // Labels follow their text: no fixed box, so lines align among themselves.
    metrics_ = TextLayoutCache::instance().metrics(*font_, text_, maxLineWidth_ * layoutScale_,
                                                   horizontal_);
    setContentSize(Size(metrics_.width / layoutScale_, metrics_.height / layoutScale_));
    if (marks_) {
        // Letter sprites already handed out move with their letters and keep their
        // visibility; those of characters no longer there stay where they were.
        marks_->layout = currentLetters();
        for (const auto& [index, sprite] : marks_->sprites) {
            // The new text may be shorter than the one the sprite was made for. The layout and
            // content size are already set at this point because letterPosition() reads both.
            if (static_cast<std::size_t>(index) < marks_->layout->places.size()) {
                sprite->setPosition(letterPosition(index));
            }
        }
    }
}

// Returns the layout to draw, building it on first use or after it was dropped; null means no face
// could be loaded. The fields about composed coverage start afresh with each new Drawn.
Label::Drawn* Label::drawn() {
    contentSize(); // measured first: the face and scale come from there
    if (!font_) {
        return nullptr;
    }
    if (drawn_ && font_->generation() != drawn_->fontGeneration) {
        drawn_.reset(); // the glyph cache was emptied under us: compose again
    }
    if (!drawn_) {
        drawn_ = std::make_unique<Drawn>();
        drawn_->layout = TextLayoutCache::instance().layout(
            *font_, text_, maxLineWidth_ * layoutScale_, horizontal_);
        drawn_->fontGeneration = font_->generation();
        // Records whether a separate pass for colour glyphs is needed, so draw() can skip it for
        // plain text.
        for (const FaceSpan& span : drawn_->layout->faces) {
            drawn_->hasColorGlyphs = drawn_->hasColorGlyphs || span.font->isColor();
        }
    }
    return drawn_.get();
}

std::shared_ptr<const LetterLayout> Label::currentLetters() const {
    if (font_) {
        return TextLayoutCache::instance().letters(*font_, text_, maxLineWidth_ * layoutScale_,
                                                   horizontal_);
    }
    auto none = std::make_shared<LetterLayout>();
    // One default place per character keeps lookups by letter index within bounds when there is no
    // face.
    none->places.resize(static_cast<std::size_t>(metrics_.letterCount));
    return none;
}

void Label::placeLetters() {
    contentSize(); // measured first: the face and scale come from there
    marks_ = std::make_unique<LetterMarks>();
    marks_->layout = currentLetters();
}

// Null means that no sprite was handed out for this letter. marks_ must exist; the search is
// linear over the sprites made so far, not over the text.
Sprite* Label::markedLetter(std::size_t index) const {
    for (const auto& [at, sprite] : marks_->sprites) {
        if (static_cast<std::size_t>(at) == index) {
            return sprite.get();
        }
    }
    return nullptr;
}

const LetterLayout& Label::letterLayout() const {
    if (!marks_->layout) {
        marks_->layout = currentLetters();
    }
    return *marks_->layout;
}

bool Label::glyphHidden(std::size_t glyph) const {
    if (!marks_ || glyph >= letterLayout().glyphLetters.size()) {
        return false;
    }
    const Sprite* letter =
        markedLetter(static_cast<std::size_t>(letterLayout().glyphLetters[glyph]));
    return letter && !letter->isVisible();
}

float Label::textTop() const {
    // Asked for first, because a pending measurement would change metrics_ and layoutScale_, which
    // the next line reads.
    float box = contentSize().height;
    float text = metrics_.height / layoutScale_;
    // The y axis points up, so the result is the height of the text's upper edge above the node's
    // bottom. For a box of 100 and text of 40: Top gives 100, Center 70, Bottom 40. Right after
    // measure() the box equals the text and the three agree.
    switch (vertical_) {
    case TextVAlignment::Top:
        return box;
    case TextVAlignment::Center:
        return box - (box - text) / 2;
    case TextVAlignment::Bottom:
        return text;
    }
    return box;
}

// Moves the whole text block within the box; lines were already aligned among themselves in the
// layout. With 20 units to spare, Center shifts by 10 and Right by 20.
float Label::horizontalShift() const {
    float extra = contentSize().width - metrics_.width / layoutScale_;
    switch (horizontal_) {
    case TextHAlignment::Left:
        return 0;
    case TextHAlignment::Center:
        return extra / 2;
    case TextHAlignment::Right:
        return extra;
    }
    return 0;
}

Vec2 Label::letterPosition(int index) const {
    return letterPosition(letterLayout().places[static_cast<size_t>(index)]);
}

Vec2 Label::letterPosition(const LetterPlace& place) const {
    return {horizontalShift() + place.centreX / layoutScale_,
            textTop() - place.centreY / layoutScale_};
}

std::vector<std::string> Label::lineTexts() const {
    measures();
    std::u32string text = decodeUtf8(text_);
    std::vector<std::string> lines;
    if (!font_) {
        lines.push_back(text_);
        return lines;
    }
    for (const LineRange& line : layoutLines(*font_, text, maxLineWidth_ * layoutScale_)) {
        lines.push_back(
            encodeUtf8(std::u32string_view(text).substr(line.start, line.end - line.start)));
    }
    return lines;
}

Sprite* Label::letterAt(int index) {
    if (index < 0 || index >= letterCount()) {
        return nullptr;
    }
    if (marks_) {
        if (Sprite* letter = markedLetter(static_cast<std::size_t>(index))) {
            return letter;
        }
    }
    // Where the letter stands: kept from an earlier run for a label that has
    // worked out no letters yet (they are worked out when it is first drawn),
    // else from the letters' layout.
    TextMeasureStore& store = TextMeasureStore::instance();
    const float width = maxLineWidth_ * layoutScale_;
    std::optional<LetterPlace> place;
    if (font_ && (!marks_ || !marks_->layout)) {
        place = store.findLetter(*font_, text_, width, horizontal_, index);
    }
    if (place) {
        if (!marks_) {
            marks_ = std::make_unique<LetterMarks>();
        }
    } else {
        if (!marks_) {
            placeLetters();
        }
        place = letterLayout().places[static_cast<size_t>(index)];
        if (font_) {
            store.rememberLetter(*font_, text_, width, horizontal_, index, *place);
        }
    }
    if (!place->drawn) {
        return nullptr;
    }
    // A marker without a picture of its own: the label draws the glyph and
    // skips it while the marker is hidden.
    Ref<Sprite> letter = Sprite::create();
    letter->setPosition(letterPosition(*place));
    addChild(letter);
    marks_->sprites.emplace_back(index, letter);
    return letter.get();
}

// Draws by the cheapest route that works: the cached coverage as a mask, then that coverage as an
// image if the mask cannot be drawn, and glyph by glyph if the coverage or image cannot be cached.
void Label::draw(Renderer& renderer, const DrawContext& context) {
    Drawn* d = drawn();
    if (!d || d->layout->glyphs.empty()) {
        return;
    }
    // The text colour colours the glyphs, the node colour and opacity tint them.
    DrawStyle style;
    // Whole-number scaling rounds down: a text channel of 200 under a node channel of 128 gives
    // 25600 / 255 = 100. The opacity below works the same way, so very faint text can reach 0 and
    // is skipped.
    style.color = Color3B{static_cast<uint8_t>(textColor_.r * context.color.r / 255),
                          static_cast<uint8_t>(textColor_.g * context.color.g / 255),
                          static_cast<uint8_t>(textColor_.b * context.color.b / 255)};
    style.opacity = static_cast<uint8_t>(textColor_.a * context.opacity / 255);
    style.snapToPixel = true;
    if (style.opacity == 0) {
        return;
    }
    // Done ahead of the coverage because the paths below return early. drawGlyphs() leaves out
    // colour faces, so these glyphs are not drawn a second time there.
    if (d->hasColorGlyphs) {
        drawColorGlyphs(renderer, style.opacity, context);
    }
    // Hiding or showing a letter sprite changes this node's children revision.
    if (d->composedId != 0 && d->composedRevision != childrenRevision()) {
        // Clearing the id forces a new composition under a new id. The size verdict is cleared
        // too, since hiding letters can shrink the coverage enough to fit.
        d->composedId = 0;
        d->composedTooBig = false;
    }
    // Remembered so that oversized text is not composed again on each draw just to be rejected.
    if (d->composedTooBig) {
        drawGlyphs(renderer, style, context);
        return;
    }
    PictureCache& cache = renderer.pictureCache();
    // Reads the id and box at the moment of the call, so both have to be set before the key is
    // used for inserting.
    auto maskKey = [d] {
        IntRect whole{0, 0, d->composedBox.width, d->composedBox.height};
        return PictureKey{d->composedId, whole, whole.width, whole.height, false, false, true};
    };
    const CoverageRuns* mask = d->composedId != 0 ? cache.findMask(maskKey()) : nullptr;
    if (!mask) {
        TextImage text =
            composeText(*d->layout, *font_, [this](size_t glyph) { return glyphHidden(glyph); });
        if (text.mask.empty()) {
            return; // every letter hidden
        }
        // If the id is known but the cache no longer has the mask, the same content is put back
        // under the same id.
        if (d->composedId == 0) {
            d->composedId = newPictureId();
        }
        d->composedRevision = childrenRevision();
        d->composedBox = {text.left, text.top, text.mask.width(), text.mask.height()};
        // Coverage that does not fit the run format and coverage the cache turns down both leave
        // mask null and end in glyph by glyph drawing.
        mask = CoverageRuns::fits(text.mask) ? cache.insertMask(maskKey(), CoverageRuns(text.mask))
                                             : nullptr;
        if (!mask) {
            d->composedTooBig = true;
            drawGlyphs(renderer, style, context);
            return;
        }
    }
    const float unit = 1.f / layoutScale_;
    const IntRect& box = d->composedBox;
    // The box is in layout pixels with y running down from the text's top; the rectangle wants its
    // lower edge in design units. With scale 2, top 40, box.y 6 and height 20, the upper edge is
    // 40 - 3 = 37 and the lower one 37 - 10 = 27.
    float x = horizontalShift() + static_cast<float>(box.x) * unit;
    float y = textTop() - static_cast<float>(box.y) * unit;
    Rect place(x, y - static_cast<float>(box.height) * unit, static_cast<float>(box.width) * unit,
               static_cast<float>(box.height) * unit);
    if (renderer.drawMask(context.nodeToWorld, *mask, place,
                          pixel::premultiply(Color4B(style.color, style.opacity)))) {
        return;
    }
    // Scaled or turned: the coverage as a picture, resampled like any other
    // (and kept at its drawn size by the picture cache).
    PictureKey imageKey = maskKey();
    // The image shares the mask's id and box, so this flag is what keeps the two cache entries
    // apart.
    imageKey.mask = false;
    const Image* image = cache.find(imageKey);
    if (!image) {
        image = cache.insert(imageKey, coverageImage(mask->expanded()));
    }
    if (!image) {
        drawGlyphs(renderer, style, context);
        return;
    }
    // Identifies the picture for the resampled copy; text or letter visibility changes lead to a
    // new id, so an old copy is not reused.
    style.pictureId = d->composedId;
    renderer.drawImage(context.nodeToWorld, *image, image->bounds(), place, style);
}

void Label::drawGlyphs(Renderer& renderer, const DrawStyle& style, const DrawContext& context,
                       bool colorFaces) {
    const TextLayout& layout = *drawn_->layout;
    const float unit = 1.f / layoutScale_;
    const float left = horizontalShift();
    const float top = textTop();
    layout.forEachGlyph(*font_, [&](std::size_t i, Font& face) {
        if (face.isColor() != colorFaces) {
            return;
        }
        const PlacedGlyph& placed = layout.glyphs[i];
        const Glyph& glyph = face.glyph(placed.glyph);
        const Image& image = glyph.image;
        if (image.empty() || glyphHidden(i)) {
            return;
        }
        // Colour glyphs on whole layout pixels, as the composed coverage is.
        float penX = colorFaces ? std::round(placed.penX) : placed.penX;
        float baseline = colorFaces ? std::round(layout.baseline(i)) : layout.baseline(i);
        float x = left + (penX + static_cast<float>(glyph.left)) * unit;
        float y = top - (baseline - static_cast<float>(glyph.top)) * unit;
        float w = static_cast<float>(image.width()) * unit;
        float h = static_cast<float>(image.height()) * unit;
        renderer.drawImage(context.nodeToWorld, image, image.bounds(), Rect(x, y - h, w, h), style);
    });
}

void Label::drawColorGlyphs(Renderer& renderer, uint8_t opacity, const DrawContext& context) {
    DrawStyle style;
    style.opacity = opacity;
    style.snapToPixel = true;
    drawGlyphs(renderer, style, context, true);
}

bool Label::describeSemantics(Semantics& out) const {
    if (text_.empty()) {
        return false;
    }
    out.role = SemanticsRole::Text;
    out.label = text_;
    return true;
}

} // namespace engine
