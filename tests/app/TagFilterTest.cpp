// Tag picker: its buttons in byte-wise order, a tag choice, "All" and a touch
// beside the buttons, the click at the end of every picker touch, the entries
// that each filter leaves, and the overlay taken while it is open.
#include "CatalogueTestSupport.h"

#include "src/catalogue/StoryCatalogScene.h"
#include "src/core/Navigator.h"

namespace {

// Tags chosen so that byte-wise order differs from first-appearance order and
// from a case-blind order.
const char* const LIST = R"([
  {"namespace":"lantern_path","title":"L","author":"a","tags":["horror","Mystery"]},
  {"namespace":"wrong_number","title":"W","author":"b","tags":["Romance"]},
  {"namespace":"orbit_nine","title":"O","author":"c","tags":["Mystery","Zeta"]},
  {"namespace":"glass_harbor","title":"G","author":"d","tags":["Mystery"]}
])";

// Joins id and tag into one string per entry, so a single comparison checks which stories are
// left, their order and the tag each one shows.
std::vector<std::string> ids(const std::vector<CatalogEntry>& items) {
    std::vector<std::string> out;
    for (const CatalogEntry& item : items) {
        out.push_back(item.id + "/" + item.tag);
    }
    return out;
}

} // namespace

// Writes the story list before a test opens the catalogue. A test that needs another list writes
// it again before calling open().
class TagFilterTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        writeStoryList(LIST);
    }
    StoryCatalogScene* open() {
        run(StoryCatalogScene::createScene());
        // The catalogue is taken to be the first child of the running scene. If that child had
        // another type, the cast would give null.
        return dynamic_cast<StoryCatalogScene*>(
            engine::Director::instance().runningScene()->children().front().get());
    }
    // Opens the picker with the search button, as a reader would.
    StoryCatalogScene* openPicker() {
        StoryCatalogScene* catalogue = open();
        tap({660, H - 42});
        EXPECT_TRUE(catalogue->getIsPickingTag());
        return catalogue;
    }
    // Returns a borrowed pointer, or null for an unknown name. Closing the picker empties the
    // button list, so look buttons up again for each picker instead of keeping them.
    static const engine::Node* button(StoryCatalogScene* catalogue, const std::string& name) {
        for (const auto& b : catalogue->getTagButtons()) {
            if (b->name() == name) {
                return b.get();
            }
        }
        return nullptr;
    }
};

TEST_F(TagFilterTest, ThePickerListsEveryTagInByteOrderDownFromTheBar) {
    StoryCatalogScene* catalogue = openPicker();
    EXPECT_EQ(catalogue->getOverlay()->opacity(), StoryCatalogScene::PICKER_DIM);
    EXPECT_FALSE(catalogue->getScrollView()->isTouchEnabled());
    std::vector<std::string> names;
    for (const auto& b : catalogue->getTagButtons()) {
        names.push_back(b->name());
        EXPECT_EQ(b->parent(), catalogue->getOverlay());
    }
    // Capitals come before lower-case letters in byte order, so "horror" follows "Zeta". Mystery
    // is on three stories but gets one button.
    EXPECT_EQ(names, (std::vector<std::string>{"All", "Mystery", "Romance", "Zeta", "horror"}));
    const auto& tagColors = VelGame::getInstance()->tagColors;
    for (std::size_t b = 0; b < names.size(); ++b) {
        const engine::Node* node = catalogue->getTagButtons()[b].get();
        EXPECT_EQ(node->color(), tagColors.at(names[b]));
        engine::Rect box = node->boundingBox();
        EXPECT_FLOAT_EQ(box.origin.x + box.size.width, 770);
        // Right edges line up at 770 and row centres lie 80 apart: "All" sits at H - 142.5,
        // "Mystery" at H - 222.5.
        EXPECT_FLOAT_EQ(box.origin.y + box.size.height / 2, H - 1.5f * 95 - 80.f * b);
        EXPECT_FLOAT_EQ(box.size.height, 62);
    }
    // The click comes from the search button's touch.
    EXPECT_EQ(clickSounds(), 1u);
}

