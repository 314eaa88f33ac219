// Analytics parameter texts built from outside texts (ids and tags from deep
// links): always one JSON object with the same keys, carrying the text unchanged.
#include "fuzz/FuzzInput.h"
#include "src/core/AnalyticsParams.h"
#include "src/core/JsonGuard.h"

#include <cstdlib>

namespace {

void expectMember(const std::string& params, const char* key, std::string_view text) {
    rapidjson::Document doc;
    if (!parseJsonGuarded(doc, params) || !doc.IsObject()) {
        std::abort();
    }
    auto it = doc.FindMember(key);
    if (it == doc.MemberEnd() || !it->value.IsString() ||
        std::string_view(it->value.GetString(), it->value.GetStringLength()) != text) {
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
