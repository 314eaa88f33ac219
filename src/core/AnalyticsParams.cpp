// Each format keeps the exact spacing the analytics pipeline already receives.
#include "src/core/AnalyticsParams.h"

#include "engine/base/Json.h"

using engine::jsonQuote;

// jsonQuote adds the surrounding quotes itself, so the literals here have none around the value:
// lantern_path gives {"storyName":"lantern_path"}.
std::string storyNameParams(std::string_view storyId) {
    return "{\"storyName\":" + jsonQuote(storyId) + "}";
}

std::string missionStartedParams(std::string_view storyId, bool isTutorial) {
    // Quoted once and used for both fields, so missionID and missionName are identical.
    std::string id = jsonQuote(storyId);
    return "{\"missionID\":" + id + ", \"missionName\":" + id +
           ", \"isTutorial\": " + (isTutorial ? "true" : "false") + "}";
}

std::string tagNameParams(std::string_view tag) {
    return "{\"tagName\":" + jsonQuote(tag) + "}";
}

std::string userCountryParams(std::string_view countryCode) {
    return "{\"userCountry\": " + jsonQuote(countryCode) + "}";
}
