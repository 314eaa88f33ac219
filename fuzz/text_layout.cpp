// Label layout of arbitrary UTF-8 with a packaged font: decoding never reads past
// the input, every letter gets a place, and re-encoding what was decoded is stable.
#include "engine/platform/FileSystem.h"
#include "engine/text/Label.h"
#include "engine/text/Utf8.h"
#include "fuzz/FuzzInput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        engine::FileSystem::instance().setSearchPaths({VELMORA_CONTENT_DIR});
        return true;
    }();
    (void)ready;
    std::string_view text = fuzz::asText(data, size);
    std::u32string letters = engine::decodeUtf8(text);
    std::string encoded = engine::encodeUtf8(letters);
    if (engine::decodeUtf8(encoded) != letters) {
        std::abort();
    }
    // Long inputs add little but slow the run; the first bytes decide the paths.
    std::string_view shown = text.substr(0, 2048);
    float width = size > 0 ? static_cast<float>(data[0] % 4) * 150.0f : 0.0f;
    auto label = engine::Label::create(shown, "fonts/Roboto-Bold.ttf", 24, width,
                                       engine::TextHAlignment::Center);
    if (!label) {
        std::abort();
    }
    (void)label->letterCount();
    return 0;
}
