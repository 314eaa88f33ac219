// Cuts a picture to the shape of a mask picture in an offscreen target; the
// reader shows story pictures as round discs this way. Each (picture, mask,
// size) is cut once and shared through the texture cache.
#pragma once

#include "engine/base/Ref.h"
#include "engine/render/Texture.h"

#include <string_view>

class ImageMasker {
public:
    // A texture of the mask's size holding the picture scaled to the mask's width,
    // kept only where the mask is opaque. Null when either file cannot be loaded.
    // Every caller asking for the same picture and mask gets the one texture,
    // kept by the texture cache until it lets its pictures go.
    static engine::Ref<engine::Texture> maskedRoundTexture(std::string_view imagePath,
                                                           std::string_view maskPath);
    // The same, under the name the reader's callers know it by.
    static engine::Ref<engine::Texture> getMaskedRoundSprite(std::string_view imagePath,
                                                             std::string_view maskPath) {
        return maskedRoundTexture(imagePath, maskPath);
    }

private:
    static engine::Ref<engine::Texture> cut(std::string_view imagePath, std::string_view maskPath);
};
