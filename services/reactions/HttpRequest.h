// One HTTP request as the service's handlers see it: the parts they route on and the
// whole body, already de-chunked and within the body limit.
#pragma once

#include <string>

namespace reactions {

struct HttpRequest {
    std::string method;
    // The target without its query string.
    std::string path;
    std::string contentType;
    std::string body;
    std::string remoteAddress;
    bool keepAlive = true;
    // Nonzero when the request could not be read whole (too large, malformed): the
    // status to answer with. The connection is closed after that answer.
    int rejectStatus = 0;
};

} // namespace reactions
