// Text measures kept across runs: a file that remembers, for each text, face,
// size, width and alignment measured, the measures the layout gave, so that a
// long chat reopened on the same device places its bubbles without shaping
// their texts again (only those drawn are laid out, when they are drawn).
// The file is one piece, read whole and written whole (atomically, on the
// file worker). It names what its measures depend on in a fingerprint chosen
// by its owner (the story, the fonts, the frame, the text size, the layout
// rules' version); a file of another fingerprint, a damaged, truncated or
// foreign one is ignored, and so are measures the layout now disagrees with
// (the first few served are checked against a real measure).
#pragma once

#include "engine/text/TextLayout.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class Font;

class TextMeasureStore {
public:
    static TextMeasureStore& instance();

    // Starts keeping measures for `path`, with those the file holds when its
    // fingerprint is `fingerprint`. Anything kept before is forgotten.
    void open(std::string path, std::string fingerprint);
    // Writes what is kept, if anything changed since the file was read or last
    // written, on the file worker; the file stays open.
    void writeSoon();
    // Forgets everything; nothing more is kept until the next open.
    void close();
    bool isOpen() const { return open_; }
    const std::string& path() const { return path_; }

    // The kept measures of this text, or nothing. The first few served after
    // an open are measured again: one that differs shows the file was made by
    // other rules, and everything read from it is dropped.
    std::optional<TextMetrics> find(Font& font, std::string_view text, float maxWidth,
                                    TextHAlignment alignment);
    // Keeps the measures of a text just measured or looked up.
    void remember(const Font& font, std::string_view text, float maxWidth, TextHAlignment alignment,
                  const TextMetrics& metrics);
    // Where one letter of a text stands, for the few letters a label marks (an
    // emoji's placeholder), so that marking it needs no layout either.
    std::optional<LetterPlace> findLetter(const Font& font, std::string_view text, float maxWidth,
                                          TextHAlignment alignment, int index);
    void rememberLetter(const Font& font, std::string_view text, float maxWidth,
                        TextHAlignment alignment, int index, const LetterPlace& place);

    std::size_t size() const { return kept_.measures.size(); }
    std::size_t letters() const { return kept_.letters.size(); }
    // Changes whenever what is kept was let go (an open, a close, measures
    // dropped): a caller that remembered a text under an older one must again.
    uint64_t generation() const { return generation_; }
    // Measures served from the file since it was opened.
    uint64_t served() const { return served_; }

    // The file's bytes for these entries, and their reading back: a missing,
    // damaged, truncated or foreign file, or one of another fingerprint, gives
    // nothing. Public for the tests of the format.
    struct Contents {
        std::unordered_map<std::string, TextMetrics> measures;
        std::unordered_map<std::string, LetterPlace> letters;
    };
    static std::string encode(std::string_view fingerprint, const Contents& contents);
    static std::optional<Contents> decode(std::string_view bytes, std::string_view fingerprint);

    // Served measures checked against a fresh measure before the rest are
    // trusted.
    static constexpr int CHECKED = 3;
    // The file's own format; the layout's rules have their TEXT_LAYOUT_VERSION.
    static constexpr uint32_t FORMAT_VERSION = 1;

private:
    TextMeasureStore() = default;
    const std::string& key(const Font& font, std::string_view text, float maxWidth,
                           TextHAlignment alignment);
    // The chain of faces changed under the kept measures: they no longer hold.
    bool chainChanged();

    bool open_ = false;
    bool changed_ = false;
    std::string path_;
    std::string fingerprint_;
    uint64_t chainRevision_ = 0;
    int checked_ = 0;
    uint64_t served_ = 0;
    uint64_t generation_ = 1;
    Contents kept_;
    std::string key_; // reused between look-ups
};

} // namespace engine
