// Small JSON text builders for logs and requests: correctly escaped strings and
// object members. Parsing is RapidJSON's job.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A JSON string literal with its quotes. Invalid UTF-8 becomes U+FFFD, so the
// result is valid JSON whatever the input bytes.
std::string jsonQuote(std::string_view utf8);
// Shortest text that reads back as the same double; non-finite numbers become null.
std::string jsonNumber(double value);
// [e1,e2,...] from elements that are already JSON texts.
std::string jsonArray(const std::vector<std::string>& jsonElements);
std::string jsonStringArray(const std::vector<std::string>& strings);

// Builds "k1":v1,"k2":v2 in insertion order.
class JsonObjectWriter {
public:
    JsonObjectWriter& addString(std::string_view key, std::string_view value);
    JsonObjectWriter& addInt(std::string_view key, int64_t value);
    JsonObjectWriter& addNumber(std::string_view key, double value);
    JsonObjectWriter& addBool(std::string_view key, bool value);
    JsonObjectWriter& addNull(std::string_view key);
    // value must already be JSON text (an object, an array, a number).
    JsonObjectWriter& addRaw(std::string_view key, std::string_view json);

    const std::string& members() const { return members_; }
    std::string object() const { return "{" + members_ + "}"; }

private:
    void key(std::string_view name);
    std::string members_;
};

} // namespace engine
