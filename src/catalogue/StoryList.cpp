// Story list reader on the guarded RapidJSON parse.
#include "src/catalogue/StoryList.h"

#include "engine/platform/FileSystem.h"
#include "src/core/JsonGuard.h"
#include "src/core/StoryId.h"

namespace {

// Gives a pointer into the parsed document, so it is valid only while that document lives and
// stays unchanged. If a name occurs twice in the object, the first one wins.
const rapidjson::Value* findMember(const rapidjson::Value& object, const char* name) {
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// A missing member and one of another type both end as empty text. The explicit length keeps a
// string with an embedded zero character whole.
std::string stringOf(const rapidjson::Value* value) {
    return value && value->IsString() ? std::string(value->GetString(), value->GetStringLength())
                                      : std::string();
}

} // namespace

std::vector<StoryInfo> parseStoryList(std::string_view json) {
    std::vector<StoryInfo> stories;
    rapidjson::Document doc;
    if (!parseJsonGuarded(doc, json) || !doc.IsArray()) {
        return stories;
    }
    for (const rapidjson::Value& entry : doc.GetArray()) {
        if (!entry.IsObject()) {
            continue;
        }
        const rapidjson::Value* ns = findMember(entry, "namespace");
        if (!ns || !ns->IsString()) {
            continue;
        }
        StoryInfo info;
        info.id = stringOf(ns);
        if (!isSafeStoryId(info.id)) {
            continue;
        }
        info.title = stringOf(findMember(entry, "title"));
        info.author = stringOf(findMember(entry, "author"));
        if (const rapidjson::Value* tags = findMember(entry, "tags"); tags && tags->IsArray()) {
            for (const rapidjson::Value& tag : tags->GetArray()) {
                if (tag.IsString()) {
                    info.tags.emplace_back(tag.GetString(), tag.GetStringLength());
                }
            }
        }
        stories.push_back(std::move(info));
    }
    return stories;
}

std::vector<StoryInfo> readStoryList() {
    auto text = engine::FileSystem::instance().readText(std::string(STORY_LIST_PATH));
    return text ? parseStoryList(*text) : std::vector<StoryInfo>();
}
