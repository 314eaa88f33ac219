// Cuts a picture to the shape of a mask picture in an offscreen target; the
// reader shows story pictures as round discs this way.
#pragma once

#include "engine/base/Ref.h"
#include "engine/render/Texture.h"

#include <string_view>

class ImageMasker {
public:
    // A texture of the mask's size holding the picture scaled to the mask's width,
    // kept only where the mask is opaque. Null when either file cannot be loaded.
    static engine::Ref<engine::Texture> getMaskedRoundSprite(std::string_view imagePath,
                                                             std::string_view maskPath);
};
