// Parameter texts of analytics events and engagements. Story ids and tags can
// come from outside (deep links), so every inserted text is JSON-escaped; for
// plain ids the result is byte-identical to the unescaped concatenation.
#pragma once

#include <string>
#include <string_view>

// {"storyName":"<id>"}
std::string storyNameParams(std::string_view storyId);
// {"missionID":"<id>", "missionName":"<id>", "isTutorial": true|false}
std::string missionStartedParams(std::string_view storyId, bool isTutorial);
// {"tagName":"<tag>"}
std::string tagNameParams(std::string_view tag);
// {"userCountry": "<code>"}
std::string userCountryParams(std::string_view countryCode);
