// Beast already refuses Content-Length beside Transfer-Encoding and malformed sizes;
// the checks here close the gaps it leaves open on purpose for lenient peers (equal
// duplicate lengths, codings other than chunked, folded lines, a chunked HTTP/1.0
// body, a missing Host) and add the field count it lacks.
#include "services/reactions/RequestParser.h"

#include <boost/beast/core/string.hpp>

#include <algorithm>
#include <cstdint>

namespace reactions {

namespace http = boost::beast::http;

namespace {

// Beast joins a folded value (obs-fold: a line break then a space) into a buffer of
// its own, or, when the first line held nothing, hands the value from after the
// break. Either way the value does not follow its name on the same line, as every
// unfolded one does.
bool folded(boost::beast::string_view name, boost::beast::string_view value,
            std::size_t maxHeaderBytes) {
    auto nameEnd = reinterpret_cast<std::uintptr_t>(name.data() + name.size());
    auto valueStart = reinterpret_cast<std::uintptr_t>(value.data());
    if (valueStart < nameEnd || valueStart - nameEnd > maxHeaderBytes) {
        return true;
    }
    const char* gap = name.data() + name.size();
    return std::find(gap, value.data(), '\n') != value.data();
}

} // namespace

RequestParser::RequestParser(const RequestLimits& limits) : limits_(limits) {
    header_limit(static_cast<std::uint32_t>(limits.maxHeaderBytes));
    body_limit(limits.maxBodyBytes);
}

ParseFailure RequestParser::classify(const error_code& error) {
    if (!error) {
        return ParseFailure::None;
    }
    if (error == http::error::header_limit) {
        return ParseFailure::HeaderTooLarge;
    }
    if (error == http::error::body_limit) {
        return ParseFailure::BodyTooLarge;
    }
    // The peer ending the connection, early or not, gets no answer; every other parse
    // error (Beast's, ours reported as Beast's, a request larger than the buffer) is
    // a bad request. Errors of other kinds are sockets and timers.
    if (error.category() != http::make_error_code(http::error::bad_method).category() ||
        error == http::error::end_of_stream || error == http::error::partial_message ||
        error == http::error::short_read || error == http::error::need_more) {
        return ParseFailure::Closed;
    }
    return ParseFailure::BadRequest;
}

void RequestParser::on_request_impl(verb, string_view methodText, string_view target, int version,
                                    error_code& ec) {
    if (version != 11 && version != 10) {
        ec = http::error::bad_version;
        return;
    }
    if (target.empty() || target.front() != '/') {
        // Absolute-form and asterisk-form targets are for proxies and OPTIONS.
        ec = http::error::bad_target;
        return;
    }
    version_ = version;
    method_.assign(methodText.data(), methodText.size());
    string_view path = target.substr(0, target.find('?'));
    path_.assign(path.data(), path.size());
}

void RequestParser::on_response_impl(int, string_view, int, error_code& ec) {
    ec = http::error::bad_method;
}

void RequestParser::on_field_impl(field name, string_view nameText, string_view value,
                                  error_code& ec) {
    if (++fields_ > limits_.maxHeaderFields) {
        ec = http::error::header_limit;
        return;
    }
    // A folded line is read differently by servers that unfold it and those that do
    // not: one more way to smuggle a field past a proxy (RFC 9112 5.2).
    if (folded(nameText, value, limits_.maxHeaderBytes)) {
        ec = http::error::bad_value;
        return;
    }
    switch (name) {
    case field::content_length:
        // One length, one number: equal duplicates and lists are what a smuggler
        // sends to two servers that read them differently.
        if (sawLength_ || value.find(',') != string_view::npos) {
            ec = http::error::bad_content_length;
        }
        sawLength_ = true;
        break;
    case field::transfer_encoding:
        if (sawTransferEncoding_ || !boost::beast::iequals(value, "chunked")) {
            ec = http::error::bad_transfer_encoding;
        }
        sawTransferEncoding_ = true;
        break;
    case field::host:
        // Two hosts name two targets (RFC 9112 3.2).
        if (sawHost_) {
            ec = http::error::bad_value;
        }
        sawHost_ = true;
        break;
    case field::content_type:
        contentType_.assign(value.data(), value.size());
        break;
    case field::expect:
        if (boost::beast::iequals(value, "100-continue")) {
            expectContinue_ = true;
        } else {
            ec = http::error::bad_value;
        }
        break;
    default:
        if (boost::beast::iequals(nameText, "X-Real-IP")) {
            realIp_.assign(value.data(), std::min<std::size_t>(value.size(), 64));
        }
        break;
    }
}

void RequestParser::on_header_impl(error_code& ec) {
    // Beast refuses this pair in both orders already; kept so the rule stands here
    // beside the others whatever the Beast release.
    if (sawLength_ && sawTransferEncoding_) {
        ec = http::error::bad_transfer_encoding;
        return;
    }
    // HTTP/1.0 has no chunked coding: a 1.0 peer reads such a body differently.
    if (version_ == 10 && sawTransferEncoding_) {
        ec = http::error::bad_transfer_encoding;
        return;
    }
    if (version_ == 11 && !sawHost_) {
        ec = http::error::bad_value;
    }
}

void RequestParser::on_body_init_impl(const boost::optional<std::uint64_t>& length, error_code&) {
    if (length) {
        body_.reserve(static_cast<std::size_t>(*length));
    }
}

std::size_t RequestParser::on_body_impl(string_view body, error_code&) {
    body_.append(body.data(), body.size());
    return body.size();
}

void RequestParser::on_chunk_header_impl(std::uint64_t size, string_view, error_code& ec) {
    // Beast checks the sum against body_limit too; this refuses the one chunk that
    // announces more than the limit before any of it is read.
    if (size > limits_.maxBodyBytes - std::min(body_.size(), limits_.maxBodyBytes)) {
        ec = http::error::body_limit;
    }
}

std::size_t RequestParser::on_chunk_body_impl(std::uint64_t, string_view body, error_code& ec) {
    if (body_.size() + body.size() > limits_.maxBodyBytes) {
        ec = http::error::body_limit;
        return 0;
    }
    body_.append(body.data(), body.size());
    return body.size();
}

void RequestParser::on_finish_impl(error_code&) {}

} // namespace reactions
