// Analytics parameter texts built from outside texts (ids and tags from deep
// links): always one JSON object with the same keys, carrying valid UTF-8
// unchanged; invalid sequences arrive as U+FFFD, so the texts stay valid UTF-8.
#include "engine/text/Utf8.h"
#include "fuzz/FuzzInput.h"
#include "src/core/AnalyticsParams.h"
#include "src/core/JsonGuard.h"

#include <cstdlib>

namespace {

bool isValidUtf8(std::string_view text) {
    return engine::encodeUtf8(engine::decodeUtf8(text)) == text;
}

void expectMember(const std::string& params, const char* key, std::string_view text) {
    rapidjson::Document doc;
    if (!parseJsonGuarded(doc, params) || !doc.IsObject()) {
        std::abort();
    }
    auto it = doc.FindMember(key);
    if (it == doc.MemberEnd() || !it->value.IsString()) {
        std::abort();
    }
    std::string_view carried(it->value.GetString(), it->value.GetStringLength());
    if (!isValidUtf8(carried) || (isValidUtf8(text) && carried != text)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = fuzz::asText(data, size);
    expectMember(storyNameParams(text), "storyName", text);
    expectMember(tagNameParams(text), "tagName", text);
    expectMember(userCountryParams(text), "userCountry", text);
    std::string mission = missionStartedParams(text, size % 2 == 0);
    expectMember(mission, "missionID", text);
    expectMember(mission, "missionName", text);
    return 0;
}
