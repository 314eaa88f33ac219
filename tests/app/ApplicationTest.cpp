// Start-up: the screen-type table (with its single- and double-precision
// thresholds) and what a launch leaves configured.
#include "CoreTestSupport.h"

#include "src/core/Application.h"
#include "src/core/PlatformBridge.h"
#include "src/core/ScreenClass.h"
#include "src/navigation/AppNavigator.h"
#include "src/navigation/NativeEntry.h"

// Runs classifyScreen over sizes chosen near its thresholds and checks every field of the result.
// Most rows expect a design height of h / w * 800, but the two type 1 rows expect 1064, where 2048
// / 1536 * 800 would give about 1066.7.
TEST(ApplicationScreenClass, FollowsTheAspectRatioTable) {
    struct Case {
        float w, h;
        int type;
        float layoutScale, designHeight;
        bool hd;
    };
    const Case cases[] = {
        {1080, 1920, 4, 1.0f, 1920.0f / 1080 * 800, true},
        {720, 1280, 4, 1.0f, 1280.0f / 720 * 800, false},
        {1080, 2160, 5, 1.0f, 1600, true},
        {1536, 2048, 1, 0.751f, 1064, true},
        {800, 1280, 2, 0.9f, 1280, false}, // exactly 800 wide is not HD
        {1000, 1500, 2, 0.9f, 1200, true},
        {1000, 1665, 3, 1.0f, 1332, true},
        // 2200 / 1250 is 1.76, but as a float it lies just below the double 1.76.
        {1250, 2200, 3, 1.0f, 1408, true},
        // Likewise 1635 / 1000 falls below the double 1.635.
        {1000, 1635, 2, 0.9f, 1308, true},
        {600, 800, 1, 0.751f, 1064, false},
    };
    for (const Case& c : cases) {
        ScreenClass screen = classifyScreen(c.w, c.h);
        // All rows share the expectations below, so the trace puts the size, such as "1080x1920",
        // into a failure message to tell which row broke.
        SCOPED_TRACE(std::to_string(int(c.w)) + "x" + std::to_string(int(c.h)));
        EXPECT_EQ(screen.screenType, c.type);
        EXPECT_FLOAT_EQ(screen.layoutScale, c.layoutScale);
        EXPECT_FLOAT_EQ(screen.designSize.width, 800);
        EXPECT_FLOAT_EQ(screen.designSize.height, c.designHeight);
        EXPECT_EQ(screen.hd, c.hd);
        EXPECT_EQ(screen.resolutionFolder, c.hd ? "w1600" : "w800");
        EXPECT_FLOAT_EQ(screen.contentScaleFactor, c.hd ? 2.0f : 1.0f);
    }
}

class ApplicationTest : public CoreTest {
protected:
    // The forced platform number is not held by the fixture, so it is cleared here to keep it from
    // reaching the next test in the process.
    void TearDown() override {
        setHostPlatformOverride(std::nullopt);
        CoreTest::TearDown();
    }
};

