// Frames registered by name from sprite-sheet property lists: a "frames"
// dictionary of name to {"frame", "offset", "sourceSize", "rotated"} and a
// "metadata" dictionary naming the sheet picture in "textureFileName".
#pragma once

#include "engine/platform/Value.h"
#include "engine/render/SpriteFrame.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();

    // Loads the sheet once; false when the plist or its picture cannot be read.
    // Frames that are rotated or reach outside the picture are left out.
    bool addSpriteFramesWithFile(std::string_view plistName);
    // Registers the frames of an already parsed sheet drawn from `texture`.
    int addSpriteFrames(const Value& sheet, const Ref<Texture>& texture);
    void addSpriteFrame(const Ref<SpriteFrame>& frame, const std::string& name);

    Ref<SpriteFrame> spriteFrameByName(std::string_view name) const;
    bool isSheetLoaded(std::string_view plistName) const;
    void removeAll();
    size_t size() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;

    std::unordered_map<std::string, Ref<SpriteFrame>> frames_;
    std::unordered_set<std::string> sheets_;
};

// "{{x,y},{w,h}}" and "{x,y}" as sheets write them; nullopt when malformed.
std::optional<Rect> parseSheetRect(std::string_view text);
std::optional<Vec2> parseSheetPoint(std::string_view text);

} // namespace engine
