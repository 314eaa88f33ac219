// An answer to one request, and its wire form: always a JSON body with its length, so
// a connection can carry on with the next request.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace reactions {

struct HttpResponse {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // Ends the connection after this answer even when the client would keep it.
    bool close = false;

    static HttpResponse json(int status, std::string body) {
        HttpResponse response;
        response.status = status;
        response.body = std::move(body);
        return response;
    }

    // Appends the status line, headers and (unless `headOnly`) body to `out`.
    void appendTo(std::string& out, bool keepAlive, bool headOnly) const;
};

const char* reasonPhrase(int status);

} // namespace reactions
