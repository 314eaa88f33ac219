// The effects log's "scene" and "flush" lines are wired here, since only the
// app knows what a scene's main layer is called.
#include "app/AppEnvironment.h"

#include "app/SceneDump.h"
#include "engine/base/Json.h"
#include "engine/platform/EffectsLog.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Settings.h"
#include "engine/platform/XdgPaths.h"
#include "engine/scene/Director.h"
#include "src/core/PlatformBridge.h"

#include <filesystem>
#include <system_error>

namespace {

// prepareEnvironment installs this as the Director's observer, so a scene change writes one
// "scene" line. A change without a scene still gets its line, because sceneClassName answers a
// null pointer with an empty string.
void recordSceneChange(const engine::SceneChange& change) {
    engine::JsonObjectWriter members;
    members.addString("op", change.op)
        .addString("scene", sceneClassName(change.scene.get()))
        .addString("transition", change.transition)
        .addNumber("duration", change.duration);
    engine::EffectsLog::instance().record("scene", members.members());
}

} // namespace

std::string packagedContentDir() {
    return engine::xdg::findDataFolder("velmora/content", "stories", VELMORA_DATA_FROM_BIN);
}

std::optional<std::string> prepareEnvironment(const Options& options) {
    engine::FileSystem& files = engine::FileSystem::instance();
    std::vector<std::string> content = options.contentDirs;
    // Folders given with --content replace the packaged content and are not added to it.
    if (content.empty()) {
        std::string packaged = packagedContentDir();
        if (packaged.empty()) {
            return "no packaged content beside the program nor in $XDG_DATA_DIRS "
                   "(velmora/content): give --content DIR";
        }
        content.push_back(packaged);
    }
    // The whole list is checked before the search paths are set, so a missing folder leaves them
    // untouched.
    for (const std::string& dir : content) {
        if (!files.isDirectory(dir)) {
            return "content folder " + dir + " does not exist";
        }
    }
    files.setSearchPaths(content);

    std::string data = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    if (data.empty()) {
        return "no data folder: give --data DIR or set HOME";
    }
    // With the error_code overload a failure does not throw. The code is not read: the isDirectory
    // test below decides, which also accepts a folder that already existed.
    std::error_code error;
    std::filesystem::create_directories(data, error);
    if (!files.isDirectory(data)) {
        return "cannot create the data folder " + data;
    }
    files.setWritablePath(data);
    // The writable path is read back from FileSystem, so it must be set first. Names are joined to
    // it without a separator here and for the settings file, so it has to end in one.
    if (!files.createDirectory(files.writablePath() + "save")) {
        return "cannot create " + files.writablePath() + "save";
    }

    engine::EffectsLog& log = engine::EffectsLog::instance();
    if (!options.logFile.empty() && !log.open(options.logFile)) {
        return "cannot open the log file " + options.logFile;
    }
    engine::Settings& settings = engine::Settings::instance();
    // Set before load, so that a flush during loading would be recorded too.
    settings.setFlushObserver([] { engine::EffectsLog::instance().record("flush", ""); });
    settings.load(files.writablePath() + SETTINGS_FILE);
    engine::Director::instance().setSceneChangeObserver(recordSceneChange);

    setHostPlatformOverride(options.hostPlatform);
    setHostCountryOverride(options.hostCountry);
    return std::nullopt;
}
