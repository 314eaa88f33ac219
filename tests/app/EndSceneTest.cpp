// End screen: the next-story walk, the buttons and where they lead, the restart
// after the saved chat's removal has answered, the inert back key, and the day
// and night colours.
#include "CatalogueTestSupport.h"

#include "engine/platform/FileWorker.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerGradient.h"
#include "engine/scene/Sprite.h"
#include "src/reader/ChatScene.h"
#include "src/screens/EndScene.h"
#include "src/widgets/VelLabel.h"

namespace {

// The order of the entries matters: the next-story walk follows it, with lantern_path first and
// glass_harbor last.
const char* const LIST = R"([
  {"namespace":"lantern_path","title":"L","author":"a","tags":["A"]},
  {"namespace":"wrong_number","title":"W","author":"b","tags":["A"]},
  {"namespace":"orbit_nine","title":"O","author":"c","tags":["A"]},
  {"namespace":"glass_harbor","title":"G","author":"d","tags":["A"]}
])";

} // namespace

// Fixture that opens the end screen over a fixed story list and records each observed scene change
// as text, so that a test can compare whole sequences of changes.
class EndSceneTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        writeStoryList(LIST);
        // An entry reads operation, layer class and, for a chat, the story id, such as
        // "replace:ChatScene:wrong_number". The layer is taken from the scene's first child, so an
        // observed scene must have at least one.
        engine::Director::instance().setSceneChangeObserver([this](const engine::SceneChange& c) {
            std::string what = c.op + ":" + layerClass(c.scene.get());
            if (auto* chat = dynamic_cast<ChatScene*>(c.scene->children().front().get())) {
                what += ":" + chat->getStoryId();
            }
            sceneChanges.push_back(what);
        });
    }
    // Returns the layer inside the running scene, or null if its first child is of another class.
    // The scene owns it, so the pointer must not be used after the scene has gone.
    EndScene* open(const std::string& id) {
        run(EndScene::createScene(id));
        return dynamic_cast<EndScene*>(
            engine::Director::instance().runningScene()->children().front().get());
    }
    void complete(const std::string& id) {
        engine::Settings::instance().setBool(id + "_completed", true);
    }
    // Lets the file worker answer and delivers its completion.
    void settle() {
        engine::FileWorker::instance().drain();
        advance(1.0 / 60);
    }
};

// The walk starts behind the current story and takes the first one without a completion mark. From
// lantern_path with wrong_number completed it skips to orbit_nine; from orbit_nine with
// glass_harbor completed it finds nothing, although two unfinished stories stand earlier in the
// list.
TEST_F(EndSceneTest, NextStoryIsTheFirstUnfinishedOneAfterThisWithoutWrappingAround) {
    struct Case {
        const char* current;
        std::vector<const char*> completed;
        const char* next; // "" opens the catalogue
    };
    const Case cases[] = {
        {"lantern_path", {}, "wrong_number"}, // never opened counts as unfinished
        {"lantern_path", {"wrong_number", "lantern_path"}, "orbit_nine"},
        {"orbit_nine", {"glass_harbor"}, ""}, // lantern_path and wrong_number lie before it
        {"glass_harbor", {}, ""},             // the last story
        {"nobody", {}, ""},                   // not in the list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        // Marks from the previous case would otherwise make stories look completed in this one.
        engine::Settings::instance().reset();
        for (const char* id : c.completed) {
            complete(id);
        }
        EndScene* screen = open(c.current);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->nextStoryId(), c.next);
    }
}

