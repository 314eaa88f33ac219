// Shared stage of the dialog, menu, terms, splash and host-callback tests: the
// packaged content on an 800 x 1280 screen, a recording scene layer whose
// overlay hosts dialogs, scene changes by the class of the new scene's layer,
// and touch helpers on the virtual clock.
#pragma once

#include "CoreTestSupport.h"

#include "engine/platform/FileWorker.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "src/core/VelLayer.h"
#include "src/dialogs/VelDialog.h"

#include <fstream>
#include <string>
#include <vector>

// A scene layer that records what reaches it and exposes its overlay.
class HostLayer : public VelLayer {
public:
    // layerClass reads this, so scene changes and runningClass() show the layer under this name.
    std::string className() const override { return "HostLayer"; }
    // Plain pointers, good for comparing while the nodes are alive; they keep nothing alive.
    void onClick(engine::Node* node) override { clicks.push_back(node); }
    void onNewCustomEvent(std::string name) override {
        events.push_back(name);
        // Taken before onEvent runs, so it shows the overlay as the sender left it and not as the
        // callback changes it.
        overlayAtEvent.push_back({overlay->childCount(), overlay->opacity()});
        if (onEvent) {
            onEvent(name);
        }
    }
    void onBackButtonPressed() override { ++backs; }
    engine::LayerColor* dimmer() const { return overlay.get(); }
    // A clickable covering the whole layer, under any dialog.
    void addFullScreenClickable() {
        auto node = engine::Node::create();
        // Anchored at its lower left corner and left at the default position, the node covers the
        // layer exactly.
        node->setAnchorPoint({0, 0});
        node->setContentSize(contentSize());
        addChild(node);
        clickables.push_back(node);
    }

    std::vector<engine::Node*> clicks;
    std::vector<std::string> events;
    // Children of the overlay and its opacity when each event arrived.
    std::vector<std::pair<std::size_t, int>> overlayAtEvent;
    std::function<void(const std::string&)> onEvent;
    int backs = 0;
};

class DialogTest : public CoreTest {
protected:
    static constexpr float H = 1280;

    void SetUp() override {
        // Has to come first: it resets the director and destroys the game object, which would undo
        // the set-up below.
        CoreTest::SetUp();
        auto& files = engine::FileSystem::instance();
        files.setSearchPaths({std::string(VELMORA_CONTENT_DIR) + "/"});
        files.setResolutionFolders({"w800"});
        engine::Director& director = engine::Director::instance();
        director.setDesignResolution({800, H});
        director.setContentScaleFactor(1);
        // Records entries such as replace:PrivacyScene, taken from the operation and the class of
        // the new scene's first child.
        director.setSceneChangeObserver([this](const engine::SceneChange& change) {
            sceneChanges.push_back(change.op + ":" + layerClass(change.scene.get()));
            transitions.push_back(change.transition);
        });
        // These caches, the message box and the URL opener are shared by the whole process, so
        // what an earlier test left there is cleared.
        engine::SpriteFrameCache::instance().removeAll();
        engine::TextureCache::instance().removeAll();
        engine::MessageBox::instance().clear();
        engine::UrlOpener::instance().clear();
        // Runs last, when the screen and content paths are set. screenType() is virtual, so a
        // derived fixture picks the type by overriding it.
        VelGame::getInstance()->init(0, screenType(), 1.0f, false);
    }
    void TearDown() override {
        // Lets pending file work finish while the data folder still exists; the base TearDown
        // deletes it.
        engine::FileWorker::instance().drain();
        // Released before the base resets the director, so the fixture does not hold on to a layer
        // of the old scene.
        host = nullptr;
        engine::MessageBox::instance().clear();
        engine::UrlOpener::instance().clear();
        CoreTest::TearDown();
    }
    virtual int screenType() const { return 4; }

    // Runs a recording layer as the running scene.
    HostLayer* runHost() {
        // Kept in host as well as in the scene, so tests can read the records after the scene has
        // gone. The pointer returned is valid only as long as host is set.
        host = engine::makeRef<HostLayer>();
        EXPECT_TRUE(host->init());
        auto scene = engine::Scene::create();
        scene->addChild(host);
        engine::Director::instance().runWithScene(scene);
        return host.get();
    }
    void run(engine::Ref<engine::Scene> scene) {
        // On null this leaves only the helper; the test that called it continues.
        ASSERT_TRUE(scene);
        engine::Director::instance().runWithScene(scene);
        frame();
        // Cleared after the first frame, so a test sees only the changes it causes itself.
        // transitions is not cleared, so the two lists need not line up afterwards.
        sceneChanges.clear();
    }

    static std::string layerClass(const engine::Scene* scene) {
        // A null or empty scene gives none, so a comparison fails with a readable name instead of
        // crashing.
        return scene && !scene->children().empty() ? scene->children().front()->className()
                                                   : std::string("none");
    }
    std::string runningClass() const {
        return layerClass(engine::Director::instance().runningScene());
    }
    engine::Node* runningLayer() const {
        engine::Scene* scene = engine::Director::instance().runningScene();
        return scene && !scene->children().empty() ? scene->children().front().get() : nullptr;
    }

    void frame() {
        engine::TextureCache::instance().finishPreloads();
        engine::Director::instance().stepFrame(1.0 / 60);
    }
    engine::EventDispatcher& events() { return engine::Director::instance().eventDispatcher(); }
    void tap(engine::Vec2 at) { tap(at, at); }
    void tap(engine::Vec2 down, engine::Vec2 up) {
        events().dispatchTouchBegan(down);
        if (!(down == up)) {
            events().dispatchTouchMoved(up);
        }
        events().dispatchTouchEnded(up);
    }
    void back() { events().dispatchKeyReleased(engine::KeyCode::Back); }
    // A dialog of class D on the recording host's overlay, shown and opened.
    template <class D> engine::Ref<D> shownDialog() {
        runHost();
        engine::Ref<D> dialog = D::createDialog(host->dimmer());
        if (dialog) {
            dialog->show();
            advance(0.3);
        }
        return dialog;
    }
    // Taps the clickable of `dialog` that has this tag.
    void tapClickable(const VelDialog& dialog, int tag) {
        for (const auto& node : dialog.getClickables()) {
            if (node->tag() == tag) {
                tap(centreOf(node.get()));
                return;
            }
        }
        ADD_FAILURE() << "no clickable " << tag;
    }
    // World centre of a node.
    static engine::Vec2 centreOf(const engine::Node* node) {
        engine::Rect box = node->worldBoundingBox();
        return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
    }
    std::size_t sounds(const std::string& file) const {
        return effects("\"call\":\"play\",\"path\":\"sounds/" + file).size();
    }
    std::size_t hostCalls(const std::string& call) const {
        return effects("\"call\":\"" + call + "\"").size();
    }
    std::size_t tracked(const std::string& name) const {
        return effects("\"trackEventDDNA\",\"args\":[\"" + name + "\"").size();
    }
    // The story list of a content folder put before the packaged one.
    void overrideStoryList(const std::string& json) {
        auto dir = dataDir / "content";
        std::filesystem::create_directories(dir / "stories");
        std::ofstream(dir / "stories" / "list.json") << json;
        engine::FileSystem::instance().setSearchPaths(
            {dir.string() + "/", std::string(VELMORA_CONTENT_DIR) + "/"});
    }

    engine::Ref<HostLayer> host;
    std::vector<std::string> sceneChanges;
    std::vector<std::string> transitions;
};
