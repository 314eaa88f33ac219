// Strict where leniency invites request smuggling: a body with both Content-Length
// and chunked coding, repeated lengths that disagree and codings other than chunked
// are refused instead of guessed at.
#include "services/reactions/HttpRequestParser.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace reactions {
namespace {

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Calls `each` with every comma-separated token of a header value.
template <typename Each> void forEachToken(std::string_view value, Each each) {
    while (!value.empty()) {
        auto comma = value.find(',');
        each(trim(value.substr(0, comma)));
        value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
    }
}

bool isToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return c > 32 && c < 127 && c != ':' && c != '(' && c != ')' && c != '"';
    });
}

} // namespace

// Call it only after the consumed bytes are taken off the front of the input: cursor_ and scanned_
// are offsets from that front and restart at zero. The limits stay.
void HttpRequestParser::reset() {
    request_ = HttpRequest();
    phase_ = Phase::Headers;
    cursor_ = scanned_ = remaining_ = 0;
    hasLength_ = chunked_ = continueWish_ = false;
}

bool HttpRequestParser::takeContinueWish() {
    bool wish = continueWish_;
    continueWish_ = false;
    return wish;
}

// A refusal is Complete as well; the caller tells it from a good request by rejectStatus.
// `consumed` is not written, so it says nothing about where a refused message ends.
HttpRequestParser::Status HttpRequestParser::reject(int status) {
    request_.rejectStatus = status;
    request_.keepAlive = false;
    return Status::Complete;
}

bool HttpRequestParser::parseHeader(std::string_view name, std::string_view value) {
    if (equalsNoCase(name, "content-length")) {
        std::size_t length = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
        // from_chars takes no plus sign and reports overflow, and `end` must reach the end of the
        // value, so "+5", "5, 5" and a number too big for size_t all fail. remaining_ still holds
        // an earlier length, so a repeated header passes only if it is equal.
        if (value.empty() || ec != std::errc() || end != value.data() + value.size() ||
            (hasLength_ && length != remaining_)) {
            return false;
        }
        hasLength_ = true;
        remaining_ = length;
    } else if (equalsNoCase(name, "transfer-encoding")) {
        // Only "chunked", once and last, is understood; identity is not a coding.
        bool ok = true;
        forEachToken(value, [&](std::string_view coding) {
            // chunked_ is set for whatever coding is seen, so any later one fails the !chunked_
            // test: "gzip, chunked" fails on its first token, "chunked, chunked" on its second.
            // The flag lasts across header lines, so a repeated header fails too.
            ok = ok && !chunked_ && equalsNoCase(coding, "chunked");
            chunked_ = true;
        });
        if (!ok || !chunked_) {
            request_.rejectStatus = 501;
        }
    } else if (equalsNoCase(name, "connection")) {
        forEachToken(value, [&](std::string_view option) {
            if (equalsNoCase(option, "close")) {
                request_.keepAlive = false;
            } else if (equalsNoCase(option, "keep-alive")) {
                request_.keepAlive = true;
            }
        });
    } else if (equalsNoCase(name, "content-type")) {
        request_.contentType.assign(value);
    } else if (equalsNoCase(name, "expect")) {
        continueWish_ = equalsNoCase(value, "100-continue");
    }
    return true;
}

// The request line and headers, without the blank line that ends them.
bool HttpRequestParser::parseHead(std::string_view head) {
    auto lineEnd = head.find("\r\n");
    std::string_view line = head.substr(0, lineEnd);
    head = lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);

    auto firstSpace = line.find(' ');
    auto lastSpace = line.rfind(' ');
    if (firstSpace == std::string_view::npos || firstSpace == lastSpace) {
        return false;
    }
    std::string_view method = line.substr(0, firstSpace);
    // The target is all that lies between the first and the last space, so a space inside it shows
    // up in the next test: "GET /a b HTTP/1.1" gives "/a b" and is refused.
    std::string_view target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    std::string_view version = line.substr(lastSpace + 1);
    if (!isToken(method) || target.empty() || target.find(' ') != std::string_view::npos) {
        return false;
    }
    // The version sets the default before any header is read, so a Connection header can still
    // override it.
    if (version == "HTTP/1.0") {
        request_.keepAlive = false;
    } else if (version != "HTTP/1.1") {
        return false;
    }
    // Returns true although the request is refused: false would become a 400, while parse() picks
    // the 414 out of rejectStatus. Method, path and headers stay unset.
    if (target.size() > limits_.maxTargetBytes) {
        request_.rejectStatus = 414;
        return true;
    }
    request_.method.assign(method);
    request_.path.assign(target.substr(0, target.find('?')));

    while (!head.empty()) {
        lineEnd = head.find("\r\n");
        line = head.substr(0, lineEnd);
        head = lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);
        auto colon = line.find(':');
        // Folded continuation lines are obsolete and refused, as is a nameless header.
        if (colon == std::string_view::npos || !isToken(line.substr(0, colon))) {
            return false;
        }
        if (!parseHeader(line.substr(0, colon), trim(line.substr(colon + 1)))) {
            return false;
        }
    }
    // Checked after the last header because the two can come in either order. It outranks a 501
    // noted on the way, as parse() tests this result first.
    return !(hasLength_ && chunked_);
}