TEST_F(EndSceneTest, TheButtonsLeadToTheCatalogueTheNextStoryAndTheHost) {
    struct Case {
        engine::Vec2 at;
        const char* scene; // "" stays
        const char* host;  // the host call made, or ""
    };
    // Points are given from the bottom left, mostly as fractions of H, so they follow the screen
    // height. The three share buttons lie side by side at one height, 180 apart around the middle
    // at 400.
    const Case cases[] = {
        {{60, H - 42}, "replace:StoryCatalogScene", ""},
        {{400, 0.58f * H}, "replace:StoryCatalogScene", ""},
        {{400, 0.48f * H}, "replace:ChatScene:wrong_number", "\"nextStory\""},
        {{220, 0.21f * H}, "", "shareEmail"},
        {{400, 0.21f * H}, "", "shareSMS"},
        {{580, 0.21f * H}, "", "shareFacebook"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + c.host);
        // Changes and log are emptied for each case, so the single click and the single host call
        // counted below belong to this tap.
        sceneChanges.clear();
        engine::EffectsLog::instance().reset();
        engine::EffectsLog::instance().captureForTesting(true);
        open("lantern_path");
        tap(c.at);
        EXPECT_EQ(sceneChanges, std::string(c.scene).empty() ? std::vector<std::string>{}
                                                             : std::vector<std::string>{c.scene});
        EXPECT_EQ(clickSounds(), 1u);
        if (*c.host) {
            EXPECT_EQ(effects(c.host).size(), 1u);
        }
    }
}

TEST_F(EndSceneTest, NextStorySendsItsEventBeforeTheClickAndFallsBackToTheCatalogue) {
    // This is the last story, so there is no next one: the tap still reports its event but leads
    // to the catalogue.
    open("glass_harbor");
    tap({400, 0.48f * H});
    std::vector<std::string> lines = engine::EffectsLog::instance().capturedLines();
    // Both values hold the position of the last matching line plus one, which leaves 0 free to
    // mean not found. An event on the very first line gives 1 and still passes the assertion
    // below.
    std::size_t event = 0;
    std::size_t click = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        event = lines[i].find("nextStory") != std::string::npos ? i + 1 : event;
        click = lines[i].find("VL_GenericClick") != std::string::npos ? i + 1 : click;
    }
    ASSERT_TRUE(event && click);
    EXPECT_LT(event, click);
    EXPECT_EQ(sceneChanges, (std::vector<std::string>{"replace:StoryCatalogScene"}));
}

TEST_F(EndSceneTest, StartOverClearsTheMarksAndOpensTheStoryOnceTheRemovalAnswered) {
    // The second round has no file to remove. The removal must answer all the same, because the
    // story is opened only by that answer.
    for (bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "with a saved chat" : "without one");
        sceneChanges.clear();
        auto& store = engine::Settings::instance();
        complete("orbit_nine");
        store.setInt("orbit_nine_progress", 70);
        const std::filesystem::path saveFile = dataDir / "save" / "orbit_nine.plist";
        // The folder exists in both rounds, so they differ only in the file itself.
        std::filesystem::create_directories(saveFile.parent_path());
        if (saved) {
            // The temporary stream closes at the end of this statement, so the file is complete
            // before the screen opens.
            std::ofstream(saveFile) << "<plist/>";
        }
        open("orbit_nine");
        tap({400, 0.07f * H});
        // The defaults, true here and -1 below, are the opposite of what is expected, so a key
        // that is merely absent would fail. Both are read before settle(), which shows that the
        // marks change with the tap and do not wait for the file.
        EXPECT_FALSE(store.getBool("orbit_nine_completed", true));
        EXPECT_EQ(store.getInt("orbit_nine_progress", -1), 0);
        EXPECT_TRUE(VelGame::getInstance()->isFlushPending());
        EXPECT_EQ(effects("startOver").size(), 1u);
        settle();
        EXPECT_FALSE(std::filesystem::exists(saveFile));
        EXPECT_EQ(sceneChanges, (std::vector<std::string>{"replace:ChatScene:orbit_nine"}));
        // The log is emptied so that the second round again counts exactly one "startOver".
        engine::EffectsLog::instance().reset();
        engine::EffectsLog::instance().captureForTesting(true);
    }
}

TEST_F(EndSceneTest, ARemovalAnsweredAfterTheScreenWasLeftChangesNothing) {
    open("orbit_nine");
    tap({400, 0.07f * H});
    // Leaves for the catalogue while the removal requested by the first tap has not been settled.
    tap({400, 0.58f * H});
    advance(1); // the fade to the catalogue completes and the end screen is gone
    // Drops the change to the catalogue itself. If the late answer still acted on the screen, a
    // "replace:ChatScene:orbit_nine" entry would appear after settle().
    sceneChanges.clear();
    settle();
    EXPECT_TRUE(sceneChanges.empty());
}

