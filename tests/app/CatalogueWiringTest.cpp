// Start-up's choice of the first scene, and the app's navigator building the
// reader's exits and every dialog.
#include "CatalogueTestSupport.h"

#include "src/catalogue/StoryCatalogScene.h"
#include "src/navigation/AppNavigator.h"

// Checks the two places where screens are chosen: createStartupScene, which reads stored settings,
// and AppNavigator, which turns a story id or a DialogKind into a scene or dialog. SetUp lays down
// a list with the single story lantern_path, so that id can open and no_such_story cannot. The
// navigator test runs the catalogue scene first, because the dialogs are opened on that scene's
// overlay.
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
        AppNavigator navigator;
        EXPECT_EQ(layerClass(navigator.firstScene().get()), c.scene);
    }
}

TEST_F(CatalogueWiringTest, TheAppNavigatorBuildsEveryScreenAndDialog) {
    AppNavigator navigator;
    EXPECT_EQ(layerClass(navigator.endScene("lantern_path").get()), "EndScene");
    EXPECT_FALSE(navigator.endScene("../x"));
    engine::Ref<engine::Scene> scene = navigator.catalogueScene();
    ASSERT_EQ(layerClass(scene.get()), "StoryCatalogScene");
    run(scene);

    auto* catalogue = static_cast<StoryCatalogScene*>(scene->children().front().get());
    engine::Node& overlay = *catalogue->getOverlay();
    // Every kind of the list: a new kind without its builder fails here.
    for (const DialogKindRow& row : DIALOG_KINDS) {
        SCOPED_TRACE(row.name);
        overlay.removeAllChildren(true);
        if (!row.dialogClass) {
            // The catalogue's tag picker opens itself; nothing builds it from outside.
            EXPECT_EQ(navigator.openDialog(row.kind, overlay), NavStatus::NoScreen);
            EXPECT_EQ(overlay.childCount(), 0u);
            continue;
        }
        ASSERT_EQ(navigator.openDialog(row.kind, overlay), NavStatus::Opened);
        ASSERT_EQ(overlay.childCount(), 1u);
        EXPECT_EQ(overlay.children().back()->className(), row.dialogClass);
        EXPECT_EQ(navigator.topDialog(), row.kind);
    }
}
