// The reaction service's request bodies: a body is either refused with a reason or
// gives a vote or query that is in range. VoteRequest bounds the nesting and
// refuses NUL bytes before RapidJSON sees the body.
#include "fuzz/FuzzInput.h"
#include "services/reactions/VoteRequest.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view body = fuzz::asText(data, size);
    auto vote = reactions::parseVote(body);
    if (auto* v = std::get_if<reactions::Vote>(&vote)) {
        if (!reactions::isValidStoryId(v->story) || v->emoji < 0 ||
            v->emoji >= reactions::EMOJI_COUNT) {
            std::abort();
        }
    }
    auto query = reactions::parseStoryQuery(body);
    if (auto* q = std::get_if<reactions::StoryQuery>(&query)) {
        if (!reactions::isValidStoryId(q->story)) {
            std::abort();
        }
    }
    return 0;
}
