// The mark of the reader's own reaction on a bubble: the chosen emoji at 0.7
// scale in the bubble's upper corner towards the chat's middle.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"

class ReactionMark {
public:
    // Null for an emoji outside 0 to 4 (a hand-edited reaction file).
    static engine::Ref<engine::Sprite> create(int emoji, const engine::Node& bubble);
};
