// Face lookup for characters the label's face lacks. Coverage does not depend
// on the pixel size, so it is asked once per character of any face at the size
// first needed.
#include "engine/text/FontChain.h"

#include "engine/platform/FileSystem.h"
#include "engine/text/FontCache.h"
#include "engine/text/TextClusters.h"

#ifdef VELMORA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace engine {

namespace {

// Where the system keeps the colour emoji face when the content has none: Debian's
// fonts-noto-color-emoji, and Android's system font folder.
const char* const SYSTEM_EMOJI_FACES[] = {
    "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
    "/system/fonts/NotoColorEmoji.ttf",
};

#ifdef VELMORA_HAVE_FONTCONFIG
// The file of the system face fontconfig finds for the character, "" for none.
std::string systemFaceFile(FcConfig* config, char32_t c, bool emoji) {
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, static_cast<FcChar32>(c));
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (emoji) {
        FcPatternAddBool(pattern, FC_COLOR, FcTrue);
    }
    // The configuration's substitution rules and the defaults have to be applied before
    // FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string file;
    if (match) {
        // FcFontMatch returns the closest face even when that face lacks the character, so its
        // character set is checked before the file is accepted.
        FcCharSet* has = nullptr;
        FcChar8* path = nullptr;
        if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
            FcCharSetHasChar(has, static_cast<FcChar32>(c)) &&
            FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
            // The path belongs to the match, so it is copied into the string before the match is
            // destroyed.
            file = reinterpret_cast<const char*>(path);
        }
        FcPatternDestroy(match);
    }
    // The pattern holds its own reference to the set, so both are released here.
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return file;
}
#endif

} // namespace

FontChain& FontChain::instance() {
    static FontChain chain;
    return chain;
}

FontChain::~FontChain() {
#ifdef VELMORA_HAVE_FONTCONFIG
    if (systemConfig_) {
        FcConfigDestroy(static_cast<FcConfig*>(systemConfig_));
    }
#endif
}

const std::vector<std::string>& FontChain::packagedFaces() {
    static const std::vector<std::string> faces = {
        "fonts/NotoSansHebrew-Regular.ttf",
        "fonts/NotoSansArabic-Regular.ttf",
        "fonts/NotoSansDevanagari-Regular.ttf",
        "fonts/NotoSansThai-Regular.ttf",
        "fonts/NotoSansLao-Regular.ttf",
        "fonts/NotoSansKhmer-Regular.ttf",
        // Chinese, Japanese and Korean: only the characters the content's
        // stories use (the generator cuts it down), absent where they use none.
        "fonts/NotoSansCJK-Subset.otf",
        "fonts/NotoSansSymbols-Regular.ttf",
        "fonts/NotoSansSymbols2-Regular.ttf",
    };
    return faces;
}

bool FontChain::canAskTheSystem() {
#ifdef VELMORA_HAVE_FONTCONFIG
    return true;
#else
    return false;
#endif
}

// Members found through the system may already be in the list, so a real change of the switch
// discards the whole list and its coverage; setting the same value keeps them.
void FontChain::setSystemFaces(bool enabled) {
    if (enabled != systemFaces_) {
        systemFaces_ = enabled;
        reset();
    }
}

// The coverage maps hold indices into members_, so they have to be emptied together with it. The
// loaded fontconfig configuration stays, as it does not depend on the members.
void FontChain::reset() {
    ++revision_;
    members_.clear();
    emojiMember_ = -1;
    resolved_ = false;
    textCoverage_.clear();
    emojiCoverage_.clear();
    systemCoverage_.clear();
}

// Resolving first lets a change of the search paths show up in the number returned. Callers should
// compare for difference only: after an explicit reset() the next resolve resets again, so one
// change can add two.
uint64_t FontChain::revision() {
    resolveMembers();
    return revision_;
}

void FontChain::resolveMembers() {
    const FileSystem& files = FileSystem::instance();
    // The search paths are compared on each call, so a changed content folder is noticed without
    // anyone calling reset().
    if (resolved_ && resolvedFor_ == files.searchPaths()) {
        return;
    }
    reset();
    resolved_ = true;
    resolvedFor_ = files.searchPaths();
    for (const std::string& name : packagedFaces()) {
        // A packaged face that is not found is left out, so an index into members_ need not match
        // the position in packagedFaces().
        if (std::string path = files.fullPath(name); !path.empty()) {
            members_.push_back(path);
        }
    }
    std::string emoji = files.fullPath(EMOJI_FACE);
    for (const char* candidate : SYSTEM_EMOJI_FACES) {
        if (emoji.empty() && files.exists(candidate)) {
            emoji = candidate;
        }
    }
    if (!emoji.empty()) {
        // The emoji face comes after the packaged ones: with all six found it has index 6, and
        // faces from the system are appended from 7 on.
        emojiMember_ = static_cast<int>(members_.size());
        members_.push_back(emoji);
    }
}

