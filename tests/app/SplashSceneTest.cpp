// Splash screen: layout, the timed phases and what the preloading step loads, the
// choice of the first scene, the consent prompt during the splash, the first
// story written back, and deep links that replace the splash early.
#include "DialogTestSupport.h"

#include "engine/scene/Sprite.h"
#include "src/core/SplashAssets.h"
#include "src/host/HostCallbacks.h"
#include "src/reader/ChatScene.h"
#include "src/screens/SplashScene.h"

#include <filesystem>

// Runs the real splash scene on a clock moved by hand and checks what it has loaded, stored and
// opened at chosen moments. Preloading comes 1.5 seconds after the start and the hand-over to the
// next scene 2.5 seconds later, so advance(4.1) passes both. Settings, the story list and host
// messages steer the choice of the next scene, and must be in place before the step that reads
// them. sceneChanges records the scenes asked for, while runningLayer() shows what is on stage.
class SplashSceneTest : public DialogTest {
protected:
    // Gives null if the running layer is not a splash. The pointer belongs to the scene and must
    // not be used after the hand-over.
    SplashScene* start() {
        run(SplashScene::createScene());
        return dynamic_cast<SplashScene*>(runningLayer());
    }
    std::size_t preloads() const { return effects("\"call\":\"preload\"").size(); }
    bool hasSheet(const char* plist) const {
        return engine::SpriteFrameCache::instance().isSheetLoaded(plist);
    }
};

TEST_F(SplashSceneTest, ShowsTheLogoAndTheTurningGears) {
    SplashScene* splash = start();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->color(), (engine::Color3B{104, 88, 226}));
    EXPECT_EQ(effects("\"engagementWithDecisionPoint\",\"args\":[\"AppLaunch\",\"\"]").size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(dataDir / "save"));
    ASSERT_EQ(splash->childCount(), 2u);
    auto* logo = static_cast<engine::Sprite*>(splash->children()[0].get());
    auto* brain = static_cast<engine::Sprite*>(splash->children()[1].get());
    EXPECT_EQ(logo->imageName(), "quillborn.png");
    EXPECT_EQ(logo->position(), (engine::Vec2{400, H / 2}));
    // The height is cut to a whole number: with a logo 101 high and H / 2 = 640, 151.5 + 640 =
    // 791.5 becomes 791.
    EXPECT_EQ(brain->position(),
              (engine::Vec2{400, std::trunc(logo->contentSize().height * 1.5f + H / 2)}));
    ASSERT_EQ(brain->childCount(), 2u);
    engine::Node* big = brain->children()[0].get();
    engine::Node* small = brain->children()[1].get();
    EXPECT_EQ(big->position(), (engine::Vec2{brain->contentSize().width * 0.75f,
                                             brain->contentSize().height * 0.3f}));
    // The small gear reaches 45 degrees after 0.8 seconds and the big one after 1.0, so the small
    // one must be ahead at the end. Each message prints the other gear's angle, which shows at
    // once if the two are swapped.
    advance(0.8);
    EXPECT_NEAR(small->rotation(), 45, 1.5) << big->rotation();
    advance(0.2);
    EXPECT_NEAR(big->rotation(), 45, 1.5) << small->rotation();
    EXPECT_GT(small->rotation(), big->rotation());
}

