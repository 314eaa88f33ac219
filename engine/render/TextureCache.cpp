// Texture loading through the FileSystem's search paths and the PNG codec, at
// once or through the picture decoder's workers.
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
    if (auto pending = pending_.find(path); pending != pending_.end()) {
        PictureDecoder::Ticket ticket = pending->second;
        Ref<Texture> texture = adopt(path, ticket);
        notifyIfIdle();
        return texture;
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

void TextureCache::preloadImage(std::string_view name) {
    std::string path = FileSystem::instance().fullPath(name);
    if (path.empty() || textures_.count(path) || pending_.count(path)) {
        return;
    }
    // The arrival names its own ticket: after removeAll, a later preload of the
    // same file is a different one.
    pending_.emplace(
        path, PictureDecoder::instance().decode(path, [path](const PictureDecoder::Ticket& ticket) {
            TextureCache::instance().arrived(path, ticket);
        }));
}

void TextureCache::arrived(const std::string& path, const PictureDecoder::Ticket& ticket) {
    auto pending = pending_.find(path);
    if (pending == pending_.end() || pending->second != ticket) {
        return;
    }
    adopt(path, ticket);
    notifyIfIdle();
}

// Takes the ticket's picture (waiting for it or decoding it here, see
// PictureDecoder::take) and ends its preload.
Ref<Texture> TextureCache::adopt(const std::string& path, const PictureDecoder::Ticket& ticket) {
    std::optional<Image> image = PictureDecoder::instance().take(ticket);
    pending_.erase(path);
    if (!image) {
        return nullptr;
    }
    Ref<Texture> texture = Texture::create(std::move(*image), path);
    textures_.emplace(path, texture);
    return texture;
}

void TextureCache::whenPreloaded(std::function<void()> done) {
    whenPreloaded_.push_back(std::move(done));
    notifyIfIdle();
}

void TextureCache::notifyIfIdle() {
    if (!pending_.empty() || whenPreloaded_.empty()) {
        return;
    }
    // A waiter may preload again; it then waits for its own pictures.
    std::vector<std::function<void()>> waiting = std::move(whenPreloaded_);
    whenPreloaded_.clear();
    for (auto& done : waiting) {
        done();
    }
}

void TextureCache::finishPreloads() {
    while (!pending_.empty()) {
        auto first = pending_.begin();
        std::string path = first->first;
        PictureDecoder::Ticket ticket = first->second;
        adopt(path, ticket);
    }
    notifyIfIdle();
}

Ref<Texture> TextureCache::textureForPath(const std::string& resolvedPath) const {
    auto found = textures_.find(resolvedPath);
    return found == textures_.end() ? nullptr : found->second;
}

void TextureCache::removeImage(std::string_view name) {
    textures_.erase(FileSystem::instance().fullPath(name));
}

Ref<Texture> TextureCache::madeTexture(const std::string& key) const {
    auto found = made_.find(key);
    return found == made_.end() ? nullptr : found->second;
}

void TextureCache::addMadeTexture(const std::string& key, Ref<Texture> texture) {
    made_[key] = std::move(texture);
}

void TextureCache::removeAll() {
    textures_.clear();
    made_.clear();
    pending_.clear();
    whenPreloaded_.clear();
}

} // namespace engine
