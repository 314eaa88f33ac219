// The fingerprint is text: each part named, so that a look at a file says what
// it was made for. Faces the bubbles are set in are hashed whole; the fallback
// faces, large and rarely reached, by their size and time of change, and any
// measure a fallback changed is still caught by the store's own checks.
#include "src/reader/MeasureFile.h"

#include "engine/base/ContentHash.h"
#include "engine/platform/FileSystem.h"
#include "engine/scene/Director.h"
#include "engine/text/FontChain.h"
#include "engine/text/TextMeasureStore.h"
#include "src/widgets/EmojiLabel.h"
#include "src/widgets/VelLabel.h"

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace measure_file {

namespace {

std::string fileHash(const std::string& name) {
    auto bytes = engine::FileSystem::instance().readBytes(name);
    if (!bytes) {
        return "missing";
    }
    std::ostringstream out;
    out << std::hex
        << engine::contentHash(
               std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))
        << "/" << std::dec << bytes->size();
    return out.str();
}

std::string fileStamp(const std::string& name) {
    std::string path = engine::FileSystem::instance().fullPath(name);
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    if (path.empty() || error) {
        return "missing";
    }
    auto time = std::filesystem::last_write_time(path, error).time_since_epoch().count();
    return std::to_string(size) + "@" + std::to_string(time);
}

// The bubble faces do not change while the app runs, and each chat opened would
// read them whole again: a face's hash is kept while its size and time hold.
std::string faceHash(const std::string& name) {
    static std::map<std::string, std::pair<std::string, std::string>> known;
    std::string stamp = fileStamp(name);
    auto found = known.find(name);
    if (found != known.end() && stamp != "missing" && found->second.first == stamp) {
        return found->second.second;
    }
    std::string hash = fileHash(name);
    known[name] = {stamp, hash};
    return hash;
}

} // namespace

std::string path(const std::string& storyId) {
    return engine::FileSystem::instance().writablePath() + "save/" + storyId + ".measures";
}

std::string fingerprint(const std::string& storyId, const engine::Value::Array& readingPath,
                        bool largeText) {
    std::set<std::string> files{"story.json"};
    for (const engine::Value& entry : readingPath) {
        if (const engine::Value* file = entry.find("json"); file && file->isString()) {
            files.insert(file->asString());
        }
    }
    std::ostringstream out;
    out << "story " << storyId;
    for (const std::string& file : files) {
        out << " " << file << "=" << fileHash("stories/" + storyId + "/" + file);
    }
    out << "\nfaces";
    for (const char* face : {EmojiLabel::FONT, VelLabel::REGULAR_FONT, VelLabel::BOLD_FONT}) {
        out << " " << face << "=" << faceHash(face);
    }
    for (const std::string& face : engine::FontChain::packagedFaces()) {
        out << " " << face << "=" << fileStamp(face);
    }
    out << " " << engine::FontChain::EMOJI_FACE << "=" << fileStamp(engine::FontChain::EMOJI_FACE)
        << " system=" << engine::FontChain::instance().systemFaces();
    engine::Director& director = engine::Director::instance();
    out << "\nframe " << director.frameSize().width << " scale " << director.contentScaleFactor()
        << "\nlarge-text " << largeText;
    return out.str();
}

void close(const std::string& storyId) {
    engine::TextMeasureStore& store = engine::TextMeasureStore::instance();
    if (store.isOpen() && store.path() == path(storyId)) {
        store.writeSoon();
        store.close();
    }
}

void open(const std::string& storyId, const engine::Value::Array& readingPath, bool largeText) {
    std::string file = path(storyId);
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    engine::TextMeasureStore& store = engine::TextMeasureStore::instance();
    store.writeSoon(); // what the last chat measured, before its file is let go
    store.open(file, fingerprint(storyId, readingPath, largeText));
}

} // namespace measure_file
