// The share prompt: once per reading, at the first text node past the
// "shareStoryPer" percentage, a tab beside that bubble; one tap slides it out,
// the next slides it back and shares the story's page.
#include "src/reader/SharePromptController.h"

#include "src/reader/ChatHost.h"

#include "engine/actions/Actions.h"
#include "engine/platform/Settings.h"
#include "src/core/PlatformBridge.h"
#include "src/core/SettingKeys.h"
#include "src/reader/ReadingPercent.h"
#include "src/reader/ShareTab.h"
#include "src/reader/StoryScript.h"

static_assert(setting::SHARE_STORY_TEXT.fallback == ShareTab::DEFAULT_TEXT);

void SharePromptController::showShareTab() {
    if (shareStatus == SHARE_NOT_OFFERED) {
        // Unlike the stored progress, not halved for a file that ends in a choice.
        int percent = readingPercent(chat.getNodeIndex(), chat.getScript().nodeCount(), false);
        if (percent < setting::read(chat.settings(), setting::SHARE_STORY_PERCENT)) {
            return;
        }
        if (chat.getScript().nodeType(chat.getNodeIndex()) != "text") {
            return;
        }
        shareStatus = SHARE_OFFERED;
        setting::write(chat.settings(), setting::SHARE_STATUS.of(chat.getStoryId()), shareStatus);
        shareNodeIndex = static_cast<int>(chat.getChatWidgets().size()) - 1;
        setting::write(chat.settings(), setting::SHARE_NODE_INDEX.of(chat.getStoryId()),
                       shareNodeIndex);
        chat.scheduleUserDefaultFlush();
    } else if (shareStatus != SHARE_OFFERED || shareTab) {
        return;
    }
    attachShareTab();
}

void SharePromptController::attachShareTab() {
    shareTabOpen = false;
    if (shareTab) {
        chat.removeClickable(shareTab.get());
        shareTab->removeFromParent();
        shareTab = nullptr;
    }
    // A stored index the rebuilt chat does not reach leaves the prompt hidden.
    if (shareNodeIndex < 0 || shareNodeIndex >= static_cast<int>(chat.getChatWidgets().size())) {
        return;
    }
    const engine::Node& widget = *chat.getChatWidgets()[static_cast<std::size_t>(shareNodeIndex)];
    shareTabOnLeft = widget.positionX() > 400;
    float y = chat.settledContentY(widget) + widget.contentSize().height * 0.5f;
    auto tab = ShareTab::create(shareTabOnLeft, y,
                                setting::read(chat.settings(), setting::SHARE_STORY_TEXT));
    tab->setClickCallback([this](engine::Widget*) { shareTabClicked(); });
    chat.addToChatContent(tab);
    shareTab = tab;
}

void SharePromptController::shareTabClicked() {
    if (!shareTab) {
        return;
    }
    // A left tab opens from x 90 to 390 and a right one from 710 to 410; closing applies the
    // opposite sign.
    float towardsCentre = shareTabOnLeft ? ShareTab::SLIDE : -ShareTab::SLIDE;
    if (!shareTabOpen) {
        chat.playSound(ShareTab::OPEN_SOUND);
        shareTab->runAction(engine::moveBy(ShareTab::SLIDE_TIME, {towardsCentre, 0}));
        shareTabOpen = true;
        return;
    }
    chat.playSound(ShareTab::CLOSE_SOUND);
    std::string link = ShareTab::link(chat.getStoryId());
    // The share waits for the slide to finish. The link is built beforehand and captured by value,
    // so the delayed call does not depend on this controller.
    shareTab->runAction(engine::sequence(engine::moveBy(ShareTab::SLIDE_TIME, {-towardsCentre, 0}),
                                         engine::callFunc([link] { PCShare(link); })));
    shareTabOpen = false;
}

void SharePromptController::load() {
    shareStatus = static_cast<ShareStatus>(
        setting::read(chat.settings(), setting::SHARE_STATUS.of(chat.getStoryId())));
    shareNodeIndex =
        setting::read(chat.settings(), setting::SHARE_NODE_INDEX.of(chat.getStoryId()));
}

void SharePromptController::forget() {
    shareStatus = SHARE_NOT_OFFERED;
    shareNodeIndex = 0;
    setting::write(chat.settings(), setting::SHARE_STATUS.of(chat.getStoryId()), shareStatus);
    setting::write(chat.settings(), setting::SHARE_NODE_INDEX.of(chat.getStoryId()),
                   shareNodeIndex);
}

bool SharePromptController::shouldReattach() const {
    return shareStatus == SHARE_OFFERED && !chat.getChatWidgets().empty();
}

void SharePromptController::removeShareTab() {
    if (shareTab) {
        chat.removeClickable(shareTab.get());
        shareTab->removeFromParent();
        shareTab = nullptr;
        shareTabOpen = false;
    }
}

bool SharePromptController::closeIfOpen() {
    if (!shareTabOpen || !shareTab) {
        return false;
    }
    chat.playSound("sounds/VL_SideBar_Close.mp3");
    shareTabOpen = false;
    shareTab->runAction(engine::moveBy(0.15, {shareTabOnLeft ? -300.f : 300.f, 0}));
    return true;
}

// The tab is a separate child of the chat content, not of its bubble, so it needs the same move to
// stay level with it.
void SharePromptController::moveWithColumn(float step, float time) {
    if (shareTab) {
        shareTab->runAction(engine::moveBy(time, {0, step}));
    }
}
