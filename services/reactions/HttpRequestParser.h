// Reads HTTP/1.x requests out of a connection's input buffer as it fills: the request
// line, the headers, then a body sized by Content-Length or sent in chunks.
#pragma once

#include "services/reactions/HttpRequest.h"

#include <cstddef>
#include <string_view>

namespace reactions {

class HttpRequestParser {
public:
    struct Limits {
        std::size_t maxBodyBytes = 4096;
        std::size_t maxTargetBytes = 8192;
        // The request line and every header together.
        std::size_t maxHeaderBytes = 16384;
    };
    enum class Status { NeedMore, Complete };

    explicit HttpRequestParser(const Limits& limits) : limits_(limits) {}

    // `input` holds the unconsumed bytes of the connection and only grows between
    // calls until Complete. On Complete, request() is ready (with rejectStatus set when
    // it cannot be served) and `consumed` bytes of input belong to it.
    Status parse(std::string_view input, std::size_t& consumed);
    HttpRequest& request() { return request_; }
    // True once, when the headers are in and the client waits for "100 Continue".
    bool takeContinueWish();
    // Forgets the request so far, ready for the next one on the connection.
    void reset();

private:
    enum class Phase { Headers, SizedBody, ChunkSize, ChunkData, ChunkDataEnd, Trailers };

    Status reject(int status);
    bool parseHead(std::string_view head);
    bool parseHeader(std::string_view name, std::string_view value);

    Limits limits_;
    HttpRequest request_;
    Phase phase_ = Phase::Headers;
    // Where in the input parsing continues, and how far "\r\n\r\n" was searched.
    std::size_t cursor_ = 0;
    std::size_t scanned_ = 0;
    std::size_t remaining_ = 0;
    bool hasLength_ = false;
    bool chunked_ = false;
    bool continueWish_ = false;
};

} // namespace reactions
