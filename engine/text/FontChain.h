// The faces a text falls back to, shared by every label: after the label's own
// face, the packaged faces for Hebrew, Arabic, Devanagari, Thai, Lao, Khmer, the CJK
// characters of the content's stories and symbols,
// the colour emoji face, then (where the build has fontconfig) whatever face
// of the system draws the character. Which face draws a character is worked
// out once per character and kept.
#pragma once

#include "engine/text/Font.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class FontChain {
public:
    static FontChain& instance();

    // The packaged fallback faces, content names in the order they are tried.
    static const std::vector<std::string>& packagedFaces();
    // The colour emoji face: looked for in the content first, then in the
    // system's font folders.
    static constexpr const char* EMOJI_FACE = "fonts/NotoColorEmoji.ttf";

    // The face that draws a unit of text (a character with its marks, or an
    // emoji sequence) at the primary face's pixel size: the primary when it has
    // the unit's visible characters, else the first face of the chain that
    // has; an emoji unit tries the colour face first. Null when no face has
    // the unit's first visible character.
    Font* faceFor(Font& primary, std::u32string_view unit, bool emoji);

    // Whether the system's faces are asked at all (on by default where the
    // build has fontconfig). Tools that must not depend on the machine turn it off.
    void setSystemFaces(bool enabled);
    // Whether this build can ask the system at all (it has fontconfig).
    static bool canAskTheSystem();
    bool systemFaces() const { return systemFaces_; }
    // Forgets every resolved face and coverage (the content folders changed).
    void reset();
    // Changes whenever the chain may pick other faces than before (reset, system
    // faces turned on or off, other content folders), so that what was laid
    // out with it can be thrown away.
    uint64_t revision();

    ~FontChain();
    FontChain(const FontChain&) = delete;
    FontChain& operator=(const FontChain&) = delete;

private:
    FontChain() = default;
    void resolveMembers();
    Font* member(int index, float pixelSize);
    // Index of the first member that has `c`, -1 for none.
    int memberFor(char32_t c, float pixelSize, bool emoji);
    int systemMemberFor(char32_t c, bool emoji);

    std::vector<std::string> members_; // resolved paths; packaged, emoji, then system faces
    int emojiMember_ = -1;
    std::vector<std::string> resolvedFor_; // the search paths the members were resolved in
    bool resolved_ = false;
    bool systemFaces_ = true;
    uint64_t revision_ = 0;
    std::unordered_map<char32_t, int> textCoverage_;
    std::unordered_map<char32_t, int> emojiCoverage_;
    std::unordered_map<char32_t, int> systemCoverage_; // by fontconfig, per character
    // The fontconfig configuration, loaded at the first question and released
    // with the chain (opaque here, so the header needs no fontconfig).
    void* systemConfig_ = nullptr;
};

} // namespace engine
