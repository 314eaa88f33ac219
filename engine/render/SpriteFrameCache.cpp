// Sheet property lists into frames. The sheet picture is looked up beside the
// plist first, then by its bare name through the search paths.
#include "engine/render/SpriteFrameCache.h"

#include "engine/platform/FileSystem.h"
#include "engine/platform/PropertyList.h"
#include "engine/render/TextureCache.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// The numbers of a brace expression in order, ignoring braces, commas and spaces.
std::optional<std::vector<float>> numbers(std::string_view text, size_t expected) {
    // "{{2,3},{4,5}}" gives 2, 3, 4, 5. The nesting is not checked, so "2 3 4 5" reads the same.
    std::vector<float> out;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '{' || c == '}' || c == ',' || c == ' ') {
            ++i;
            continue;
        }
        float value = 0;
        // from_chars ignores the locale, so the decimal point is a dot everywhere, and it works
        // within the given range without a terminating zero. It skips no leading space, which is
        // why the separators are passed over above.
        auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), value);
        // from_chars also accepts "inf" and "nan", hence the separate test for finite values.
        if (error != std::errc() || !std::isfinite(value)) {
            return std::nullopt;
        }
        out.push_back(value);
        // Success consumes at least one character, so the loop moves forward. In "12abc" the 12 is
        // taken and the next pass fails at the "a", rejecting the whole text.
        i = static_cast<size_t>(end - text.data());
    }
    if (out.size() != expected) {
        return std::nullopt;
    }
    return out;
}

// Numbers an int holds once rounded; anything else cannot lie in a texture.
bool fitsInt(const Rect& rect) {
    constexpr float LIMIT = 2147483520.f; // the largest float below 2^31
    for (float v : {rect.minX(), rect.minY(), rect.size.width, rect.size.height}) {
        // Written as a negation so that a NaN, which fails every comparison, is refused too.
        if (!(std::fabs(v) <= LIMIT)) {
            return false;
        }
    }
    return true;
}

std::string folderOf(std::string_view name) {
    size_t slash = name.rfind('/');
    // The slash is kept so a file name can be appended directly: "ui/menu.plist" gives "ui/", and
    // "menu.plist" gives an empty string.
    return slash == std::string_view::npos ? std::string() : std::string(name.substr(0, slash + 1));
}

} // namespace

std::optional<Rect> parseSheetRect(std::string_view text) {
    auto n = numbers(text, 4);
    if (!n) {
        return std::nullopt;
    }
    return Rect((*n)[0], (*n)[1], (*n)[2], (*n)[3]);
}

std::optional<Vec2> parseSheetPoint(std::string_view text) {
    auto n = numbers(text, 2);
    if (!n) {
        return std::nullopt;
    }
    return Vec2((*n)[0], (*n)[1]);
}

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(std::string_view plistName) {
    // Sheets are remembered under the name as passed in, not the resolved path, so a repeated call
    // with the same name reads no file.
    if (isSheetLoaded(plistName)) {
        return true;
    }
    std::string path = FileSystem::instance().fullPath(plistName);
    if (path.empty()) {
        return false;
    }
    auto sheet = readPropertyListFile(path);
    if (!sheet) {
        return false;
    }
    std::string textureName;
    if (const Value* meta = sheet->find("metadata")) {
        if (const Value* file = meta->find("textureFileName")) {
            textureName = file->asString();
        }
    }
    if (!textureName.empty() && textureName.front() == '/') {
        // The picture is named relative to the sheet and found through the search
        // paths; an absolute name would open a file outside the content.
        return false;
    }
    if (textureName.empty()) {
        // Sheets without metadata name their picture after themselves.
        textureName = std::string(plistName.substr(0, plistName.rfind('.'))) + ".png";
    }
    // For "ui/menu.plist" with the picture "menu.png" this tries "ui/menu.png", then "menu.png". A
    // name derived from the sheet already carries its folder, so its first try is "ui/ui/menu.png"
    // and the second one, "ui/menu.png", is the match.
    Ref<Texture> texture = TextureCache::instance().addImage(folderOf(plistName) + textureName);
    if (!texture) {
        texture = TextureCache::instance().addImage(textureName);
    }
    if (!texture) {
        return false;
    }
    addSpriteFrames(*sheet, texture);
    // Recorded only after the picture has loaded, so a failed call can be repeated later. The
    // number of frames added is not looked at: a sheet whose entries were all skipped still counts
    // as loaded.
    sheets_.insert(std::string(plistName));
    return true;
}

