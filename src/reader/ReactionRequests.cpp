// Bodies built with the engine's JSON string quoting; the base URL is read at
// each request, so a changed setting takes effect without a restart.
#include "src/reader/ReactionRequests.h"

#include "engine/base/Json.h"
#include "src/core/DeploymentSettings.h"

namespace ReactionRequests {

std::string voteBody(std::string_view storyId, int lineValue, int emoji) {
    return "{\"story\":" + engine::jsonQuote(storyId) +
           ",\"lineValue\":" + std::to_string(lineValue) + ",\"emoji\":" + std::to_string(emoji) +
           "}";
}

std::string currentBody(std::string_view storyId) {
    return "{\"story\":" + engine::jsonQuote(storyId) + "}";
}

engine::HttpRequest request(std::string_view path, std::string body) {
    engine::HttpRequest request;
    request.url = DeploymentSettings::reactionServiceUrl() + std::string(path);
    request.headers.emplace_back("Content-Type", CONTENT_TYPE);
    request.body = std::move(body);
    return request;
}

bool succeeded(const engine::HttpResponse& response) {
    return response.succeeded && response.status == 200;
}

} // namespace ReactionRequests
