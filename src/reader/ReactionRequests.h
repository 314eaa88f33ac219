// The three requests of the reaction service: "/increment" and "/decrement" with
// {"story":ID,"lineValue":N,"emoji":E}, "/current" with {"story":ID}.
#pragma once

#include "engine/platform/HttpClient.h"

#include <string>
#include <string_view>

namespace ReactionRequests {

inline constexpr const char* CONTENT_TYPE = "application/json; charset=utf-8";

// The story id is JSON-quoted: it can arrive through a deep link, and quoting
// keeps a stray quote or backslash from changing the body. Plain ids come out
// byte for byte as the unquoted format would give them.
std::string voteBody(std::string_view storyId, int lineValue, int emoji);
std::string currentBody(std::string_view storyId);

// A POST of `body` to the service base URL (the "reactionServiceUrl" setting) +
// path, with the JSON content type as its one header.
engine::HttpRequest request(std::string_view path, std::string body);

// An answer that exists, whose transfer finished, with status exactly 200.
bool succeeded(const engine::HttpResponse& response);

} // namespace ReactionRequests
