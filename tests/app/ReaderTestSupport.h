// Shared fixture of the reader tests: the core fixture plus the packaged content
// and the small stories of tests/fixtures/reader on the search paths, a 800 x
// 1280 design area of screen type 4, and helpers to open a story and touch it.
#pragma once

#include "CoreTestSupport.h"

#include "engine/platform/FileWorker.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "src/reader/ChatScene.h"

#include <fstream>
#include <sstream>

class ReaderTest : public CoreTest {
protected:
    static constexpr float H = 1280;

    void SetUp() override {
        CoreTest::SetUp();
        auto& files = engine::FileSystem::instance();
        files.setSearchPaths({VELMORA_TEST_FIXTURES "/reader", VELMORA_CONTENT_DIR});
        files.setResolutionFolders({"w800"});
        engine::Director::instance().setDesignResolution({800, H});
        engine::Director::instance().setContentScaleFactor(1);
        engine::SpriteFrameCache::instance().removeAll();
        engine::TextureCache::instance().removeAll();
        VelGame::getInstance()->init(0, screenType(), 1.0f, false);
    }
    void TearDown() override {
        engine::FileWorker::instance().drain();
        reader = nullptr;
        CoreTest::TearDown();
    }
    virtual int screenType() const { return 4; }

    // Opens the story as the running scene and lets its save-file check answer.
    ChatScene* open(const std::string& storyId) {
        auto scene = ChatScene::createScene(storyId);
        EXPECT_TRUE(scene) << storyId;
        if (!scene) {
            return nullptr;
        }
        reader = engine::refCast<ChatScene>(scene->children().front());
        if (engine::Director::instance().runningScene()) {
            engine::Director::instance().replaceScene(scene);
        } else {
            engine::Director::instance().runWithScene(scene);
        }
        settle();
        return reader.get();
    }
    // Waits for the file worker, then one frame delivers its completions.
    void settle() {
        engine::FileWorker::instance().drain();
        engine::Director::instance().stepFrame(1.0 / 60);
    }
    void frame() { engine::Director::instance().stepFrame(1.0 / 60); }

    engine::EventDispatcher& events() { return engine::Director::instance().eventDispatcher(); }
    void tapAt(engine::Vec2 point) {
        events().dispatchTouchBegan(point);
        events().dispatchTouchEnded(point);
        frame();
    }
    // A point of the chat view above the newest messages, where no bubble is.
    engine::Vec2 emptyChat() const { return {400, H - 200}; }
    void tapChat() { tapAt(emptyChat()); }
    // World centre of a node.
    static engine::Vec2 centreOf(const engine::Node& node) {
        engine::Rect box = node.worldBoundingBox();
        return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
    }
    // Taps, then waits out the reveal and the tap block.
    void tapAndWait(double seconds = 2.0) {
        tapChat();
        advance(seconds);
    }
    std::string readFile(const std::string& path) const {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The "call" and first argument of every host effect, in order.
    std::vector<std::string> hostCalls() const {
        std::vector<std::string> calls;
        for (const std::string& line : effects("\"kind\":\"host\"")) {
            calls.push_back(line.substr(line.find("\"call\"")));
        }
        return calls;
    }
    int soundCount() const { return static_cast<int>(effects("\"call\":\"play\"").size()); }

    engine::Ref<ChatScene> reader;
};