HttpRequestParser::Status HttpRequestParser::parse(std::string_view input, std::size_t& consumed) {
    // Each pass returns or moves cursor_ past what it has read, so one call goes as far as the
    // buffered bytes allow. cursor_ never passes the end of the input, which keeps the unsigned
    // subtractions below from wrapping, provided the input has not shrunk.
    for (;;) {
        switch (phase_) {
        case Phase::Headers: {
            // Empty lines before a request are allowed, left over from an earlier body.
            std::size_t start = 0;
            while (input.substr(start, 2) == "\r\n") {
                start += 2;
            }
            // The search resumes three bytes before its last stop, since the terminator may be
            // split between two reads: after 100 bytes without it, the next search starts at 97
            // and not at the front again.
            auto end = input.find("\r\n\r\n", std::max(start, scanned_ > 3 ? scanned_ - 3 : 0));
            if (end == std::string_view::npos) {
                scanned_ = input.size();
                if (input.size() > limits_.maxHeaderBytes) {
                    // A request line longer than any target we take is a long URI.
                    bool longLine = input.find("\r\n") == std::string_view::npos &&
                                    input.size() > limits_.maxTargetBytes;
                    return reject(longLine ? 414 : 431);
                }
                return Status::NeedMore;
            }
            // A head that arrives complete has not gone through the size test above, so it is
            // measured here.
            if (end > limits_.maxHeaderBytes) {
                return reject(431);
            }
            if (!parseHead(input.substr(start, end + 2 - start))) {
                return reject(400);
            }
            if (request_.rejectStatus != 0) {
                return reject(request_.rejectStatus);
            }
            cursor_ = end + 4;
            if (chunked_) {
                phase_ = Phase::ChunkSize;
            } else if (remaining_ > limits_.maxBodyBytes) {
                return reject(413);
            } else {
                phase_ = Phase::SizedBody;
            }
            // With no body to come there is nothing to wait for, so the wish is dropped when
            // Content-Length is 0 or absent. For a chunked body it stays.
            if (!continueWish_ || (phase_ == Phase::SizedBody && remaining_ == 0)) {
                continueWish_ = false;
            }
            break;
        }
        case Phase::SizedBody:
            if (input.size() - cursor_ < remaining_) {
                return Status::NeedMore;
            }
            request_.body.assign(input.substr(cursor_, remaining_));
            // Bytes past this point belong to the next request of a pipeline.
            consumed = cursor_ + remaining_;
            return Status::Complete;
        case Phase::ChunkSize: {
            auto end = input.find("\r\n", cursor_);
            if (end == std::string_view::npos) {
                return input.size() - cursor_ > 1024 ? reject(400) : Status::NeedMore;
            }
            std::string_view line = input.substr(cursor_, end - cursor_);
            // Chunk extensions follow a ';' and mean nothing to us.
            line = trim(line.substr(0, line.find(';')));
            std::size_t size = 0;
            // Hexadecimal without a prefix: "1a;x=y" means 26 bytes, while "0x10" stops at the x
            // and is refused.
            auto [last, ec] = std::from_chars(line.data(), line.data() + line.size(), size, 16);
            if (line.empty() || ec != std::errc() || last != line.data() + line.size()) {
                return reject(400);
            }
            // Compared by subtraction, because adding a huge size to the body length could
            // overflow. The body never exceeds the limit, so the difference cannot wrap: with a
            // limit of 4096 and 4000 bytes held, a chunk of 96 passes and one of 97 gets 413.
            if (size > limits_.maxBodyBytes - request_.body.size()) {
                return reject(413);
            }
            cursor_ = end + 2;
            remaining_ = size;
            phase_ = size == 0 ? Phase::Trailers : Phase::ChunkData;
            break;
        }
        case Phase::ChunkData:
            if (input.size() - cursor_ < remaining_) {
                return Status::NeedMore;
            }
            request_.body.append(input.substr(cursor_, remaining_));
            cursor_ += remaining_;
            phase_ = Phase::ChunkDataEnd;
            break;
        case Phase::ChunkDataEnd:
            if (input.size() - cursor_ < 2) {
                return Status::NeedMore;
            }
            // The chunk size does not count this CRLF. Other bytes here mean that size and data
            // disagree, and the next size would be read from the wrong place.
            if (input.substr(cursor_, 2) != "\r\n") {
                return reject(400);
            }
            cursor_ += 2;
            phase_ = Phase::ChunkSize;
            break;
        case Phase::Trailers: {
            // Trailer fields are skipped up to the empty line that ends the message.
            auto end = input.find("\r\n", cursor_);
            if (end == std::string_view::npos) {
                return input.size() - cursor_ > limits_.maxHeaderBytes ? reject(431)
                                                                       : Status::NeedMore;
            }
            // The line is empty when its CRLF sits right at the cursor. With no trailers,
            // "0\r\n\r\n" leaves the cursor after the first CRLF, and the second one ends the
            // message.
            bool emptyLine = end == cursor_;
            cursor_ = end + 2;
            if (emptyLine) {
                consumed = cursor_;
                return Status::Complete;
            }
            break;
        }
        }
    }
}

} // namespace reactions