TEST_F(EndSceneTest, TheBackKeyAndCustomEventsDoNothing) {
    open("lantern_path");
    back();
    VelGame::getInstance()->sendCustomEvent("EVENT_HELP_DIALOG");
    // A full second gives a delayed reaction, such as a scene change or the end of the program,
    // time to show.
    advance(1);
    EXPECT_FALSE(engine::Director::instance().hasEnded());
    EXPECT_TRUE(sceneChanges.empty());
    EXPECT_EQ(clickSounds(), 0u);
}

TEST_F(EndSceneTest, DayAndNightColourTheBackgroundGradientsAndCaption) {
    struct Case {
        bool night;
        engine::Color3B background;
        engine::Color4B caption;
    };
    for (const Case& c : {Case{false, {238, 236, 253}, {104, 88, 226, 255}},
                          Case{true, {45, 61, 71}, {255, 255, 255, 255}}}) {
        SCOPED_TRACE(c.night ? "night" : "day");
        // The key is set before the screen is opened, so each round checks the colours chosen
        // while building, not a switch on a living screen.
        engine::Settings::instance().setBool("night-mode", c.night);
        EndScene* screen = open("lantern_path");
        const engine::LayerColor* background = nullptr;
        std::vector<const engine::LayerGradient*> gradients;
        const VelLabel* caption = nullptr;
        const engine::Sprite* cover = nullptr;
        for (const auto& child : screen->children()) {
            // The exact class name is compared, and only the first match is kept, so other layers
            // are not mistaken for the background. The name also justifies the static_cast.
            if (!background && child->className() == "LayerColor") {
                background = static_cast<const engine::LayerColor*>(child.get());
            } else if (auto* g = dynamic_cast<const engine::LayerGradient*>(child.get())) {
                gradients.push_back(g);
            } else if (auto* l = dynamic_cast<const VelLabel*>(child.get())) {
                caption = l;
            } else if (auto* s = dynamic_cast<const engine::Sprite*>(child.get());
                       s && s->imageName() == "stories/lantern_path/grid.png") {
                cover = s;
            }
        }
        ASSERT_TRUE(background && caption && cover);
        EXPECT_EQ(background->color(), c.background);
        ASSERT_EQ(gradients.size(), 2u);
        // Both gradients run from the opaque background colour at the bottom to the same colour
        // with alpha 0 at the top, so the picture blends into the background without a tint of its
        // own.
        const engine::Color4B opaque(c.background.r, c.background.g, c.background.b, 255);
        const engine::Color4B clear(c.background.r, c.background.g, c.background.b, 0);
        // Each pair is a bottom edge and a height. The second strip reaches from H - 1000 to H -
        // 800 and so crosses the cover's lower edge at H - 900, where the first one begins.
        const float rects[2][2] = {{H - 900, H / 2}, {H - 1000, 200}};
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(gradients[i]->bottomColor(), opaque);
            EXPECT_EQ(gradients[i]->topColor(), clear);
            EXPECT_EQ(gradients[i]->boundingBox(),
                      (engine::Rect{0, rects[i][0], 800, rects[i][1]}));
        }
        EXPECT_EQ(caption->string(), EndScene::SHARE_CAPTION);
        EXPECT_EQ(caption->textColor(), c.caption);
        EXPECT_FLOAT_EQ(cover->boundingBox().origin.y, H - 900);
        EXPECT_FLOAT_EQ(cover->scaleX(), 1.57f);
    }
}

// The id becomes part of file paths such as stories/lantern_path/grid.png, so one that climbs out
// of its folder, or is empty, must give no scene at all.
TEST_F(EndSceneTest, AnUnsafeIdMakesNoScreen) {
    EXPECT_FALSE(EndScene::createScene("../settings"));
    EXPECT_FALSE(EndScene::createScene(""));
}
