// Sprite-sheet descriptions through the frame cache's loader; the sheet names a
// texture of its own, which must not be able to reach outside the content.
#include "engine/platform/FileSystem.h"
#include "engine/render/SpriteFrameCache.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        engine::FileSystem::instance().setSearchPaths({fuzz::scratchFolder().string()});
        return true;
    }();
    (void)ready;
    fuzz::writeScratchFile(fuzz::scratchFolder() / "sheet.plist", fuzz::asText(data, size));
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::instance();
    (void)cache.addSpriteFramesWithFile("sheet.plist");
    cache.removeAll();
    return 0;
}