TEST_F(ApplicationTest, LaunchConfiguresTheViewAndStartsTheFirstScene) {
    auto& director = engine::Director::instance();
    // The view is set before launch because launch derives its settings from the view's size. 1080
    // x 2160 is the type 5 row of the table above, hence the "w1600" folder, scale 2 and 800 x
    // 1600 design size expected below.
    director.setView(std::make_unique<engine::View>("test", engine::Size{1080, 2160}));
    setHostPlatformOverride(7);

    Application app;
    // Kept in a local so that the running scene can be compared by pointer with the very one the
    // factory returned.
    auto first = engine::Scene::create();
    app.firstSceneFactory = [&] { return first; };
    ASSERT_TRUE(app.applicationDidFinishLaunching());

    EXPECT_FALSE(director.isDisplayStats());
    // The tolerance tells float from double: 1/60 as a float is about 0.0166666675, within 1e-9 of
    // this value, while the double 0.0166666667 is about 1.3e-9 away and would fail.
    EXPECT_NEAR(director.animationInterval(), 0.016666668, 1e-9);
    const auto& folders = engine::FileSystem::instance().resolutionFolders();
    // An assertion that stops the test, since the next line indexes the first folder.
    ASSERT_EQ(folders.size(), 1u);
    // Only the first five characters are compared, so the stored folder may carry a suffix such as
    // a slash.
    EXPECT_EQ(folders[0].substr(0, 5), "w1600");
    EXPECT_FLOAT_EQ(director.contentScaleFactor(), 2.0f);
    EXPECT_EQ(director.designSize(), (engine::Size{800, 1600}));
    VelGame* game = VelGame::getInstance();
    EXPECT_EQ(game->getOS(), 7);
    EXPECT_EQ(game->getScreenType(), 5);
    EXPECT_TRUE(game->isHD());
    EXPECT_EQ(game->getSessionCount(), 1);
    EXPECT_EQ(director.runningScene(), first.get());

    app.applicationDidEnterBackground();
    EXPECT_TRUE(director.isPaused());
    app.applicationWillEnterForeground();
    EXPECT_FALSE(director.isPaused());
    EXPECT_EQ(effects("\"pauseAll\"").size(), 1u);
    EXPECT_EQ(effects("\"resumeAll\"").size(), 1u);
}

TEST_F(ApplicationTest, GoingToTheBackgroundWritesPendingSettingsAtOnce) {
    Application app;
    app.firstSceneFactory = [] { return engine::Scene::create(); };
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // Zeroed after launch, so that only writes made from here on are counted.
    flushes = 0;
    engine::Settings::instance().setBool("night-mode", true);
    // The test advances no time after this request, so the one flush counted below has to come
    // from entering the background.
    VelGame::getInstance()->scheduleUserDefaultFlush();

    app.applicationDidEnterBackground();
    EXPECT_EQ(flushes, 1);
    EXPECT_FALSE(engine::Settings::instance().hasUnwrittenChanges());

    // Nothing left to write: a second trip to the background writes nothing.
    app.applicationWillEnterForeground();
    app.applicationDidEnterBackground();
    EXPECT_EQ(flushes, 1);
}

TEST_F(ApplicationTest, WithoutAViewOrAFirstSceneItStillRuns) {
    Application app;
    // The factory is set but yields a null scene, and the test installs no view; launch must still
    // succeed and supply both.
    app.firstSceneFactory = [] { return engine::Ref<engine::Scene>(); };
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_NE(engine::Director::instance().view(), nullptr);
    EXPECT_EQ(engine::Director::instance().view()->title(), "Velmora");
    EXPECT_NE(engine::Director::instance().runningScene(), nullptr);
}

TEST_F(ApplicationTest, TheFirstStoryComesFromSettings) {
    EXPECT_EQ(Application::firstStoryId(), "lantern_path");
    // A stored but empty value has to behave like a missing one and give the default story, rather
    // than an empty id.
    engine::Settings::instance().setString("firstStory", "");
    EXPECT_EQ(Application::firstStoryId(), "lantern_path");
    engine::Settings::instance().setString("firstStory", "night_bus");
    EXPECT_EQ(Application::firstStoryId(), "night_bus");
}

TEST(ApplicationContext, AsksForTheSurfaceAttributes) {
    Application app;
    // Called without a launch: the attributes are read back through a static function of the
    // engine's class, not from this object.
    app.initGLContextAttrs();
    engine::GLContextAttrs attrs = engine::Application::glContextAttrs();
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);
    EXPECT_EQ(attrs.alphaBits, 8);
    EXPECT_FALSE(attrs.multisampling);
}

TEST_F(ApplicationTest, TheNativeEntryInstallsTheAppNavigator) {
    // The phone runs no other start-up code, so without this no dialog could
    // open and no scene could leave for another.
    Navigator::install(nullptr);
    nativeInit();
    EXPECT_NE(dynamic_cast<AppNavigator*>(&Navigator::current()), nullptr);
    engine::Ref<engine::Scene> catalogue = Navigator::current().catalogueScene();
    ASSERT_TRUE(catalogue);
    EXPECT_EQ(catalogue->children().front()->className(), "StoryCatalogScene");
    nativeShutdown();
}
