// Start-up's choice of the first scene and the reader's hand-over slots.
#include "CatalogueTestSupport.h"

#include "src/catalogue/CatalogueWiring.h"
#include "src/reader/ReaderHooks.h"

class CatalogueWiringTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        writeStoryList(R"([{"namespace":"lantern_path","title":"L","author":"a","tags":["A"]}])");
    }
};

TEST_F(CatalogueWiringTest, StartUpOpensTheCatalogueOnceAStoryWasCompleted) {
    struct Case {
        bool completed;
        const char* firstStory;
        const char* scene;
    };
    const Case cases[] = {
        {false, "lantern_path", "ChatScene"},
        {true, "lantern_path", "StoryCatalogScene"},
        // A first story that cannot open leaves the reader nowhere to start.
        {false, "no_such_story", "StoryCatalogScene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        auto& store = engine::Settings::instance();
        store.setBool("first_story_completed", c.completed);
        store.setString("firstStory", c.firstStory);
        EXPECT_EQ(layerClass(createStartupScene().get()), c.scene);
    }
}

TEST_F(CatalogueWiringTest, TheReaderReachesTheCatalogueAndTheEndScreen) {
    installCatalogueScreens();
    ReaderHooks& hooks = ReaderHooks::instance();
    ASSERT_TRUE(hooks.catalogue && hooks.endScene);
    EXPECT_EQ(layerClass(hooks.catalogue().get()), "StoryCatalogScene");
    EXPECT_EQ(layerClass(hooks.endScene("lantern_path").get()), "EndScene");
    EXPECT_FALSE(hooks.endScene("../x"));
    hooks.catalogue = nullptr;
    hooks.endScene = nullptr;
}
