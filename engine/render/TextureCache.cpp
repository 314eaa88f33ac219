// Texture loading through the FileSystem's search paths and the PNG codec.
#include "engine/render/TextureCache.h"

#include "engine/platform/FileSystem.h"
#include "engine/render/PngCodec.h"

namespace engine {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Ref<Texture> TextureCache::addImage(std::string_view name) {
    std::string path = FileSystem::instance().fullPath(name);
    if (path.empty()) {
        return nullptr;
    }
    if (auto found = textures_.find(path); found != textures_.end()) {
        return found->second;
    }
    auto bytes = FileSystem::instance().readBytes(path);
    if (!bytes) {
        return nullptr;
    }
    auto image = decodePng(*bytes);
    if (!image) {
        return nullptr;
    }
    Ref<Texture> texture = Texture::create(std::move(*image), path);
    textures_.emplace(path, texture);
    return texture;
}

Ref<Texture> TextureCache::textureForPath(const std::string& resolvedPath) const {
    auto found = textures_.find(resolvedPath);
    return found == textures_.end() ? nullptr : found->second;
}

void TextureCache::removeTexture(const std::string& resolvedPath) {
    textures_.erase(resolvedPath);
}

void TextureCache::removeAll() {
    textures_.clear();
}

} // namespace engine
