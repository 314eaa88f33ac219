// Catalogue scene: cell placement in both layouts, what a cell shows, the
// layout choice, opening a story, the navigation buttons and the back key.
#include "CatalogueTestSupport.h"

#include "engine/scene/NineSlice.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ProgressBar.h"
#include "src/catalogue/StoryCatalogScene.h"
#include "src/core/Navigator.h"
#include "src/widgets/VelLabel.h"

#include <cmath>
#include <sstream>

namespace {

// A list of the first `n` packaged stories, each tagged "T<k>" first.
std::string packagedList(int n, const std::string& extra = "") {
    // Ids repeat after eight because of k % 8, so a longer list would hold the same story twice.
    static const char* ids[] = {"lantern_path",  "wrong_number", "orbit_nine",
                                "glass_harbor",  "dragon_chat",  "midnight_bakery",
                                "summit_signal", "the_last_show"};
    std::ostringstream out;
    out << "[";
    for (int k = 0; k < n; ++k) {
        // A comma goes before every object but the first. With n = 2 the titles are "Title 0" and
        // "Title 1", and the first tags "T0" and "T1"; "Shared" comes second everywhere, so a cell
        // showing it would have picked the wrong tag.
        out << (k ? "," : "") << R"({"namespace":")" << ids[k % 8] << R"(","title":"Title )" << k
            << R"(","author":"Author )" << k << R"(","tags":["T)" << k << R"(","Shared"]})";
    }
    // Inserted as it is before the closing bracket, so extra must bring its own leading comma when
    // n is above 0.
    out << extra << "]";
    return out.str();
}

// Looks at direct children only and wants the whole text to match. A label nested deeper, such as
// the one in the tag box, must be searched for from its own parent. Null means not found.
const VelLabel* labelWithText(const engine::Node* parent, const std::string& text) {
    for (const auto& child : parent->children()) {
        if (auto* label = dynamic_cast<const VelLabel*>(child.get());
            label && label->string() == text) {
            return label;
        }
    }
    return nullptr;
}

