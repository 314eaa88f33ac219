// The share prompt's tab at the chat's edge: "share_left.png" at the left edge
// for a bubble on the right, "share_right.png" at the right edge otherwise, with
// the invitation on it. It only builds; the reader slides it and shares.
#pragma once

#include "engine/base/Ref.h"
#include "engine/ui/ImageView.h"

#include <string>
#include <string_view>

class ShareTab {
public:
    static constexpr float SLIDE = 300;
    static constexpr double SLIDE_TIME = 0.15;
    static constexpr const char* DEFAULT_TEXT = "SHARE THIS STORY!";
    static constexpr const char* OPEN_SOUND = "sounds/VL_SideBar_Open.mp3";
    static constexpr const char* CLOSE_SOUND = "sounds/VL_SideBar_Close.mp3";

    // Touch-enabled, at (90 or 710, y) by its inner edge, not yet attached.
    static engine::Ref<engine::ImageView> create(bool onLeft, float y, std::string_view text);
    // The story page base URL (the "storyPageUrl" setting) + "/stories/ID/".
    static std::string link(std::string_view storyId);
};
