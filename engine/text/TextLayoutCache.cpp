// Keys are the face's address, the width's bits and the alignment ahead of the
// UTF-8 text; faces live as long as the FontCache, which never unloads one.
#include "engine/text/TextLayoutCache.h"

#include "engine/text/FontChain.h"
#include "engine/text/TextMeasureStore.h"
#include "engine/text/Utf8.h"

#include <cstring>

namespace engine {

namespace {

// Roughly what an entry holds on the heap: key, node, measures, and the
// layout's glyphs once it has one.
constexpr std::size_t ENTRY_BYTES = 96;

std::size_t layoutBytes(const TextLayout& layout) {
    return sizeof(TextLayout) + layout.glyphs.size() * sizeof(PlacedGlyph) +
           layout.shifted.size() * sizeof(ShiftedGlyph) + layout.faces.size() * sizeof(FaceSpan);
}

std::size_t letterBytes(const LetterLayout& letters) {
    return sizeof(LetterLayout) + letters.places.size() * sizeof(LetterPlace) +
           letters.glyphLetters.size() * sizeof(int);
}

} // namespace

TextLayoutCache& TextLayoutCache::instance() {
    static TextLayoutCache cache;
    return cache;
}

void TextLayoutCache::clear() {
    entries_.clear();
    bytes_ = 0;
}

TextLayoutCache::Entry& TextLayoutCache::entry(Font& font, std::string_view text, float maxWidth,
                                               TextHAlignment alignment) {
    // What the chain picks for a character can change (content folders, system
    // faces): layouts made before then are not those of now.
    uint64_t revision = FontChain::instance().revision();
    if (revision != chainRevision_) {
        clear();
        chainRevision_ = revision;
    }
    const Font* face = &font;
    key_.resize(sizeof face + sizeof maxWidth + 1);
    std::memcpy(key_.data(), &face, sizeof face);
    std::memcpy(key_.data() + sizeof face, &maxWidth, sizeof maxWidth);
    key_[sizeof face + sizeof maxWidth] = static_cast<char>(alignment);
    key_.append(text);
    if (auto found = entries_.find(key_); found != entries_.end()) {
        return found->second;
    }
    std::size_t bytes = ENTRY_BYTES + key_.size();
    if (bytes_ + bytes > BUDGET_BYTES) {
        clear();
    }
    bytes_ += bytes;
    return entries_[key_];
}

TextMetrics TextLayoutCache::metrics(Font& font, std::string_view text, float maxWidth,
                                     TextHAlignment alignment) {
    Entry& found = entry(font, text, maxWidth, alignment);
    TextMeasureStore& store = TextMeasureStore::instance();
    if (!found.measured) {
        if (std::optional<TextMetrics> kept = store.find(font, text, maxWidth, alignment)) {
            found.metrics = *kept;
        } else {
            found.metrics = measureText(font, decodeUtf8(text), maxWidth);
            ++measured_;
        }
        found.measured = true;
    }
    // Kept for the next run too, when a measure file is open; a chat asks for
    // the same speaker's name thousands of times, and it is handed over once.
    if (store.isOpen() && found.remembered != store.generation()) {
        store.remember(font, text, maxWidth, alignment, found.metrics);
        found.remembered = store.generation();
    }
    return found.metrics;
}

std::shared_ptr<const TextLayout> TextLayoutCache::layout(Font& font, std::string_view text,
                                                          float maxWidth,
                                                          TextHAlignment alignment) {
    Entry& found = entry(font, text, maxWidth, alignment);
    if (!found.layout) {
        auto made = std::make_shared<const TextLayout>(
            layoutText(font, decodeUtf8(text), maxWidth, alignment));
        ++laidOut_;
        std::size_t bytes = layoutBytes(*made);
        return keep(found.layout, std::move(made), bytes);
    }
    return found.layout;
}

std::shared_ptr<const LetterLayout> TextLayoutCache::letters(Font& font, std::string_view text,
                                                             float maxWidth,
                                                             TextHAlignment alignment) {
    Entry& found = entry(font, text, maxWidth, alignment);
    if (!found.letters) {
        auto made = std::make_shared<const LetterLayout>(
            layoutLetters(font, decodeUtf8(text), maxWidth, alignment));
        std::size_t bytes = letterBytes(*made);
        return keep(found.letters, std::move(made), bytes);
    }
    return found.letters;
}

template <class T>
std::shared_ptr<const T> TextLayoutCache::keep(std::shared_ptr<const T>& slot,
                                               std::shared_ptr<const T> made, std::size_t bytes) {
    if (bytes_ + bytes > BUDGET_BYTES) {
        return made; // too big to keep beside the rest: handed out, not kept
    }
    bytes_ += bytes;
    slot = made;
    return made;
}

} // namespace engine
