// Shared fixture of the core tests: a fresh director, singleton, settings store
// (in a temporary data folder) and a captured effects log, on the virtual clock.
#pragma once

#include "TestNavigator.h"

#include "engine/platform/Audio.h"
#include "engine/platform/EffectsLog.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/FileWorker.h"
#include "engine/platform/Settings.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "src/core/VelGame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        dataDir = std::filesystem::temp_directory_path() /
                  ("velmora-core-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        engine::Director::reset();
        VelGame::destroyInstance();
        engine::Settings::instance().reset();
        engine::Settings::instance().load((dataDir / "settings.plist").string());
        engine::Settings::instance().setFlushObserver([this] { ++flushes; });
        engine::FileSystem::instance().setWritablePath(dataDir.string());
        engine::EffectsLog::instance().reset();
        engine::EffectsLog::instance().captureForTesting(true);
        // As the app does at start; each test sets what its navigator hands out.
        auto navigator = std::make_unique<TestNavigator>();
        testNavigator = navigator.get();
        Navigator::install(std::move(navigator));
    }

    void TearDown() override {
        Navigator::install(nullptr);
        testNavigator = nullptr;
        VelGame::destroyInstance();
        engine::Director::reset();
        // Scenes leaving may still write (the reader keeps its texts' measures).
        engine::FileWorker::instance().drain();
        engine::Settings::instance().reset();
        engine::FileSystem::instance().reset();
        engine::EffectsLog::instance().reset();
        std::filesystem::remove_all(dataDir);
    }

    // Runs whole frames of 1/60 s covering `seconds`.
    void advance(double seconds) {
        int frames = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) {
            // As the headless driver does: preloaded pictures are in by the next frame.
            engine::TextureCache::instance().finishPreloads();
            engine::Director::instance().stepFrame(1.0 / 60);
        }
    }

    // The captured effect lines that contain `needle`.
    std::vector<std::string> effects(const std::string& needle) const {
        std::vector<std::string> found;
        for (const std::string& line : engine::EffectsLog::instance().capturedLines()) {
            if (line.find(needle) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

    std::filesystem::path dataDir;
    int flushes = 0;
    // The installed navigator; null once a test installs another.
    TestNavigator* testNavigator = nullptr;
};
