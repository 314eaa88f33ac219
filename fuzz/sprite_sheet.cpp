// Sprite-sheet descriptions through the frame cache's loader, with a texture in
// the scratch folder for the frames to be cut from; the sheet names a texture of
// its own, which must not be able to reach outside the content.
#include "engine/platform/FileSystem.h"
#include "engine/render/PngCodec.h"
#include "engine/render/SpriteFrameCache.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        engine::FileSystem::instance().setSearchPaths({fuzz::scratchFolder().string()});
        // The picture a sheet names by default, so the frame rectangles are read
        // and checked against a real texture instead of the load stopping early.
        return engine::savePng(engine::Image(64, 32, 0xFF00FF00u),
                               (fuzz::scratchFolder() / "sheet.png").string());
    }();
    (void)ready;
    fuzz::writeScratchFile(fuzz::scratchFolder() / "sheet.plist", fuzz::asText(data, size));
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::instance();
    (void)cache.addSpriteFramesWithFile("sheet.plist");
    cache.removeAll();
    return 0;
}
