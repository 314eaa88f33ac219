// Catalogue cell layouts: the two-column grid of cover cards and the one-column
// list of rows, each with title, author, tag label and progress bar.
#include "src/catalogue/StoryCatalogScene.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ProgressBar.h"
#include "src/core/VelGame.h"
#include "src/widgets/ControlSemantics.h"
#include "src/widgets/VelLabel.h"

#include <algorithm>

namespace {

// Turns `items` into cell nodes inside the scroll view. filterItems() refills `items` and then
// calls populateGrid() or populateList(), which drop the old cells, size the inner container from
// the item count and place one makeCell() node per entry. makeCell() lays out a cell in the cell's
// own coordinates and leaves the tag and the progress bar to helpers that draw nothing when there
// is no tag or the picture cannot be created. The scroll view has to exist first, which is why
// init() creates it before its first filterItems().
const engine::Color3B TITLE_COLOR{50, 50, 50};
const engine::Color3B AUTHOR_COLOR{104, 88, 226};

// Places a label by its left middle and shrinks it uniformly to `maxWidth`
// (0: no limit).
engine::Ref<VelLabel> leftLabel(const std::string& text, float size, engine::Color3B color,
                                engine::Vec2 at, float maxWidth) {
    auto label = VelLabel::create(text, size, false);
    label->setAnchorPoint({0, 0.5f});
    label->setPosition(at);
    label->setColor(color);
    float width = label->contentSize().width;
    if (maxWidth > 0 && width > maxWidth) {
        // A title 440 wide with a limit of 330 is drawn at scale 0.75; text that already fits
        // keeps its size.
        label->setScale(maxWidth / width);
    }
    return label;
}

// Adds a picture file scaled by `scale` × the content scale factor, when it exists.
void addPicture(engine::Node* cell, const std::string& file, engine::Vec2 at, float scale) {
    if (auto picture = engine::Sprite::createWithFile(file)) {
        picture->setPosition(at);
        picture->setScale(scale * engine::Director::instance().contentScaleFactor());
        cell->addChild(picture);
    }
}

} // namespace

engine::Ref<engine::Node> StoryCatalogScene::makeCell(const CatalogEntry& entry, bool grid) {
    auto cell = grid ? engine::ImageView::create("grid.png", engine::ImageSource::File)
                     : engine::ImageView::create("list_item.png", engine::ImageSource::Frame);
    cell->setName(entry.id);
    cell->setTouchEnabled(true);
    cell->setClickCallback([this](engine::Widget* sender) { openStory(sender); });
    // One stop for the screen reader and the keys: the card speaks for its texts.
    std::string spoken = entry.title + ", by " + entry.author;
    if (!entry.tag.empty()) {
        spoken += ", " + entry.tag;
    }
    cell->setSemantics(buttonSemantics(
        spoken,
        entry.progress >= 1 ? std::to_string(std::clamp(entry.progress, 0, 100)) + "%" : ""));
    if (grid) {
        addPicture(cell.get(), "stories/" + entry.id + "/grid.png", {181.5f, 368}, 0.65f);
        cell->addChild(leftLabel(entry.title, 36, TITLE_COLOR, {20, 148}, 330));
        cell->addChild(leftLabel("by: " + entry.author, 25.5f, AUTHOR_COLOR, {20, 100}, 236));
        addTagLabel(cell.get(), entry.tag, 350, 58);
        if (entry.progress >= 1) {
            addProgressBar(cell.get(), entry.progress, "grid_progress_background.png",
                           "grid_progress_foreground.png", 181.5f, 20);
        }
    } else {
        addPicture(cell.get(), "stories/" + entry.id + "/icon.png", {70, 79}, 0.5f);
        cell->addChild(leftLabel(entry.title, 35, TITLE_COLOR, {136, 100}, 600));
        cell->addChild(leftLabel("by: " + entry.author, 25, AUTHOR_COLOR, {136, 55}, 0));
        addTagLabel(cell.get(), entry.tag, 730, 50);
        if (entry.progress >= 1) {
            addProgressBar(cell.get(), entry.progress, "progress_background.png",
                           "progress_foreground.png", 374, 18);
        }
    }
    return cell;
}

