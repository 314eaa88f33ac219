// What a message kind's row (MessageKinds.h) may ask of the chat it shows a node
// in: the settings its views are built with, the column to append them to, the
// sound and tap wait of an arrival, and the answer prompt. ChatScene implements it; a row sees
// nothing else of the scene.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

#include <string>

class MessageViewHost {
public:
    // Taps wait this long after a speaker's message, and after an announcement
    // or the answer prompt.
    static constexpr float MESSAGE_WAIT = 0.6f;
    static constexpr float BREAK_WAIT = 1.75f;

    // "stories/ID/" holds a picture message's file.
    virtual const std::string& getStoryId() const = 0;
    virtual bool isLargeText() const = 0;
    virtual bool isNightMode() const = 0;
    virtual bool isAutoPlaying() const = 0;

    // Appends a built view to the chat column below the others, sliding them up
    // (the scene's addWidgetToInnerContainer); `animate` is false while the chat
    // is rebuilt.
    virtual void appendToChatColumn(engine::Ref<engine::Node> widget, bool animate) = 0;
    // Plays a sound when the reader's sound switch is on.
    virtual void playSound(const std::string& path) = 0;
    // Holds taps back for `seconds`.
    virtual void delayTap(float seconds) = 0;
    virtual void showChoice(const std::string& textA, const std::string& fileA,
                            const std::string& textB, const std::string& fileB) = 0;
    virtual void pauseAutoChat() = 0;

protected:
    // Never owned through this interface.
    ~MessageViewHost() = default;
};
