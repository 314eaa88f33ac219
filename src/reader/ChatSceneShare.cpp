// The share prompt: once per reading, at the first text node past the
// "shareStoryPer" percentage, a tab beside that bubble; one tap slides it out,
// the next slides it back and shares the story's page.
#include "src/reader/ChatScene.h"

#include "engine/actions/Actions.h"
#include "engine/platform/Settings.h"
#include "src/core/VelGame.h"
#include "src/host/PlatformBridge.h"
#include "src/reader/ShareTab.h"

#include <algorithm>

void ChatScene::showShareTab() {
    if (shareStatus == SHARE_NOT_OFFERED) {
        // Unlike the stored progress, not halved for a file that ends in a choice.
        int percent = progressPercent(nodeIndex, script.nodeCount(), false);
        if (percent < store->getInt("shareStoryPer", 50)) {
            return;
        }
        if (script.nodeType(nodeIndex) != "text") {
            return;
        }
        shareStatus = SHARE_OFFERED;
        store->setInt(storyId + "_share_status", shareStatus);
        shareNodeIndex = static_cast<int>(chatWidgets.size()) - 1;
        store->setInt(storyId + "_share_node_index", shareNodeIndex);
        game->scheduleUserDefaultFlush();
    } else if (shareStatus != SHARE_OFFERED || shareTab) {
        return;
    }
    attachShareTab();
}

void ChatScene::attachShareTab() {
    shareTabOpen = false;
    if (shareTab) {
        clickables.erase(std::remove(clickables.begin(), clickables.end(), shareTab),
                         clickables.end());
        shareTab->removeFromParent();
        shareTab = nullptr;
    }
    // A stored index the rebuilt chat does not reach leaves the prompt hidden.
    if (shareNodeIndex < 0 || shareNodeIndex >= static_cast<int>(chatWidgets.size())) {
        return;
    }
    const engine::Node& widget = *chatWidgets[static_cast<std::size_t>(shareNodeIndex)];
    shareTabOnLeft = widget.positionX() > 400;
    float y = settledContentY(widget) + widget.contentSize().height * 0.5f;
    auto tab = ShareTab::create(shareTabOnLeft, y,
                                store->getString("shareStoryText", ShareTab::DEFAULT_TEXT));
    tab->setClickCallback([this](engine::Widget*) { shareTabClicked(); });
    chatScrollView->innerContainer()->addChild(tab);
    shareTab = tab;
}

void ChatScene::shareTabClicked() {
    if (!shareTab) {
        return;
    }
    float towardsCentre = shareTabOnLeft ? ShareTab::SLIDE : -ShareTab::SLIDE;
    if (!shareTabOpen) {
        game->playSound(ShareTab::OPEN_SOUND);
        shareTab->runAction(engine::moveBy(ShareTab::SLIDE_TIME, {towardsCentre, 0}));
        shareTabOpen = true;
        return;
    }
    game->playSound(ShareTab::CLOSE_SOUND);
    std::string link = ShareTab::link(storyId);
    shareTab->runAction(engine::sequence(engine::moveBy(ShareTab::SLIDE_TIME, {-towardsCentre, 0}),
                                         engine::callFunc([link] { PCShare(link); })));
    shareTabOpen = false;
}
