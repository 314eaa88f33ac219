// Written by hand rather than through Beast's serializer: the head is a few fixed
// lines, and the body is sent straight from the shared string without a copy.
#include "services/reactions/HttpResponse.h"

namespace reactions {

Response jsonResponse(int status, std::string body) {
    Response response;
    response.status = status;
    response.body = std::make_shared<const std::string>(std::move(body));
    return response;
}

Response errorResponse(int status, std::string_view message) {
    std::string body = "{\"error\":\"";
    for (char c : message) {
        // Messages are ours; quotes, backslashes and control bytes are escaped anyway.
        if (c == '"' || c == '\\') {
            body += '\\';
            body += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            body += ' ';
        } else {
            body += c;
        }
    }
    body += "\"}";
    return jsonResponse(status, std::move(body));
}

const char* reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Content Too Large";
    case 415:
        return "Unsupported Media Type";
    case 422:
        return "Unprocessable Content";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Unknown";
    }
}

std::string responseHead(const Response& response, bool keepAlive) {
    std::string head = "HTTP/1.1 ";
    head += std::to_string(response.status);
    head += ' ';
    head += reasonPhrase(response.status);
    head += "\r\nContent-Type: ";
    head += response.contentType;
    head += "\r\nContent-Length: ";
    head += std::to_string(response.body ? response.body->size() : 0);
    head += "\r\n";
    head += response.headers;
    head += keepAlive && !response.close ? "" : "Connection: close\r\n";
    head += "\r\n";
    return head;
}

} // namespace reactions
