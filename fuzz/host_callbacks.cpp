// The host's inbound texts: remote parameters and deep links (and in-app message
// actions), run as the host would run them on the main thread, followed by a few
// frames so that whatever they open also runs. The first byte picks the callback;
// a newline splits the decision point from the parameters. The parameter handler
// caps the size and reaches RapidJSON only through parseJsonGuarded.
#include "engine/platform/FileSystem.h"
#include "engine/platform/FileWorker.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "fuzz/FuzzInput.h"
#include "src/core/VelGame.h"
#include "src/host/HostCallbacks.h"
#include "src/navigation/AppNavigator.h"

#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        engine::FileSystem& files = engine::FileSystem::instance();
        files.setSearchPaths({VELMORA_CONTENT_DIR});
        files.setResolutionFolders({"w800"});
        files.setWritablePath((fuzz::scratchFolder() / "data").string());
        engine::Settings::instance().load((fuzz::scratchFolder() / "data/settings.plist").string());
        // As the app does at start: a deep link opens its screen through it.
        Navigator::install(std::make_unique<AppNavigator>());
        return true;
    }();
    (void)ready;
    if (size == 0) {
        return 0;
    }
    engine::Director::reset();
    VelGame::destroyInstance();
    engine::Director::instance().setDesignResolution({800, 1280});
    VelGame::getInstance()->init(0, 4, 1.0f, false);

    // The host hands over zero-terminated texts: a NUL ends them.
    std::string text(fuzz::asText(data + 1, size - 1));
    text = text.substr(0, text.find('\0'));
    switch (data[0] % 3) {
    case 0: {
        std::size_t split = text.find('\n');
        std::string point = split == std::string::npos ? "" : text.substr(0, split);
        std::string params = split == std::string::npos ? text : text.substr(split + 1);
        handleGameParameterChanged(point.c_str(), params.c_str());
        break;
    }
    case 1:
        handleDDNADeepLink(text.c_str());
        break;
    default:
        handleDDNAImageMessageAction(text.c_str());
    }
    for (int frame = 0; frame < 3; ++frame) {
        engine::FileWorker::instance().drain();
        engine::Director::instance().stepFrame(1.0 / 60);
    }
    engine::FileWorker::instance().drain();
    VelGame::destroyInstance();
    engine::Director::reset();
    return 0;
}
