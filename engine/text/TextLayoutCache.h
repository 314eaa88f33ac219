// Layouts and measures of texts, shared by the labels that show the same text
// in the same face, width and alignment: a chat shows a speaker's name under
// every one of thousands of messages, and each is laid out once. Entries are
// immutable; a label holds the layout it draws by a shared handle, so emptying
// the cache (past its byte budget, or when the fallback chain changes) takes
// nothing away from a label that is showing it.
#pragma once

#include "engine/text/TextLayout.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class TextLayoutCache {
public:
    static TextLayoutCache& instance();

    // measureText of the decoded text, from the cache when it has it.
    TextMetrics metrics(Font& font, std::string_view text, float maxWidth,
                        TextHAlignment alignment);
    // layoutText of the decoded text (no box), from the cache when it has it.
    std::shared_ptr<const TextLayout> layout(Font& font, std::string_view text, float maxWidth,
                                             TextHAlignment alignment);
    // layoutLetters of the decoded text (no box), from the cache when it has it.
    std::shared_ptr<const LetterLayout> letters(Font& font, std::string_view text, float maxWidth,
                                                TextHAlignment alignment);
    void clear();

    static constexpr std::size_t BUDGET_BYTES = 256 * 1024;
    // Texts measured and laid out so far.
    uint64_t measured() const { return measured_; }
    uint64_t laidOut() const { return laidOut_; }

private:
    struct Entry {
        bool measured = false;
        TextMetrics metrics;
        // The measure store's generation the metrics were last handed to.
        uint64_t remembered = 0;
        std::shared_ptr<const TextLayout> layout;
        std::shared_ptr<const LetterLayout> letters;
    };
    Entry& entry(Font& font, std::string_view text, float maxWidth, TextHAlignment alignment);
    // Keeps `made` in `slot` when its bytes fit beside the rest; hands it out either way.
    template <class T>
    std::shared_ptr<const T> keep(std::shared_ptr<const T>& slot, std::shared_ptr<const T> made,
                                  std::size_t bytes);

    std::unordered_map<std::string, Entry> entries_;
    std::size_t bytes_ = 0;
    uint64_t chainRevision_ = 0;
    uint64_t measured_ = 0;
    uint64_t laidOut_ = 0;
    std::string key_; // reused between look-ups
};

} // namespace engine
