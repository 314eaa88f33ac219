// Parses and checks the JSON bodies of "/increment", "/decrement" and "/current"
// before anything reaches the store; a rejected body carries the reason for the 400.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace reactions {

struct Vote {
    std::string story;
    std::int32_t lineValue = 0;
    int emoji = 0;
};

struct StoryQuery {
    std::string story;
};

struct BadRequest {
    std::string reason;
};

inline constexpr std::size_t MAX_STORY_LENGTH = 64;
inline constexpr int EMOJI_COUNT = 5;
// Deeper bodies are refused before RapidJSON sees them; the valid ones are one level.
inline constexpr int MAX_JSON_DEPTH = 4;

bool isValidStoryId(std::string_view story);

// {"story":"...","lineValue":N,"emoji":E}, exactly these three members.
std::variant<Vote, BadRequest> parseVote(std::string_view body);

// {"story":"..."}, exactly this member.
std::variant<StoryQuery, BadRequest> parseStoryQuery(std::string_view body);

} // namespace reactions