// Returns the first direct child that is a T or derived from T, in child order, or null. Tests use
// the null to prove that a cell has no bar or no tag box.
template <class T> const T* childOfType(const engine::Node* parent) {
    for (const auto& child : parent->children()) {
        if (auto* found = dynamic_cast<const T*>(child.get())) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

// Opens the real catalogue on a story list written by the test and reads the cells straight from
// the scroll view. The list and the lobbyType setting must be written before open(), because the
// cells are built from them on creation; to try another layout, a test opens a new scene. Cells
// stand in the order of the stories that were accepted, so an index into cells() matches the same
// index into getItems().
class StoryCatalogSceneTest : public CatalogueTest {
protected:
    StoryCatalogScene* open() {
        run(StoryCatalogScene::createScene());
        return dynamic_cast<StoryCatalogScene*>(
            engine::Director::instance().runningScene()->children().front().get());
    }
    // This is a reference into the live container, not a copy, so it holds only as long as the
    // catalogue it came from.
    static const std::vector<engine::Ref<engine::Node>>& cells(StoryCatalogScene* catalogue) {
        return catalogue->getScrollView()->innerContainer()->children();
    }
};

TEST_F(StoryCatalogSceneTest, CellsSitFromTheTopOfTheContainerInBothLayouts) {
    // The scroll view is 1280 - 95 = 1185 high; a shorter content is raised to it.
    struct Case {
        const char* lobbyType; // nullptr: not stored
        int stories;
        float containerHeight;
        std::vector<engine::Vec2> centres;
    };
    // Both layouts need 70 plus a fixed height per row: 590 for a grid row of two, 170 for a list
    // row. Three grid stories take two rows, 70 + 2 * 590 = 1250, and eight list rows take 70 + 8
    // * 170 = 1430. The first centre is 310 below the top in the grid and 110 in the list: 1250 -
    // 310 = 940, 1430 - 110 = 1320. One grid row would need 660, so the container is raised to
    // 1185 and the cell sits at 1185 - 310 = 875. Lower-case "expanded" gives the list, so the
    // comparison minds case.
    const Case cases[] = {
        {nullptr, 1, 1185, {{206, 875}}},
        {"EXPANDED", 3, 1250, {{206, 940}, {594, 940}, {206, 350}}},
        {"expanded", 2, 1185, {{400, 1075}, {400, 905}}},
        {"COMPACT",
         8,
         1430,
         {{400, 1320},
          {400, 1150},
          {400, 980},
          {400, 810},
          {400, 640},
          {400, 470},
          {400, 300},
          {400, 130}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lobbyType ? c.lobbyType : "(absent)");
        if (c.lobbyType) {
            engine::Settings::instance().setString("lobbyType", c.lobbyType);
        } else {
            // The absent case needs the key gone, since a stored value of any kind would itself
            // choose a layout.
            engine::Settings::instance().remove("lobbyType");
        }
        writeStoryList(packagedList(c.stories));
        StoryCatalogScene* catalogue = open();
        ASSERT_NE(catalogue, nullptr);
        EXPECT_EQ(catalogue->getScrollView()->innerContainerSize(),
                  (engine::Size{800, c.containerHeight}));
        const auto& shown = cells(catalogue);
        ASSERT_EQ(shown.size(), c.centres.size());
        for (std::size_t k = 0; k < shown.size(); ++k) {
            EXPECT_EQ(shown[k]->position(), c.centres[k]) << "cell " << k;
            EXPECT_EQ(shown[k]->name(), catalogue->getItems()[k].id);
            auto* image = dynamic_cast<engine::ImageView*>(shown[k].get());
            ASSERT_NE(image, nullptr);
            // The list has one column in the middle, at x = 400, and the grid columns stand at 206
            // and 594, so the first x tells the layout.
            EXPECT_EQ(image->imageName(), c.centres[0].x == 400 ? "list_item.png" : "grid.png");
        }
        // The top row is what shows first.
        EXPECT_FLOAT_EQ(catalogue->getScrollView()->verticalOffset(), 1185 - c.containerHeight);
    }
}

TEST_F(StoryCatalogSceneTest, ACellShowsTitleAuthorTintedFirstTagAndCover) {
    writeStoryList(packagedList(2));
    StoryCatalogScene* catalogue = open();
    // The second cell is used so that a mix-up of indexes shows: it must carry story 1 throughout,
    // with T1 as its tag and the cover of wrong_number. No layout is stored, so this is the grid.
    const engine::Node* cell = cells(catalogue)[1].get();
    const VelLabel* title = labelWithText(cell, "Title 1");
    const VelLabel* author = labelWithText(cell, "by: Author 1");
    ASSERT_TRUE(title && author);
    EXPECT_EQ(title->position(), (engine::Vec2{20, 148}));
    EXPECT_EQ(title->textColor(), engine::Color4B(50, 50, 50, 255));
    EXPECT_EQ(author->textColor(), engine::Color4B(104, 88, 226, 255));

    const auto* tagBox = childOfType<engine::NineSlice>(cell);
    ASSERT_NE(tagBox, nullptr);
    const VelLabel* tag = labelWithText(tagBox, "T1");
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tagBox->color(), VelGame::getInstance()->tagColors.at("T1"));
    // The right edge is fixed at 350 and the box grows to the left. A label 64 wide gives a box of
    // 64 + 36 = 100, starting at 250.
    EXPECT_FLOAT_EQ(tagBox->boundingBox().origin.x + tagBox->boundingBox().size.width, 350);
    EXPECT_FLOAT_EQ(tagBox->contentSize().width, tag->contentSize().width + 36);

    const auto* cover = childOfType<engine::Sprite>(cell);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->imageName(), "stories/wrong_number/grid.png");
    EXPECT_FLOAT_EQ(cover->scaleX(), 0.65f);
}

TEST_F(StoryCatalogSceneTest, LongTitlesShrinkToTheirLimitAndLongAuthorsOnlyInTheGrid) {
    // Sixty wide letters exceed the limits in both layouts, so a missing shrink cannot pass
    // unnoticed.
    const std::string longText(60, 'W');
    writeStoryList(R"([{"namespace":"lantern_path","title":")" + longText + R"(","author":")" +
                   longText + R"(","tags":["A"]}])");
    struct Case {
        const char* lobbyType;
        float titleWidth;
        float authorWidth; // 0: unscaled
    };
    for (const Case& c : {Case{"EXPANDED", 330, 236}, Case{"LIST", 600, 0}}) {
        SCOPED_TRACE(c.lobbyType);
        engine::Settings::instance().setString("lobbyType", c.lobbyType);
        const engine::Node* cell = cells(open())[0].get();
        const VelLabel* title = labelWithText(cell, longText);
        const VelLabel* author = labelWithText(cell, "by: " + longText);
        ASSERT_TRUE(title && author);
        // boundingBox() includes the scale while contentSize() does not, so this is the width as
        // shown on screen. The small tolerance covers the rounding of scaling down to the limit.
        EXPECT_NEAR(title->boundingBox().size.width, c.titleWidth, 0.01);
        if (c.authorWidth > 0) {
            EXPECT_NEAR(author->boundingBox().size.width, c.authorWidth, 0.01);
        } else {
            EXPECT_FLOAT_EQ(author->scaleX(), 1);
            // Guards the scale check above: the text really is wider than 600, so a scale of 1
            // means that the list leaves authors alone and not that the text happened to fit.
            EXPECT_GT(author->contentSize().width, 600);
        }
    }
}