TEST_F(SplashSceneTest, PreloadsAfterOneAndAHalfSecondsAndHandsOverAfterTwoAndAHalfMore) {
    start();
    // Stops just short of the 1.5 second mark, so that the next 0.1 seconds, up to 1.55, must
    // contain the whole preloading step.
    advance(1.45);
    EXPECT_EQ(preloads(), 0u);
    EXPECT_FALSE(hasSheet("chat.plist"));
    advance(0.1);
    auto sounds = effects("\"call\":\"preload\"");
    ASSERT_EQ(sounds.size(), 9u);
    EXPECT_NE(sounds[0].find("VL_BreakMessage.mp3"), std::string::npos);
    EXPECT_NE(sounds[5].find("VL_OpenPopup.mp3"), std::string::npos);
    EXPECT_NE(sounds[8].find("VL_SideBar_Open.mp3"), std::string::npos);
    for (const char* sheet : {"nav.plist", "list.plist", "chat.plist", "side_menu.plist",
                              "end.plist", "consent.plist"}) {
        EXPECT_TRUE(hasSheet(sheet)) << sheet;
    }
    auto& textures = engine::TextureCache::instance();
    auto& files = engine::FileSystem::instance();
    EXPECT_TRUE(textures.textureForPath(files.fullPath("stories/orbit_nine/grid.png")));
    EXPECT_TRUE(textures.textureForPath(files.fullPath("stories/orbit_nine/icon.png")));
    EXPECT_TRUE(textures.textureForPath(files.fullPath("dialog_close.png")));
    EXPECT_GT(VelGame::getInstance()->tagNames.size(), 0u);

    // The clock now stands at 3.95, just before the hand-over due at 4.0; the following 0.1
    // seconds cross it.
    advance(2.4);
    EXPECT_TRUE(sceneChanges.empty());
    advance(0.1);
    EXPECT_EQ(sceneChanges, std::vector<std::string>{"replace:ChatScene"});
    EXPECT_EQ(transitions, std::vector<std::string>{"none"});
}

// The sheets are registered once the preloaded pictures are in: their own
// pictures must be among them, or the main thread decodes one there.
TEST_F(SplashSceneTest, RegisteringTheSheetsAfterThePreloadDecodesNoPicture) {
    auto& textures = engine::TextureCache::instance();
    SplashAssets::preloadPictures();
    // Waits for pictures still loading. One that arrived after the count below would look like a
    // picture decoded by the registration.
    textures.finishPreloads();
    const std::size_t preloaded = textures.size();
    // Were the sheets registered already, registerSheets() might have nothing to do and the equal
    // counts would prove nothing.
    ASSERT_FALSE(hasSheet("consent.plist"));
    SplashAssets::registerSheets();
    for (std::string_view sheet : SplashAssets::SHEETS) {
        // A string_view need not end in a zero byte, so it is copied into a string first; the
        // temporary lives until the call has returned.
        EXPECT_TRUE(hasSheet(std::string(sheet).c_str())) << sheet;
    }
    EXPECT_EQ(textures.size(), preloaded);
}

TEST_F(SplashSceneTest, TheFirstLaunchOpensTheFirstStoryAndWritesItBack) {
    start();
    advance(4.1);
    ASSERT_EQ(sceneChanges, std::vector<std::string>{"replace:ChatScene"});
    // One more frame after the recorded change, so that the layer read next is the new scene's.
    frame();
    auto* reader = dynamic_cast<ChatScene*>(runningLayer());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->getStoryId(), "lantern_path");
    engine::Settings& settings = engine::Settings::instance();
    // The fallback is true, so false shows that the value was really stored.
    EXPECT_FALSE(settings.getBool("first_launch", true));
    EXPECT_EQ(settings.getString("firstStory", ""), "lantern_path");
    // Flushed at the hand-over, before the deferred flush.
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(VelGame::getInstance()->startupComplete, 1);

    // From now on the host can no longer change the first story.
    handleGameParameterChanged("", "{\"firstStory\":\"orbit_nine\"}");
    EXPECT_EQ(settings.getString("firstStory", ""), "lantern_path");
}

TEST_F(SplashSceneTest, AFirstStorySetByTheHostInTimeIsOpened) {
    start();
    // Sent before the hand-over, the same message takes effect that the previous test sees ignored
    // afterwards.
    handleGameParameterChanged("", "{\"firstStory\":\"orbit_nine\"}");
    advance(4.1);
    frame();
    auto* reader = dynamic_cast<ChatScene*>(runningLayer());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->getStoryId(), "orbit_nine");
}

