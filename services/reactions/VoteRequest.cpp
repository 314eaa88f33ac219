// Body checks with RapidJSON: nesting is bounded before parsing, and every number is
// range-checked as a 64-bit value before it is narrowed.
#include "services/reactions/VoteRequest.h"

#include "engine/base/JsonParse.h"
#include "src/story/LineValue.h"
#include "src/story/StoryId.h"

#include <rapidjson/document.h>

#include <limits>

namespace reactions {
namespace {

// Returns the document only when its root is an object with exactly the given number of members;
// otherwise the reason for refusal.
std::variant<rapidjson::Document, BadRequest> parseObject(std::string_view body,
                                                          rapidjson::SizeType members) {
    rapidjson::Document doc;
    switch (engine::parseJson(doc, body, {MAX_JSON_DEPTH})) {
    case engine::JsonRefusal::None:
        break;
    case engine::JsonRefusal::TooDeep:
        return BadRequest{"body is nested too deeply"};
    case engine::JsonRefusal::HasNul:
        return BadRequest{"body contains a NUL byte"};
    case engine::JsonRefusal::TooLarge:
    case engine::JsonRefusal::Malformed:
        return BadRequest{"body is not valid JSON"};
    }
    if (!doc.IsObject()) {
        return BadRequest{"body must be a JSON object"};
    }
    // The count closes the gap the lookups by name leave: with the number fixed and each expected
    // name found, there is no room for an extra or repeated member.
    if (doc.MemberCount() != members) {
        return BadRequest{"body has unexpected members"};
    }
    return doc;
}

// Returns null on success, otherwise the reason, leaving out unchanged.
const char* readStory(const rapidjson::Document& doc, std::string& out) {
    auto it = doc.FindMember("story");
    if (it == doc.MemberEnd() || !it->value.IsString()) {
        return "\"story\" must be a string";
    }
    // The view points into the document, so the text is copied to out below; the result must
    // outlive the parsed body.
    std::string_view story(it->value.GetString(), it->value.GetStringLength());
    if (!isValidStoryId(story)) {
        return "\"story\" must be 1 to 64 letters, digits, '_' or '-'";
    }
    out.assign(story);
    return nullptr;
}

} // namespace

bool isValidStoryId(std::string_view story) {
    // The parameter does not hide the namespace of the same name, because lookup before :: ignores
    // variables.
    return story::isValidStoryId(story);
}

std::variant<Vote, BadRequest> parseVote(std::string_view body) {
    auto parsed = parseObject(body, 3);
    if (auto* bad = std::get_if<BadRequest>(&parsed)) {
        return *bad;
    }
    // A reference into parsed, which therefore has to stay alive while the members are read.
    auto& doc = std::get<rapidjson::Document>(parsed);
    Vote vote;
    if (const char* error = readStory(doc, vote.story)) {
        return BadRequest{error};
    }
    auto line = doc.FindMember("lineValue");
    // Any value a script line may carry, negative ones included.
    if (line == doc.MemberEnd() || !line->value.IsInt64() ||
        !story::isLineValue(line->value.GetInt64())) {
        return BadRequest{"\"lineValue\" must be an integer from -2147483648 to 2147483647"};
    }
    auto emoji = doc.FindMember("emoji");
    // The order of the tests matters: GetInt64 may be called only once IsInt64 holds. A string or
    // 2.5 stops there, and 5 fails the upper bound.
    if (emoji == doc.MemberEnd() || !emoji->value.IsInt64() || emoji->value.GetInt64() < 0 ||
        emoji->value.GetInt64() >= EMOJI_COUNT) {
        return BadRequest{"\"emoji\" must be an integer from 0 to 4"};
    }
    // Both casts keep the value because the ranges were checked at 64 bits. Narrowing first would
    // turn 4294967297 into 1 and let it pass.
    vote.lineValue = static_cast<std::int32_t>(line->value.GetInt64());
    vote.emoji = static_cast<int>(emoji->value.GetInt64());
    return vote;
}

std::variant<StoryQuery, BadRequest> parseStoryQuery(std::string_view body) {
    // One member here, so a vote body sent as a query is refused by the count.
    auto parsed = parseObject(body, 1);
    if (auto* bad = std::get_if<BadRequest>(&parsed)) {
        return *bad;
    }
    auto& doc = std::get<rapidjson::Document>(parsed);
    StoryQuery query;
    if (const char* error = readStory(doc, query.story)) {
        return BadRequest{error};
    }
    return query;
}

} // namespace reactions
