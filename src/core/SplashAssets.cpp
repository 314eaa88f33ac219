// Preloading into the engine's caches. The texture cache already shares a
// picture loaded twice; sheets and the tag index are guarded here.
#include "src/core/SplashAssets.h"

#include "engine/platform/Audio.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "src/core/StoryList.h"

namespace SplashAssets {

bool ensureSheet(std::string_view plist) {
    auto& frames = engine::SpriteFrameCache::instance();
    return frames.isSheetLoaded(plist) || frames.addSpriteFramesWithFile(plist);
}

void ensureSheets(std::initializer_list<std::string_view> plists) {
    for (std::string_view plist : plists) {
        ensureSheet(plist);
    }
}

void preloadPictures() {
    auto& textures = engine::TextureCache::instance();
    // The sheets' pictures first: registering the sheets waits for them.
    for (std::string_view picture : PICTURES) {
        textures.preloadImage(picture);
    }
    for (const StoryInfo& story : readStoryList()) {
        textures.preloadImage("stories/" + story.id + "/grid.png");
        textures.preloadImage("stories/" + story.id + "/icon.png");
    }
}

void preloadSounds() {
    auto& audio = engine::Audio::instance();
    for (std::string_view sound : SOUNDS) {
        audio.preload(std::string(sound));
    }
}

void registerSheets() {
    for (std::string_view sheet : SHEETS) {
        ensureSheet(sheet);
    }
}

} // namespace SplashAssets
