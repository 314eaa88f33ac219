// An answer of the service: status, JSON body (shared, so one rendered "/current"
// body serves every reader) and whether the connection ends after it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace reactions {

struct Response {
    int status = 200;
    std::shared_ptr<const std::string> body;
    const char* contentType = "application/json";
    // Extra header lines, each ending in "\r\n".
    std::string headers;
    bool close = false;
};

Response jsonResponse(int status, std::string body);
// {"error":"message"}.
Response errorResponse(int status, std::string_view message);
const char* reasonPhrase(int status);

// The status line and header block. For HEAD it is sent alone: the length is that of
// the body GET would get.
std::string responseHead(const Response& response, bool keepAlive);

} // namespace reactions
