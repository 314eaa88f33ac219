// The share prompt: once per reading, at the first text node past the
// "shareStoryPer" percentage, a tab beside that bubble; one tap slides it out,
// the next slides it back and shares the story's page.
#include "src/reader/SharePromptController.h"

#include "src/reader/ChatScene.h"

#include "engine/actions/Actions.h"
#include "engine/platform/Settings.h"
#include "src/core/VelGame.h"
#include "src/host/PlatformBridge.h"
#include "src/reader/ShareTab.h"

#include <algorithm>

void SharePromptController::showShareTab() {
    if (shareStatus == SHARE_NOT_OFFERED) {
        // Unlike the stored progress, not halved for a file that ends in a choice.
        int percent = ChatScene::progressPercent(scene.nodeIndex, scene.script.nodeCount(), false);
        if (percent < scene.store->getInt("shareStoryPer", 50)) {
            return;
        }
        if (scene.script.nodeType(scene.nodeIndex) != "text") {
            return;
        }
        shareStatus = SHARE_OFFERED;
        scene.store->setInt(scene.storyId + "_share_status", shareStatus);
        shareNodeIndex = static_cast<int>(scene.chatWidgets.size()) - 1;
        scene.store->setInt(scene.storyId + "_share_node_index", shareNodeIndex);
        scene.game->scheduleUserDefaultFlush();
    } else if (shareStatus != SHARE_OFFERED || shareTab) {
        return;
    }
    attachShareTab();
}

void SharePromptController::attachShareTab() {
    shareTabOpen = false;
    if (shareTab) {
        scene.clickables.erase(
            std::remove(scene.clickables.begin(), scene.clickables.end(), shareTab),
            scene.clickables.end());
        shareTab->removeFromParent();
        shareTab = nullptr;
    }
    // A stored index the rebuilt chat does not reach leaves the prompt hidden.
    if (shareNodeIndex < 0 || shareNodeIndex >= static_cast<int>(scene.chatWidgets.size())) {
        return;
    }
    const engine::Node& widget = *scene.chatWidgets[static_cast<std::size_t>(shareNodeIndex)];
    shareTabOnLeft = widget.positionX() > 400;
    float y = scene.settledContentY(widget) + widget.contentSize().height * 0.5f;
    auto tab = ShareTab::create(shareTabOnLeft, y,
                                scene.store->getString("shareStoryText", ShareTab::DEFAULT_TEXT));
    tab->setClickCallback([this](engine::Widget*) { shareTabClicked(); });
    scene.chatScrollView->innerContainer()->addChild(tab);
    shareTab = tab;
}

void SharePromptController::shareTabClicked() {
    if (!shareTab) {
        return;
    }
    float towardsCentre = shareTabOnLeft ? ShareTab::SLIDE : -ShareTab::SLIDE;
    if (!shareTabOpen) {
        scene.game->playSound(ShareTab::OPEN_SOUND);
        shareTab->runAction(engine::moveBy(ShareTab::SLIDE_TIME, {towardsCentre, 0}));
        shareTabOpen = true;
        return;
    }
    scene.game->playSound(ShareTab::CLOSE_SOUND);
    std::string link = ShareTab::link(scene.storyId);
    shareTab->runAction(engine::sequence(engine::moveBy(ShareTab::SLIDE_TIME, {-towardsCentre, 0}),
                                         engine::callFunc([link] { PCShare(link); })));
    shareTabOpen = false;
}

void SharePromptController::load() {
    shareStatus = static_cast<ShareStatus>(scene.store->getInt(scene.storyId + "_share_status", 1));
    shareNodeIndex = scene.store->getInt(scene.storyId + "_share_node_index", 0);
}

void SharePromptController::forget() {
    shareStatus = SHARE_NOT_OFFERED;
    shareNodeIndex = 0;
    scene.store->setInt(scene.storyId + "_share_status", shareStatus);
    scene.store->setInt(scene.storyId + "_share_node_index", shareNodeIndex);
}

bool SharePromptController::shouldReattach() const {
    return shareStatus == SHARE_OFFERED && !scene.chatWidgets.empty();
}

void SharePromptController::removeShareTab() {
    if (shareTab) {
        scene.clickables.erase(
            std::remove(scene.clickables.begin(), scene.clickables.end(), shareTab),
            scene.clickables.end());
        shareTab->removeFromParent();
        shareTab = nullptr;
        shareTabOpen = false;
    }
}

bool SharePromptController::closeIfOpen() {
    if (!shareTabOpen || !shareTab) {
        return false;
    }
    scene.game->playSound("sounds/VL_SideBar_Close.mp3");
    shareTabOpen = false;
    shareTab->runAction(engine::moveBy(0.15, {shareTabOnLeft ? -300.f : 300.f, 0}));
    return true;
}

void SharePromptController::moveWithColumn(float step, float time) {
    if (shareTab) {
        shareTab->runAction(engine::moveBy(time, {0, step}));
    }
}