TEST_F(StoryCatalogSceneTest, ProgressShowsABarWithItsDotAtTheFilledEnd) {
    writeStoryList(packagedList(3));
    auto& store = engine::Settings::instance();
    // The key is the story id followed by _progress. Story 0 has none stored and must show no bar,
    // while 1 and 100 test both ends of the scale.
    store.setInt("wrong_number_progress", 1);
    store.setInt("orbit_nine_progress", 100);
    for (const char* lobbyType : {"EXPANDED", "LIST"}) {
        SCOPED_TRACE(lobbyType);
        store.setString("lobbyType", lobbyType);
        const auto& shown = cells(open());
        EXPECT_EQ(childOfType<engine::ProgressBar>(shown[0].get()), nullptr);
        for (int k : {1, 2}) {
            const auto* bar =
                childOfType<engine::ProgressBar>(shown[static_cast<std::size_t>(k)].get());
            ASSERT_NE(bar, nullptr);
            const float percent = k == 1 ? 1 : 100;
            EXPECT_FLOAT_EQ(bar->percent(), percent);
            const engine::Vec2 at =
                std::string(lobbyType) == "LIST" ? engine::Vec2{374, 18} : engine::Vec2{181.5f, 20};
            EXPECT_EQ(bar->position(), at);
            ASSERT_EQ(bar->children().size(), 1u);
            const engine::Node* dot = bar->children().front().get();
            // The dot's x is measured inside the bar, so it follows the fill: on a bar 300 wide it
            // stands at 3 for 1 percent and at 300 for 100 percent.
            EXPECT_FLOAT_EQ(dot->positionX(), bar->contentSize().width * percent / 100);
            EXPECT_FLOAT_EQ(dot->positionY(), bar->contentSize().height / 2);
        }
    }
}

TEST_F(StoryCatalogSceneTest, OddStoryObjectsAreSkippedOrShownEmpty) {
    // Of the four objects, the one without a namespace and the one whose namespace is a path are
    // dropped. The other two stay in order, although one has no title, author or tags and the
    // other an empty tag array.
    writeStoryList(R"([{"title":"no id"},{"namespace":"../etc","tags":["X"]},
        {"namespace":"lantern_path"},{"namespace":"orbit_nine","title":"O","author":"A","tags":[]}])");
    StoryCatalogScene* catalogue = open();
    ASSERT_EQ(catalogue->getItems().size(), 2u);
    const auto& shown = cells(catalogue);
    EXPECT_EQ(shown[0]->name(), "lantern_path");
    // A missing author still leaves the "by: " label, with nothing after the prefix.
    EXPECT_NE(labelWithText(shown[0].get(), "by: "), nullptr);
    for (const auto& cell : shown) {
        EXPECT_EQ(childOfType<engine::NineSlice>(cell.get()), nullptr) << "no tag, no tag label";
    }
}

TEST_F(StoryCatalogSceneTest, AnUnreadableListGivesAnEmptyCatalogueAsTallAsTheView) {
    // Covers an empty text, valid JSON that is an object and not an array, and an array cut off in
    // the middle.
    for (const char* text : {"", "{\"namespace\":\"lantern_path\"}", "[{"}) {
        writeStoryList(text);
        StoryCatalogScene* catalogue = open();
        EXPECT_TRUE(catalogue->getItems().empty());
        EXPECT_TRUE(cells(catalogue).empty());
        EXPECT_EQ(catalogue->getScrollView()->innerContainerSize(), (engine::Size{800, 1185}));
    }
}

