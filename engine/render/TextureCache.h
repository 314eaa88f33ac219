// Pictures loaded once and shared, keyed by the resolved path of their file so
// that two names reaching the same file share one texture. Pictures can also be
// preloaded: decoded on the picture decoder's workers and added here on the
// main thread as they arrive (at the start of a frame), while a draw that needs
// one still in flight takes it at once. Textures made from pictures (a picture
// cut to a mask) are kept here too, under their maker's key.
#pragma once

#include "engine/render/PictureDecoder.h"
#include "engine/render/Texture.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class TextureCache {
public:
    static TextureCache& instance();

    // Null when the file is missing or is not a PNG we can decode.
    Ref<Texture> addImage(std::string_view name);
    // Starts decoding the picture on a worker unless it is loaded or on its way;
    // a missing file is left for addImage to report.
    void preloadImage(std::string_view name);
    // Runs `done` on the main thread once no preload is in flight (at once when
    // none is).
    void whenPreloaded(std::function<void()> done);
    // Adds every picture in flight now, waiting for those a worker is decoding:
    // for drivers on a virtual clock, whose frames must not depend on how fast
    // the workers are.
    void finishPreloads();
    std::size_t preloadsInFlight() const { return pending_.size(); }

    // Null unless already loaded.
    Ref<Texture> textureForPath(const std::string& resolvedPath) const;
    // A texture made from loaded pictures, shared by every view that shows it;
    // the key names what it was made from. Null until added.
    Ref<Texture> madeTexture(const std::string& key) const;
    void addMadeTexture(const std::string& key, Ref<Texture> texture);
    // Drops the cache's hold on one loaded picture (by its name or resolved
    // path); sprites showing it keep it.
    void removeImage(std::string_view name);
    // Drops the cache's hold (made textures too), preloads in flight and their
    // waiters; textures in use stay alive with their sprites.
    void removeAll();
    size_t size() const { return textures_.size(); }

private:
    TextureCache() = default;
    Ref<Texture> adopt(const std::string& path, const PictureDecoder::Ticket& ticket);
    void arrived(const std::string& path, const PictureDecoder::Ticket& ticket);
    void notifyIfIdle();

    std::unordered_map<std::string, Ref<Texture>> textures_;
    std::unordered_map<std::string, Ref<Texture>> made_;
    std::unordered_map<std::string, PictureDecoder::Ticket> pending_;
    std::vector<std::function<void()>> whenPreloaded_;
};

} // namespace engine
