// Story list reader on the guarded RapidJSON parse.
#include "src/core/StoryList.h"

#include "engine/platform/FileSystem.h"
#include "engine/text/Normalization.h"
#include "src/core/JsonGuard.h"
#include "src/core/StoryId.h"

namespace {

const rapidjson::Value* findMember(const rapidjson::Value& object, const char* name) {
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

std::string stringOf(const rapidjson::Value* value) {
    return value && value->IsString() ? std::string(value->GetString(), value->GetStringLength())
                                      : std::string();
}

// Titles and authors are shown: in NFC, so that a title typed with decomposed
// accents draws and matches a search as one typed precomposed. Tags stay as
// written: they are compared byte for byte, with tags that come from elsewhere.
std::string shownTextOf(const rapidjson::Value* value) {
    return engine::toNfc(stringOf(value));
}

std::vector<std::string> tagsOf(const rapidjson::Value& entry) {
    std::vector<std::string> out;
    if (const rapidjson::Value* tags = findMember(entry, "tags"); tags && tags->IsArray()) {
        for (const rapidjson::Value& tag : tags->GetArray()) {
            if (tag.IsString()) {
                out.emplace_back(tag.GetString(), tag.GetStringLength());
            }
        }
    }
    return out;
}

// Calls `visit` with every story object of the list, in document order.
template <class Visit> void forEachEntry(std::string_view json, Visit visit) {
    rapidjson::Document doc;
    if (!parseJsonGuarded(doc, json) || !doc.IsArray()) {
        return;
    }
    for (const rapidjson::Value& entry : doc.GetArray()) {
        if (entry.IsObject()) {
            visit(entry);
        }
    }
}

} // namespace

std::vector<StoryInfo> parseStoryList(std::string_view json) {
    std::vector<StoryInfo> stories;
    forEachEntry(json, [&](const rapidjson::Value& entry) {
        const rapidjson::Value* ns = findMember(entry, "namespace");
        if (!ns || !ns->IsString()) {
            return;
        }
        StoryInfo info;
        info.id = stringOf(ns);
        if (!isSafeStoryId(info.id)) {
            return;
        }
        info.title = shownTextOf(findMember(entry, "title"));
        info.author = shownTextOf(findMember(entry, "author"));
        info.tags = tagsOf(entry);
        stories.push_back(std::move(info));
    });
    return stories;
}

std::vector<std::vector<std::string>> parseStoryListTags(std::string_view json) {
    std::vector<std::vector<std::string>> tags;
    forEachEntry(json, [&](const rapidjson::Value& entry) { tags.push_back(tagsOf(entry)); });
    return tags;
}

std::vector<std::vector<std::string>> readStoryListTags() {
    auto text = engine::FileSystem::instance().readText(std::string(STORY_LIST_PATH));
    return text ? parseStoryListTags(*text) : std::vector<std::vector<std::string>>();
}

std::vector<StoryInfo> readStoryList() {
    auto text = engine::FileSystem::instance().readText(std::string(STORY_LIST_PATH));
    return text ? parseStoryList(*text) : std::vector<StoryInfo>();
}