TEST_F(StoryCatalogSceneTest, CreationAsksForTheLobbyEngagementAndMovesTheScrollBar) {
    writeStoryList(packagedList(1));
    StoryCatalogScene* catalogue = open();
    auto lobby = effects("engagementWithDecisionPoint");
    ASSERT_EQ(lobby.size(), 1u);
    EXPECT_NE(lobby[0].find("\"Lobby\""), std::string::npos);
    // The distance is 10 less than the scroll view's default, and is tied to that constant so that
    // a changed default does not break the test.
    EXPECT_FLOAT_EQ(catalogue->getScrollView()->scrollBarPositionFromCorner().x,
                    engine::ScrollView::DEFAULT_SCROLL_BAR_MARGIN - 10);
}

TEST_F(StoryCatalogSceneTest, TappingACellOpensItsStoryThroughAFadeThenClicks) {
    writeStoryList(packagedList(2));
    StoryCatalogScene* catalogue = open();
    tap(centreOf(cells(catalogue)[1].get()));
    ASSERT_EQ(sceneChanges.size(), 1u);
    EXPECT_EQ(sceneChanges[0], "replace:ChatScene");
    EXPECT_EQ(clickSounds(), 1u);
}

TEST_F(StoryCatalogSceneTest, TheMenuOpensOnlyWhileNothingIsOpenOnTheOverlay) {
    writeStoryList(packagedList(1));
    testNavigator->dialogs = TestNavigator::Dialogs::StandIn;
    StoryCatalogScene* catalogue = open();
    // A dialog on the overlay blocks the menu from the frame it opens, before
    // the overlay has darkened; an overlay still fading with nothing on it does not.
    engine::LayerColor* overlay = catalogue->getOverlay();
    ASSERT_EQ(Navigator::current().openDialog(DialogKind::Help, *overlay), NavStatus::Opened);
    // This tap on the menu button must add no request: the count stays at 1, the help dialog
    // opened a line earlier.
    tap({740, H - 42});
    EXPECT_EQ(testNavigator->dialogRequests.size(), 1u);
    // Emptying the overlay and leaving it at opacity 100 imitates a fade still under way. The
    // second request then proves that the children of the overlay decide, not its darkness.
    overlay->removeAllChildren(true);
    overlay->setOpacity(100);
    tap({740, H - 42});
    ASSERT_EQ(testNavigator->dialogRequests.size(), 2u);
    EXPECT_EQ(testNavigator->dialogRequests[1].kind, DialogKind::SideMenu);
    EXPECT_EQ(clickSounds(), 0u) << "the side menu plays its own sound";
}

TEST_F(StoryCatalogSceneTest, TheBackKeyEndsTheAppAlsoWhilePickingATag) {
    writeStoryList(packagedList(1));
    StoryCatalogScene* catalogue = open();
    // With the search prepared, the back key still has to end the app at once instead of first
    // leaving the search.
    catalogue->prepareSearch();
    back();
    EXPECT_TRUE(engine::Director::instance().hasEnded());
    EXPECT_EQ(clickSounds(), 1u);
}

TEST_F(StoryCatalogSceneTest, TheSideMenuEventsOpenTheirDialogsOnTheOverlay) {
    writeStoryList(packagedList(1));
    StoryCatalogScene* catalogue = open();
    // The third event is not one the catalogue knows. Exactly two requests afterwards show that it
    // opened nothing, and their order shows which event led to which dialog.
    for (const char* event : {"EVENT_HELP_DIALOG", "EVENT_DATA_SETTINGS_DIALOG", "EVENT_OTHER"}) {
        VelGame::getInstance()->sendCustomEvent(event);
    }
    const auto& opened = testNavigator->dialogRequests;
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].kind, DialogKind::Help);
    EXPECT_EQ(opened[1].kind, DialogKind::DataSettings);
    EXPECT_EQ(opened[0].overlay, catalogue->getOverlay());
    EXPECT_EQ(opened[1].overlay, catalogue->getOverlay());
}
