// The app's world as a benchmark of a screen starts it: a fresh director, game
// and settings store, a 1080 x 1920 phone's view and screen class, and the
// benchmark's folder searched before the packaged content.
#pragma once

#include "engine/platform/FileSystem.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "src/core/ScreenClass.h"
#include "src/core/VelGame.h"

#include <filesystem>
#include <memory>
#include <string>

// Saves go to `writable`. The settings are empty after this, so a benchmark
// sets what it needs before it calls initPhoneGame.
inline ScreenClass setUpPhone(const std::filesystem::path& dir,
                              const std::filesystem::path& writable) {
    engine::Director::reset();
    VelGame::destroyInstance();
    engine::Settings::instance().reset();
    engine::Director& director = engine::Director::instance();
    director.setView(std::make_unique<engine::View>("bench", engine::Size(1080, 1920)));
    ScreenClass screen = classifyScreen(1080, 1920);
    auto& files = engine::FileSystem::instance();
    files.setSearchPaths({dir.string() + "/", std::string(VELMORA_CONTENT_DIR) + "/"});
    files.setResolutionFolders({screen.resolutionFolder});
    files.setWritablePath(writable.string());
    director.setContentScaleFactor(screen.contentScaleFactor);
    director.setDesignResolution(screen.designSize);
    return screen;
}

inline void initPhoneGame(const ScreenClass& screen) {
    VelGame::getInstance()->init(0, screen.screenType, screen.layoutScale, screen.hd);
}
