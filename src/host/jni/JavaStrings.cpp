// UTF-8 <-> UTF-16 for the JNI string calls, on top of the engine's UTF-8 codec.
#include "src/host/jni/JavaStrings.h"

#include "engine/text/Utf8.h"

#include <vector>

namespace {

// High surrogates run from 0xD800 to 0xDBFF and low ones from 0xDC00 to 0xDFFF; a pair encodes one
// character from 0x10000 up.
constexpr char32_t SURROGATE_FIRST = 0xD800;
constexpr char32_t LOW_SURROGATE_FIRST = 0xDC00;
constexpr char32_t SURROGATE_LAST = 0xDFFF;
constexpr char32_t FIRST_SUPPLEMENTARY = 0x10000;

bool isHighSurrogate(char32_t unit) {
    return unit >= SURROGATE_FIRST && unit < LOW_SURROGATE_FIRST;
}

bool isLowSurrogate(char32_t unit) {
    return unit >= LOW_SURROGATE_FIRST && unit <= SURROGATE_LAST;
}

} // namespace

// Builds UTF-16 itself because JNI's NewStringUTF expects modified UTF-8, which encodes
// supplementary characters differently. U+1F600 less 0x10000 is 0xF600; its upper bits 0x3D and
// lower ten bits 0x200 give the pair 0xD83D, 0xDE00. Null means the VM failed to make the string.
jstring newJavaString(JNIEnv* env, std::string_view utf8) {
    std::vector<jchar> units;
    units.reserve(utf8.size());
    for (char32_t c : engine::decodeUtf8(utf8)) {
        if (c >= FIRST_SUPPLEMENTARY) {
            c -= FIRST_SUPPLEMENTARY;
            units.push_back(static_cast<jchar>(SURROGATE_FIRST + (c >> 10)));
            units.push_back(static_cast<jchar>(LOW_SURROGATE_FIRST + (c & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(c));
        }
    }
    return env->NewString(units.data(), static_cast<jsize>(units.size()));
}

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!text) {
        return {};
    }
    jsize length = env->GetStringLength(text);
    std::vector<jchar> units(static_cast<std::size_t>(length));
    // Copies the units into our own buffer, so there is nothing to release afterwards.
    env->GetStringRegion(text, 0, length, units.data());
    std::u32string chars;
    chars.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t unit = units[i];
        if (isHighSurrogate(unit) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            // Consumes the second half of the pair too: 0xD83D, 0xDE00 becomes 0x10000 + 0xF400 +
            // 0x200 = 0x1F600.
            char32_t low = units[++i];
            chars.push_back(FIRST_SUPPLEMENTARY + ((unit - SURROGATE_FIRST) << 10) +
                            (low - LOW_SURROGATE_FIRST));
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            // A surrogate without its partner has no valid UTF-8 form, so it alone is replaced and
            // the rest of the text survives.
            chars.push_back(engine::REPLACEMENT_CHARACTER);
        } else {
            chars.push_back(unit);
        }
    }
    return engine::encodeUtf8(chars);
}
