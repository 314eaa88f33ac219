// The tag picker: a darkened overlay with one tinted button per tag of the
// index, and the rebuild of the catalogue's entries for the chosen tag.
#include "src/catalogue/StoryCatalogScene.h"

#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/NineSlice.h"
#include "src/core/AnalyticsParams.h"
#include "src/core/Navigator.h"
#include "src/core/PlatformBridge.h"
#include "src/core/SettingKeys.h"
#include "src/core/StoryList.h"
#include "src/core/VelGame.h"
#include "src/widgets/ControlSemantics.h"
#include "src/widgets/VelLabel.h"

#include <algorithm>

static_assert(setting::LOBBY_TYPE.fallback == StoryCatalogScene::GRID_LOBBY);

void StoryCatalogScene::filterItems(const std::string& tag) {
    if (!tag.empty()) {
        PCTrackEventDDNA("tagUsed", tagNameParams(tag));
    }
    items.clear();
    for (StoryInfo& story : readStoryList()) {
        if (!tag.empty() &&
            std::find(story.tags.begin(), story.tags.end(), tag) == story.tags.end()) {
            continue;
        }
        CatalogEntry entry;
        entry.progress = setting::read(*store, setting::PROGRESS.of(story.id));
        entry.tag = !tag.empty() ? tag : story.tags.empty() ? std::string() : story.tags.front();
        entry.id = std::move(story.id);
        entry.title = std::move(story.title);
        entry.author = std::move(story.author);
        items.push_back(std::move(entry));
    }
    // Case matters: only the exact word selects the grid.
    if (setting::read(*store, setting::LOBBY_TYPE) == GRID_LOBBY) {
        populateGrid();
    } else {
        populateList();
    }
}

void StoryCatalogScene::prepareSearch() {
    if (isPickingTag) {
        return;
    }
    overlay->setOpacity(PICKER_DIM);
    isPickingTag = true;
    // Its buttons go straight on the overlay, so the picker tells the navigator
    // itself that the overlay is taken.
    Navigator::current().markOpen(DialogKind::TagPicker, *overlay);
    // Modal as it is to a finger: a tap anywhere else only closes it.
    overlay->setSemantics(dialogSemantics("Tags"));
    scrollView->setTouchEnabled(false);

    // The picker does not scroll: with many tags the lowest buttons fall below
    // the screen.
    float y = visibleHeight - 1.5f * navBarHeight;
    for (const auto& [name, colour] : game->tagColors) {
        auto label = VelLabel::create(name, 40, false);
        auto button = engine::NineSlice::create("tag_search.png");
        if (!button) {
            continue;
        }
        engine::Size labelSize = label->contentSize();
        button->setPreferredSize({labelSize.width + 70, 62});
        button->setColor(colour);
        button->setAnchorPoint({1, 0.5f});
        button->setPosition(770, y);
        button->setName(name);
        button->setSemantics(buttonSemantics(name));
        label->setPosition((labelSize.width + 70) / 2, 31);
        button->addChild(label);
        overlay->addChild(button);
        tagButtons.push_back(button);
        y -= 80;
    }

    tagPickerListener = engine::TouchListener::create();
    tagPickerListener->swallowTouches = true;
    tagPickerListener->onTouchBegan = [this](const engine::Touch& touch) {
        return pickerTouchBegan(touch);
    };
    tagPickerListener->onTouchEnded = [this](const engine::Touch& touch) {
        pickerTouchEnded(touch);
    };
    engine::Director::instance().eventDispatcher().addListener(tagPickerListener, PICKER_PRIORITY);
}

engine::Node* StoryCatalogScene::tagButtonAt(engine::Vec2 location) const {
    // The overlay's origin is the layer's, so its children's boxes are in world space.
    for (const auto& button : tagButtons) {
        if (button->boundingBox().containsPoint(location)) {
            return button.get();
        }
    }
    return nullptr;
}

bool StoryCatalogScene::pickerTouchBegan(const engine::Touch& touch) {
    if (engine::Node* button = tagButtonAt(touch.location)) {
        button->setScale(1.1f);
    }
    // Every touch belongs to the picker while it is open.
    return true;
}

void StoryCatalogScene::pickerTouchEnded(const engine::Touch& touch) {
    game->playSound(CLICK_SOUND);
    std::string tag;
    if (engine::Node* button = tagButtonAt(touch.location)) {
        button->setScale(1.0f);
        tag = button->name();
    }
    search(std::move(tag));
}

void StoryCatalogScene::closePicker() {
    if (tagPickerListener) {
        engine::Director::instance().eventDispatcher().removeListener(tagPickerListener.get());
        tagPickerListener = nullptr;
    }
    tagButtons.clear();
    overlay->removeAllChildren(true);
    overlay->setOpacity(0);
    isPickingTag = false;
    Navigator::current().markClosed(DialogKind::TagPicker, *overlay);
    overlay->clearSemantics();
    scrollView->setTouchEnabled(true);
}

void StoryCatalogScene::search(std::string tag) {
    if (tag == ALL_TAG) {
        tag.clear();
    }
    closePicker();
    filterItems(tag);
}
