// A picture the renderer can draw: an Image shared by the sprites that show it.
// Textures made by render targets hold their rows bottom-up, as a GPU target's do.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/PictureCache.h"

#include <string>

namespace engine {

class Texture : public Object {
public:
    explicit Texture(Image image, std::string path = {})
        : image_(std::move(image)), path_(std::move(path)) {}

    static Ref<Texture> create(Image image, std::string path = {}) {
        return makeRef<Texture>(std::move(image), std::move(path));
    }

    const Image& image() const { return image_; }
    // Render targets redraw into their texture in place; the picture id changes
    // with it, so nothing resampled from the old pixels is shown again.
    Image& mutableImage() {
        pictureId_ = newPictureId();
        return image_;
    }
    // Names these pixels for the renderer's picture cache.
    uint64_t pictureId() const { return pictureId_; }
    int pixelWidth() const { return image_.width(); }
    int pixelHeight() const { return image_.height(); }
    Size pixelSize() const {
        return {static_cast<float>(image_.width()), static_cast<float>(image_.height())};
    }
    // The resolved file it was loaded from; empty for generated textures.
    const std::string& path() const { return path_; }

    // For render-target textures: the picture file drawn into it last, for the dump.
    const std::string& sourceName() const { return sourceName_; }
    void setSourceName(std::string name) { sourceName_ = std::move(name); }

    // Every texture is sampled bilinearly; the flag is kept for callers that ask
    // for linear filtering explicitly, as the render target's users do.
    void setLinearFilter(bool on) { linear_ = on; }
    bool linearFilter() const { return linear_; }

private:
    Image image_;
    uint64_t pictureId_ = newPictureId();
    std::string path_;
    std::string sourceName_;
    bool linear_ = true;
};

} // namespace engine