// `rightX` is where the label's right edge stays while the box grows to the left with its text.
// Text 84 wide gives a box of 120, so in a grid card it spans 230 to 350.
void StoryCatalogScene::addTagLabel(engine::Node* cell, const std::string& tag, float rightX,
                                    float centreY) {
    // A story without tags shows no tag label while no filter is active.
    if (tag.empty()) {
        return;
    }
    auto box = engine::NineSlice::create("tag_round_rect.png");
    if (!box) {
        return;
    }
    auto label = VelLabel::create(tag, 24, false);
    float width = label->contentSize().width + 36;
    box->setPreferredSize({width, 40});
    // Every shown tag comes from the same list as the index; one that does not
    // (a list changed under a running process) stays untinted.
    if (auto colour = game->tagColors.find(tag); colour != game->tagColors.end()) {
        box->setColor(colour->second);
    }
    box->setAnchorPoint({1, 0.5f});
    box->setPosition(rightX, centreY);
    // The middle of the box in the box's own coordinates: 20 is half of its height of 40, and the
    // 36 added to the width leaves 18 on either side of the text.
    label->setPosition(width / 2, 20);
    box->addChild(label);
    cell->addChild(box);
}

void StoryCatalogScene::addProgressBar(engine::Node* cell, int progress, const char* background,
                                       const char* foreground, float x, float y) {
    if (auto back = engine::Sprite::createWithSpriteFrameName(background)) {
        back->setPosition(x, y);
        cell->addChild(back);
    }
    // The background is already in the cell by now, so a missing foreground leaves an empty track
    // without bar or dot.
    auto bar = engine::ProgressBar::createWithSpriteFrameName(foreground);
    if (!bar) {
        return;
    }
    // A stored value outside 0..100 would put the dot beside the bar.
    const float percent = static_cast<float>(std::clamp(progress, 0, 100));
    bar->setPosition(x, y);
    bar->setPercent(percent);
    if (auto dot = engine::Sprite::createWithSpriteFrameName("progress_dot.png")) {
        engine::Size size = bar->contentSize();
        // The dot is a child of the bar and sits where the filled part ends: on a bar 200 wide, 45
        // percent puts it at x = 90.
        dot->setPosition(size.width * percent / 100, size.height / 2);
        bar->addChild(dot);
    }
    cell->addChild(bar);
}

// Lays the cards out in two columns, row by row from the top. Five items make 3 rows and a
// container 3 × 590 + 70 = 1840 high, so the first row is centred at y = 1530 and the fifth card
// stands alone on the left at 1530 - 2 × 590 = 350.
void StoryCatalogScene::populateGrid() {
    engine::Node* container = scrollView->innerContainer();
    container->removeAllChildren(true);
    const auto n = static_cast<int>(items.size());
    const int rows = (n + 1) / 2;
    // Never lower than the view itself: y grows upwards and rows are placed from the top, so one
    // or two cards still start at the upper edge instead of the bottom.
    const float h = std::max(rows * 590.f + 70, scrollView->contentSize().height);
    scrollView->setInnerContainerSize({800, h});
    const float top = h - 310;
    for (int k = 0; k < n; ++k) {
        const CatalogEntry& entry = items[static_cast<std::size_t>(k)];
        engine::logLine("catalogue", "Loading " + entry.id);
        auto cell = makeCell(entry, true);
        cell->setPosition(k % 2 == 0 ? 206.f : 594.f, top - 590.f * static_cast<float>(k / 2));
        container->addChild(cell);
    }
    // Has to follow the resize, since the old scroll offset belonged to a container that may have
    // been much taller before the filter changed.
    scrollView->jumpToTop();
}

// Same scheme as populateGrid() with one row per item, 170 apart. Ten items make a container 1770
// high when the view is no taller, with the first row centred at 1660 and the last at 1660 - 9 ×
// 170 = 130.
void StoryCatalogScene::populateList() {
    engine::Node* container = scrollView->innerContainer();
    container->removeAllChildren(true);
    const auto n = static_cast<int>(items.size());
    const float h = std::max(n * 170.f + 70, scrollView->contentSize().height);
    scrollView->setInnerContainerSize({800, h});
    const float top = h - 110;
    for (int k = 0; k < n; ++k) {
        auto cell = makeCell(items[static_cast<std::size_t>(k)], false);
        cell->setPosition(400, top - 170.f * static_cast<float>(k));
        container->addChild(cell);
    }
    scrollView->jumpToTop();
}