// Returns how many entries were stored, including those that replaced a frame of the same name. A
// bad entry is skipped without stopping the rest.
int SpriteFrameCache::addSpriteFrames(const Value& sheet, const Ref<Texture>& texture) {
    const Value* frames = sheet.find("frames");
    if (!frames || !texture) {
        return 0;
    }
    int added = 0;
    for (const auto& [name, entry] : frames->asDictionary()) {
        const Value* frameText = entry.find("frame");
        if (!frameText) {
            frameText = entry.find("textureRect");
        }
        auto rect = frameText ? parseSheetRect(frameText->asString()) : std::nullopt;
        const Value* rotated = entry.find("rotated");
        // SpriteFrame has no field for rotation, so a rotated entry would be drawn lying on its
        // side. The range test has to come before the conversions below, since a rounded value
        // outside int cannot be cast meaningfully.
        if (!rect || (rotated && rotated->asBool()) || !fitsInt(*rect)) {
            continue;
        }
        IntRect pixels{static_cast<int>(std::lround(rect->minX())),
                       static_cast<int>(std::lround(rect->minY())),
                       static_cast<int>(std::lround(rect->size.width)),
                       static_cast<int>(std::lround(rect->size.height))};
        // A frame that sticks out of the texture is dropped, not clipped. In a texture 256 wide, a
        // frame at x 250 with width 10 intersects to width 6, differs from itself and is skipped.
        if (pixels.isEmpty() || pixels.intersection(texture->image().bounds()) != pixels) {
            continue;
        }
        Vec2 offset;
        if (const Value* o = entry.find("offset")) {
            // An unreadable offset counts as zero and the frame is kept, unlike an unreadable
            // rectangle.
            offset = parseSheetPoint(o->asString()).value_or(Vec2());
        }
        // Without a usable source size the frame counts as untrimmed, its box being the rectangle
        // itself. Zero or negative sizes are ignored in the same way.
        Size sourceSize(rect->size.width, rect->size.height);
        if (const Value* s = entry.find("sourceSize")) {
            if (auto p = parseSheetPoint(s->asString()); p && p->x > 0 && p->y > 0) {
                sourceSize = Size(p->x, p->y);
            }
        }
        // Replaces an earlier frame of the same name. Sprites already showing the old one hold
        // their own reference and go on drawing it.
        frames_[name] = makeRef<SpriteFrame>(texture, pixels, offset, sourceSize, name);
        ++added;
    }
    return added;
}

void SpriteFrameCache::addSpriteFrame(const Ref<SpriteFrame>& frame, const std::string& name) {
    // A null frame is ignored and does not remove an entry already stored under the name.
    if (frame) {
        frames_[name] = frame;
    }
}

Ref<SpriteFrame> SpriteFrameCache::spriteFrameByName(std::string_view name) const {
    auto found = frames_.find(std::string(name));
    // Null for an unknown name is what makes Sprite::create fall back to a picture file.
    return found == frames_.end() ? nullptr : found->second;
}

bool SpriteFrameCache::isSheetLoaded(std::string_view plistName) const {
    return sheets_.count(std::string(plistName)) != 0;
}

void SpriteFrameCache::removeAll() {
    // Both are cleared together: were a sheet still marked as loaded, addSpriteFramesWithFile
    // would return true without bringing its frames back.
    frames_.clear();
    sheets_.clear();
}

} // namespace engine
