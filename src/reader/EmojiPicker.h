// The reaction picker: the "emojis.png" strip with five emoji buttons and the
// shared count under each. It only builds and places; the reader acts on a choice.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"
#include "src/reader/EmojiCounts.h"

#include <functional>
#include <string>

class EmojiPicker {
public:
    using Choice = std::function<void(int emoji)>;

    // Frame of emoji e: "emo1.png" to "emo5.png".
    static std::string emojiFrame(int emoji);
    // What a screen reader calls emoji e: "Heart", "Laugh", "Shocked", "Cry", "Angry".
    static std::string emojiName(int emoji);

    // Anchored at its bottom centre; button e (tag e) calls `choice` with e.
    static engine::Ref<engine::Sprite> create(const EmojiCounts::Row& counts, Choice choice);

    // Where the picker stands in the chat content for a bubble whose bottom edge
    // is at `bubbleY` there: centred at x 300 over a left-hand bubble, 500 over a
    // right-hand one, overlapping the bubble's top by 20.
    static engine::Vec2 positionFor(const engine::Node& bubble, float bubbleY);
};
