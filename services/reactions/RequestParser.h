// One HTTP/1.1 request read with Beast's parser under our limits: the header block
// by bytes and by field count, the body by bytes, and framing as RFC 9112 asks (a
// second Content-Length, a list of them, or Transfer-Encoding other than a lone
// "chunked" is an error, as are Content-Length beside Transfer-Encoding, chunked
// HTTP/1.0, a folded field line, and an HTTP/1.1 request with no Host or two).
#pragma once

#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/error.hpp>

#include <cstddef>
#include <string>

namespace reactions {

struct RequestLimits {
    std::size_t maxHeaderBytes = 8 * 1024;
    std::size_t maxHeaderFields = 64;
    std::size_t maxBodyBytes = 4 * 1024;
};

// What a request that could not be read is answered with, before the connection closes.
enum class ParseFailure {
    None,
    // The client went away or timed out: nothing is answered.
    Closed,
    BadRequest,
    HeaderTooLarge,
    BodyTooLarge,
};

class RequestParser : public boost::beast::http::basic_parser<true> {
public:
    using error_code = boost::beast::error_code;
    using string_view = boost::beast::string_view;
    using verb = boost::beast::http::verb;
    using field = boost::beast::http::field;

    explicit RequestParser(const RequestLimits& limits);

    const std::string& method() const { return method_; }
    // The target up to any query string.
    const std::string& path() const { return path_; }
    const std::string& contentType() const { return contentType_; }
    const std::string& body() const { return body_; }
    // The X-Real-IP field, as a reverse proxy sets it; empty when absent.
    const std::string& realIp() const { return realIp_; }
    bool expectsContinue() const { return expectContinue_; }

    // Maps an error of a read (ours or Beast's) to the answer it gets.
    static ParseFailure classify(const error_code& error);

private:
    void on_request_impl(verb method, string_view methodText, string_view target, int version,
                         error_code& ec) override;
    void on_response_impl(int, string_view, int, error_code& ec) override;
    void on_field_impl(field name, string_view nameText, string_view value,
                       error_code& ec) override;
    void on_header_impl(error_code& ec) override;
    void on_body_init_impl(const boost::optional<std::uint64_t>& length, error_code& ec) override;
    std::size_t on_body_impl(string_view body, error_code& ec) override;
    void on_chunk_header_impl(std::uint64_t size, string_view extensions, error_code& ec) override;
    std::size_t on_chunk_body_impl(std::uint64_t remain, string_view body, error_code& ec) override;
    void on_finish_impl(error_code& ec) override;

    RequestLimits limits_;
    std::string method_;
    std::string path_;
    std::string contentType_;
    std::string body_;
    std::string realIp_;
    std::size_t fields_ = 0;
    bool sawLength_ = false;
    bool sawTransferEncoding_ = false;
    bool sawHost_ = false;
    int version_ = 11;
    bool expectContinue_ = false;
};

} // namespace reactions
