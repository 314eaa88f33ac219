// The reader's share prompt: once per reading, a tab beside the bubble at
// shareNodeIndex that slides out on one tap and shares the story's page on the
// next. Owned by the ChatScene it serves, so the scene outlives it; it reaches
// the chat only through ChatHost.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

#include <cstdint>

class ChatHost;

class SharePromptController {
public:
    // Not yet offered, or offered (its tab shows beside the message at
    // shareNodeIndex). Stored as these integers under ID + "_share_status".
    enum ShareStatus : int32_t { SHARE_NOT_OFFERED = 1, SHARE_OFFERED = 2 };

    explicit SharePromptController(ChatHost& chat) : chat(chat) {}
    SharePromptController(const SharePromptController&) = delete;
    SharePromptController& operator=(const SharePromptController&) = delete;

    // Reads the stored status and message index of this story's reading.
    void load();
    // The reading ended: the next one may offer the prompt again.
    void forget();
    void showShareTab();
    // Offered, with a chat to show it beside.
    bool shouldReattach() const;
    void removeShareTab();
    // Slides an open tab back without sharing; false when none was open.
    bool closeIfOpen();
    // Follows the column's move up by step.
    void moveWithColumn(float step, float time);

    engine::Node* getShareTab() const { return shareTab.get(); }
    bool isShareTabOpen() const { return shareTabOpen; }
    bool isShareTabOnLeft() const { return shareTabOnLeft; }
    int getShareStatus() const { return static_cast<int>(shareStatus); }
    int getShareNodeIndex() const { return shareNodeIndex; }

private:
    void attachShareTab();
    void shareTabClicked();

    ChatHost& chat;
    engine::Ref<engine::Node> shareTab;
    ShareStatus shareStatus = SHARE_NOT_OFFERED;
    int shareNodeIndex = 0;
    bool shareTabOpen = false;
    bool shareTabOnLeft = false;
};