TEST_F(TagFilterTest, EachEndOfAPickerTouchClosesItAndAppliesWhatItEndedOn) {
    struct Case {
        const char* name;
        const char* beginOn; // button name, or nullptr for beside the buttons
        const char* endOn;
        std::vector<std::string> shown;
        bool tagUsed;
    };
    // The last case begins on one button and ends on another, to show that the starting button
    // only matters for the highlight. A story with several tags shows the chosen one, so
    // lantern_path appears as Mystery in the first case and as horror in the second.
    const Case cases[] = {
        {"a tag shows its stories with that tag",
         "Mystery",
         "Mystery",
         {"lantern_path/Mystery", "orbit_nine/Mystery", "glass_harbor/Mystery"},
         true},
        {"lower-case tag", "horror", "horror", {"lantern_path/horror"}, true},
        {"All shows every story with its first tag",
         "All",
         "All",
         {"lantern_path/horror", "wrong_number/Romance", "orbit_nine/Mystery",
          "glass_harbor/Mystery"},
         false},
        {"beside the buttons is All",
         nullptr,
         nullptr,
         {"lantern_path/horror", "wrong_number/Romance", "orbit_nine/Mystery",
          "glass_harbor/Mystery"},
         false},
        {"the end point decides", "Romance", "Zeta", {"orbit_nine/Zeta"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is shared by all the cases, so the counts of clicks and tagUsed entries below
        // only hold if each case starts from an empty one.
        engine::EffectsLog::instance().reset();
        engine::EffectsLog::instance().captureForTesting(true);
        StoryCatalogScene* catalogue = openPicker();
        // Looks the button up at each call, so it may only run while the picker is open. The point
        // 100, 100 lies beside the buttons.
        auto at = [&](const char* name) {
            return name ? centreOf(button(catalogue, name)) : engine::Vec2{100, 100};
        };
        auto& events = engine::Director::instance().eventDispatcher();
        events.dispatchTouchBegan(at(c.beginOn));
        if (c.beginOn) {
            // A pressed button grows to 1.1 times its size while the touch is down.
            EXPECT_FLOAT_EQ(button(catalogue, c.beginOn)->scaleX(), 1.1f);
        }
        events.dispatchTouchMoved(at(c.endOn));
        events.dispatchTouchEnded(at(c.endOn));

        // Ending the touch has to undo everything that opening did: the buttons leave the overlay,
        // the dimming goes back to 0 and the list scrolls again.
        EXPECT_FALSE(catalogue->getIsPickingTag());
        EXPECT_TRUE(catalogue->getTagButtons().empty());
        EXPECT_TRUE(catalogue->getOverlay()->children().empty());
        EXPECT_EQ(catalogue->getOverlay()->opacity(), 0);
        EXPECT_TRUE(catalogue->getScrollView()->isTouchEnabled());
        EXPECT_EQ(ids(catalogue->getItems()), c.shown);
        // The cells on screen must match the filtered entries, not just the data behind them.
        EXPECT_EQ(catalogue->getScrollView()->innerContainer()->children().size(), c.shown.size());
        EXPECT_EQ(clickSounds(), 2u) << "search button and end of the picker touch";
        auto used = effects("tagUsed");
        // "All" and a touch beside the buttons are not a use of a tag, so nothing is reported for
        // them.
        EXPECT_EQ(used.size(), c.tagUsed ? 1u : 0u);
        if (c.tagUsed) {
            // The log holds the JSON as a quoted string, so its inner quotes carry backslashes,
            // and the raw string here has to match them.
            EXPECT_NE(used[0].find(R"({\"tagName\":\")" + std::string(c.endOn) + R"(\"})"),
                      std::string::npos)
                << used[0];
        }
    }
}

TEST_F(TagFilterTest, WhilePickingNoTouchReachesTheCatalogue) {
    StoryCatalogScene* catalogue = openPicker();
    // The menu button lies beside every tag button: the touch only closes the picker.
    tap({740, H - 42});
    EXPECT_FALSE(catalogue->getIsPickingTag());
    // No scene change means the menu button did not also act on the touch that closed the picker.
    EXPECT_TRUE(sceneChanges.empty());
    // A cell under the picker opens nothing either.
    catalogue->prepareSearch();
    // The picker was opened directly by prepareSearch this time, without the search button's
    // touch.
    tap({206, 500});
    EXPECT_TRUE(sceneChanges.empty());
}

TEST_F(TagFilterTest, ThePickerTakesTheOverlayUntilItCloses) {
    testNavigator->dialogs = TestNavigator::Dialogs::StandIn;
    StoryCatalogScene* catalogue = openPicker();
    engine::LayerColor* overlay = catalogue->getOverlay();
    Navigator& navigator = Navigator::current();
    EXPECT_TRUE(navigator.isDialogOpen(*overlay));
    EXPECT_EQ(navigator.topDialog(), DialogKind::TagPicker);
    // One overlay holds one dialog at a time, so the side menu is turned away while the picker has
    // it.
    EXPECT_EQ(navigator.openSideMenu(*overlay), NavStatus::Busy);
    // Ends beside the buttons, which closes the picker and releases the overlay for the next
    // request.
    tap({100, 100});
    EXPECT_FALSE(navigator.isDialogOpen(*overlay));
    EXPECT_EQ(navigator.openSideMenu(*overlay), NavStatus::Opened);
    // One request, not two: the refused side menu never got as far as building a dialog. The
    // picker itself does not go through buildDialog either.
    ASSERT_EQ(testNavigator->dialogRequests.size(), 1u);
    EXPECT_EQ(testNavigator->dialogRequests[0].kind, DialogKind::SideMenu);
}

TEST_F(TagFilterTest, AnEmptyListOffersAllAlone) {
    writeStoryList("[]");
    StoryCatalogScene* catalogue = openPicker();
    ASSERT_EQ(catalogue->getTagButtons().size(), 1u);
    // "All" does not come from the stories, so the picker has a choice even without any.
    EXPECT_EQ(catalogue->getTagButtons()[0]->name(), "All");
}