// Accepts -1 and gives null for it, so a failed lookup can be passed straight in. The Font belongs
// to FontCache.
Font* FontChain::member(int index, float pixelSize) {
    if (index < 0 || static_cast<std::size_t>(index) >= members_.size()) {
        return nullptr;
    }
    return FontCache::instance().fontAtPath(members_[static_cast<std::size_t>(index)], pixelSize);
}

int FontChain::systemMemberFor(char32_t c, bool emoji) {
#ifdef VELMORA_HAVE_FONTCONFIG
    if (!systemFaces_) {
        return -1;
    }
    // The -1 goes in before fontconfig is asked, so the early returns below leave "none" recorded
    // and the costly question is not repeated for this character until a reset.
    auto [found, inserted] = systemCoverage_.emplace(c, -1);
    if (!inserted) {
        return found->second;
    }
    if (!systemConfig_) {
        systemConfig_ = FcInitLoadConfigAndFonts();
        if (!systemConfig_) {
            return -1;
        }
    }
    std::string file = systemFaceFile(static_cast<FcConfig*>(systemConfig_), c, emoji);
    if (file.empty()) {
        return -1;
    }
    // A file that is already a member is reused, which keeps one index per file. New files go at
    // the end, so indices stored in the coverage maps stay valid.
    for (std::size_t i = 0; i < members_.size(); ++i) {
        if (members_[i] == file) {
            found->second = static_cast<int>(i);
            return found->second;
        }
    }
    members_.push_back(file);
    found->second = static_cast<int>(members_.size() - 1);
    return found->second;
#else
    (void)c;
    (void)emoji;
    return -1;
#endif
}

int FontChain::memberFor(char32_t c, float pixelSize, bool emoji) {
    // Text and emoji requests are kept apart because the same character can resolve differently:
    // as text it skips the colour face, as emoji it tries that face first.
    std::unordered_map<char32_t, int>& known = emoji ? emojiCoverage_ : textCoverage_;
    if (auto found = known.find(c); found != known.end()) {
        return found->second;
    }
    int chosen = -1;
    if (emoji) {
        Font* face = member(emojiMember_, pixelSize);
        chosen = face && face->hasGlyph(c) ? emojiMember_ : -1;
    }
    // Emoji the colour face lacks still draw from a text face, in black and white.
    for (int i = 0; chosen < 0 && i < static_cast<int>(members_.size()); ++i) {
        if (i == emojiMember_ && !emoji) {
            continue; // a text character is never drawn as a picture
        }
        Font* face = member(i, pixelSize);
        if (face && face->hasGlyph(c)) {
            chosen = i;
        }
    }
    // Fontconfig is asked last. Its answer is checked against the loaded face, since the file may
    // fail to load or may not map the character.
    if (chosen < 0) {
        chosen = systemMemberFor(c, emoji);
        Font* face = member(chosen, pixelSize);
        chosen = face && face->hasGlyph(c) ? chosen : -1;
    }
    // A result of -1 is stored as well, so a character without a face is not searched for again
    // until a reset.
    known.emplace(c, chosen);
    return chosen;
}

// Picks by the first visible character, then checks the rest of the unit. Invisible characters are
// ignored throughout, so a face is not rejected for lacking a glyph for them.
Font* FontChain::faceFor(Font& primary, std::u32string_view unit, bool emoji) {
    std::size_t first = 0;
    while (first < unit.size() && isInvisibleCharacter(unit[first])) {
        ++first;
    }
    if (first == unit.size()) {
        return &primary; // nothing to draw: the label's own face takes it
    }
    auto hasAll = [&](const Font& face) {
        for (std::size_t i = first; i < unit.size(); ++i) {
            if (!isInvisibleCharacter(unit[i]) && !face.hasGlyph(unit[i])) {
                return false;
            }
        }
        return true;
    };
    // The common case ends here without touching the chain. When the visible character is the last
    // of the unit there is nothing more to check.
    if (!emoji && primary.hasGlyph(unit[first])) {
        if (unit.size() == first + 1 || hasAll(primary)) {
            return &primary;
        }
    }
    // The member list has to be current before memberFor, whose indices and cached answers refer
    // to it.
    resolveMembers();
    const float size = primary.pixelSize();
    int index = memberFor(unit[first], size, emoji);
    Font* face = member(index, size);
    if (face && !hasAll(*face)) {
        // A mark the face lacks: a later face with the whole unit is better,
        // else the base keeps its face.
        for (int i = index + 1; i < static_cast<int>(members_.size()); ++i) {
            Font* other = i == emojiMember_ && !emoji ? nullptr : member(i, size);
            if (other && other->hasGlyph(unit[first]) && hasAll(*other)) {
                return other;
            }
        }
    }
    // Reached with no chain face when an emoji is missing from the whole chain, or when the
    // primary has the base but lacks a mark; the primary's own glyph is better than nothing.
    if (!face && primary.hasGlyph(unit[first])) {
        return &primary;
    }
    return face;
}

} // namespace engine
