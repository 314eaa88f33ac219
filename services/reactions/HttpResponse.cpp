// Responses are written in one piece, so each reaches the socket in a single send.
#include "services/reactions/HttpResponse.h"

#include <charconv>

namespace reactions {

const char* reasonPhrase(int status) {
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 413:
        return "Payload Too Large";
    case 414:
        return "URI Too Long";
    case 415:
        return "Unsupported Media Type";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    default:
        return "Unknown";
    }
}

void HttpResponse::appendTo(std::string& out, bool keepAlive, bool headOnly) const {
    char digits[24];
    out.reserve(out.size() + 128 + (headOnly ? 0 : body.size()));
    out += "HTTP/1.1 ";
    out.append(digits, std::to_chars(digits, digits + sizeof digits, status).ptr);
    out += ' ';
    out += reasonPhrase(status);
    out += "\r\nContent-Type: application/json\r\nContent-Length: ";
    out.append(digits, std::to_chars(digits, digits + sizeof digits, body.size()).ptr);
    out += keepAlive && !close ? "\r\n" : "\r\nConnection: close\r\n";
    for (const auto& [name, value] : headers) {
        out += name;
        out += ": ";
        out += value;
        out += "\r\n";
    }
    out += "\r\n";
    if (!headOnly) {
        out += body;
    }
}

} // namespace reactions
