// Pictures loaded once and shared, keyed by the resolved path of their file so
// that two names reaching the same file share one texture.
#pragma once

#include "engine/render/Texture.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class TextureCache {
public:
    static TextureCache& instance();

    // Null when the file is missing or is not a PNG we can decode.
    Ref<Texture> addImage(std::string_view name);
    // Null unless already loaded.
    Ref<Texture> textureForPath(const std::string& resolvedPath) const;
    void removeTexture(const std::string& resolvedPath);
    // Drops the cache's hold; textures in use stay alive with their sprites.
    void removeAll();
    size_t size() const { return textures_.size(); }

private:
    TextureCache() = default;

    std::unordered_map<std::string, Ref<Texture>> textures_;
};

} // namespace engine
