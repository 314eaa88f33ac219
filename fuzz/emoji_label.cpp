// Emoji markup in arbitrary text: "{name}" marks become placeholders, and their
// pictures are looked up as "emoji_64/NAME.png" half a second later, so a mark may
// not name a file outside the content.
#include "engine/platform/FileSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "fuzz/FuzzInput.h"
#include "src/widgets/EmojiLabel.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        engine::FileSystem::instance().setSearchPaths({VELMORA_CONTENT_DIR});
        return true;
    }();
    (void)ready;
    engine::Director::reset();
    auto scene = engine::Scene::create();
    engine::Director::instance().runWithScene(scene);
    std::string_view text = fuzz::asText(data, size).substr(0, 2048);
    auto label = EmojiLabel::create(text, 28, {255, 255, 255, 255});
    if (!label) {
        return 0;
    }
    scene->addChild(label);
    for (const auto& [letter, name] : label->picturePositions()) {
        if (letter < 0 || letter >= label->letterCount()) {
            std::abort();
        }
    }
    // Past the picture delay, so the pictures are looked up.
    for (int frame = 0; frame < 40; ++frame) {
        engine::Director::instance().stepFrame(1.0 / 60);
    }
    engine::Director::reset();
    return 0;
}