TEST_F(SplashSceneTest, OnceAStoryIsCompletedEveryLaunchStartsInTheCatalogue) {
    engine::Settings::instance().setBool("first_story_completed", true);
    // The second round starts with whatever the first one stored, so a choice that depended on the
    // first launch would show up here. sceneChanges is cleared because it adds up across launches.
    for (int launch = 0; launch < 2; ++launch) {
        sceneChanges.clear();
        start();
        advance(4.1);
        EXPECT_EQ(sceneChanges, std::vector<std::string>{"replace:StoryCatalogScene"});
    }
}

TEST_F(SplashSceneTest, AConsentPromptDuringTheSplashLeadsToTheTermsScreen) {
    start();
    advance(1.0);
    handlePromptConsent();
    // The prompt is only noted while the splash runs; the scene changes at the usual time, 1.0 +
    // 3.1 = 4.1 seconds after the start.
    EXPECT_EQ(VelGame::getInstance()->consentPromptPending, 1);
    EXPECT_TRUE(sceneChanges.empty());
    advance(3.1);
    EXPECT_EQ(sceneChanges, std::vector<std::string>{"replace:PrivacyScene"});
    VelGame* game = VelGame::getInstance();
    // The hand-over uses up the pending prompt but does not complete the startup or store
    // first_launch, so a detour to the terms does not count as the first launch.
    EXPECT_EQ(game->consentPromptPending, 0);
    EXPECT_EQ(game->startupComplete, 0);
    EXPECT_FALSE(engine::Settings::instance().has("first_launch"));
}

TEST_F(SplashSceneTest, PendingTermsFromAnEarlierLaunchLeadToTheTermsScreen) {
    engine::Settings::instance().setBool("show_terms", true);
    start();
    advance(4.1);
    EXPECT_EQ(sceneChanges, std::vector<std::string>{"replace:PrivacyScene"});
}

TEST_F(SplashSceneTest, AnEmptyStoryListLoadsNoCoversAndLeavesTheTagIndexAtAll) {
    // Must come before start(), because the preloading step takes covers and tags from this list.
    overrideStoryList("[]");
    start();
    advance(1.6);
    auto& files = engine::FileSystem::instance();
    EXPECT_FALSE(engine::TextureCache::instance().textureForPath(
        files.fullPath("stories/lantern_path/grid.png")));
    VelGame* game = VelGame::getInstance();
    EXPECT_TRUE(game->tagNames.empty());
    // One colour remains although no story supplied a tag, and the nine sounds below do not depend
    // on the list either.
    EXPECT_EQ(game->tagColors.size(), 1u);
    EXPECT_EQ(preloads(), 9u);
    advance(2.5);
    EXPECT_EQ(sceneChanges.size(), 1u);
}

TEST_F(SplashSceneTest, AFirstStoryThatCannotOpenFallsBackToTheCatalogue) {
    // One id is a path instead of a plain name, the other names no story; both must end in the
    // catalogue and not in a reader without a story.
    for (const char* id : {"../save/x", "no_such_story"}) {
        engine::Settings::instance().setString("firstStory", id);
        sceneChanges.clear();
        start();
        advance(4.1);
        EXPECT_EQ(sceneChanges, std::vector<std::string>{"replace:StoryCatalogScene"}) << id;
    }
}

TEST_F(SplashSceneTest, AStoryLinkBeforeThePreloadingStepOpensAWorkingReader) {
    start();
    advance(0.5);
    handleDDNADeepLink("vl://story/orbit_nine");
    EXPECT_EQ(sceneChanges, std::vector<std::string>{"replace:ChatScene"});
    EXPECT_EQ(transitions, std::vector<std::string>{"none"});
    advance(5);
    // The splash is gone before its timers: no preloading, no hand-over.
    EXPECT_EQ(preloads(), 0u);
    EXPECT_EQ(sceneChanges.size(), 1u);
    EXPECT_EQ(VelGame::getInstance()->startupComplete, 0);
    // The reader registered the frames it draws with.
    EXPECT_TRUE(hasSheet("chat.plist"));
    EXPECT_TRUE(hasSheet("nav.plist"));
    auto* reader = dynamic_cast<ChatScene*>(runningLayer());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->getStoryId(), "orbit_nine");
    EXPECT_TRUE(reader->inspect().storyReadable);
}
