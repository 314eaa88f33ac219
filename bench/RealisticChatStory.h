// A long story as an author writes one, for the reader and whole-app benchmarks
// beside the repeated one of LongChatStory.h: distinct sentences of 10 to 40
// words drawn from a vocabulary of a few hundred (words repeat as in prose,
// sentences never), emoji marks in about 15 % of the messages, a round picture
// in about 1 % (six packaged pictures), an announcement in about 1 %, four
// speakers. The same seed gives the same story on every machine.
#pragma once

#include "bench/LongChatStory.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unordered_set>

namespace realistic_story {

// About 360 words of everyday chat, short ones more often (they come first and the
// draw below leans towards the front of the list).
constexpr const char* WORDS[] = {
    "the",       "a",          "to",       "and",        "I",         "you",       "it",
    "of",        "in",         "is",       "that",       "we",        "was",       "for",
    "on",        "but",        "not",      "me",         "with",      "so",        "just",
    "at",        "he",         "she",      "they",       "this",      "my",        "be",
    "are",       "have",       "do",       "if",         "all",       "there",     "what",
    "out",       "up",         "can",      "no",         "yes",       "like",      "know",
    "get",       "go",         "one",      "now",        "then",      "here",      "about",
    "think",     "when",       "your",     "how",        "from",      "back",      "right",
    "see",       "would",      "could",    "really",     "okay",      "still",     "again",
    "time",      "night",      "door",     "road",       "light",     "house",     "phone",
    "car",       "bus",        "woods",    "lantern",    "path",      "gate",      "river",
    "bridge",    "window",     "street",   "corner",     "shop",      "bakery",    "bread",
    "coffee",    "tea",        "cake",     "dinner",     "breakfast", "kitchen",   "table",
    "chair",     "bed",        "room",     "stairs",     "roof",      "garden",    "field",
    "hill",      "mountain",   "summit",   "tent",       "camp",      "fire",      "smoke",
    "rain",      "snow",       "wind",     "storm",      "cloud",     "sky",       "moon",
    "star",      "sun",        "morning",  "evening",    "midnight",  "hour",      "minute",
    "second",    "week",       "year",     "today",      "tomorrow",  "yesterday", "always",
    "never",     "maybe",      "probably", "almost",     "only",      "even",      "very",
    "too",       "much",       "many",     "some",       "every",     "other",     "another",
    "first",     "last",       "next",     "long",       "short",     "old",       "new",
    "big",       "small",      "dark",     "bright",     "cold",      "warm",      "quiet",
    "loud",      "strange",    "weird",    "funny",      "scary",     "safe",      "lost",
    "late",      "early",      "close",    "far",        "near",      "inside",    "outside",
    "behind",    "under",      "over",     "through",    "across",    "along",     "around",
    "without",   "because",    "while",    "before",     "after",     "until",     "since",
    "someone",   "something",  "nothing",  "everything", "anyone",    "nobody",    "friend",
    "brother",   "sister",     "mother",   "father",     "uncle",     "neighbour", "teacher",
    "driver",    "captain",    "baker",    "stranger",   "dog",       "cat",       "bird",
    "dragon",    "ghost",      "voice",    "sound",      "noise",     "music",     "song",
    "story",     "message",    "letter",   "picture",    "photo",     "map",       "key",
    "lock",      "box",        "bag",      "ticket",     "train",     "station",   "boat",
    "harbour",   "lighthouse", "ship",     "island",     "beach",     "ocean",     "wave",
    "stone",     "tree",       "leaf",     "flower",     "grass",     "walk",      "run",
    "wait",      "stop",       "turn",     "open",       "close",     "call",      "text",
    "tell",      "say",        "ask",      "answer",     "hear",      "listen",    "look",
    "watch",     "find",       "keep",     "leave",      "stay",      "come",      "bring",
    "take",      "give",       "make",     "want",       "need",      "try",       "feel",
    "remember",  "forget",     "believe",  "promise",    "follow",    "hide",      "climb",
    "jump",      "fall",       "break",    "fix",        "carry",     "drop",      "hold",
    "push",      "pull",       "sleep",    "wake",       "dream",     "laugh",     "cry",
    "scream",    "whisper",    "shout",    "sing",       "dance",     "eat",       "drink",
    "cook",      "bake",       "burn",     "glow",       "shine",     "flicker",   "blink",
    "signal",    "battery",    "charger",  "screen",     "camera",    "radio",     "engine",
    "orbit",     "planet",     "earth",    "rocket",     "hatch",     "stage",     "show",
    "ticket",    "crowd",      "seat",     "curtain",    "city",      "cafe",      "number",
    "wrong",     "sorry",      "thanks",   "please",     "hello",     "bye",       "honestly",
    "seriously", "literally",  "totally",  "exactly",    "suddenly",  "finally",   "quickly",
    "slowly",    "carefully",  "happy",    "sad",        "tired",     "hungry",    "ready",
    "sure",      "fine",       "good",     "bad",        "great",     "terrible",  "perfect",
    "careful",   "brave",      "afraid",   "alone",      "together",  "home",      "away",
    "down",      "off",        "into",     "onto",       "our",       "their",     "his",
    "her",       "them",       "us",       "him",        "who",       "why",       "where",
};

constexpr const char* EMOJI[] = {
    "heart",    "cry",   "smile",  "sparkles", "laugh",  "shocked", "scream",
    "pray",     "party", "fire",   "fear",     "eyes",   "coffee",  "blush",
    "thumbsup", "sob",   "rocket", "clap",     "candle", "eyeroll",
};

// Packaged pictures the story shows, copied into its folder.
constexpr const char* PICTURES[] = {
    "lantern_path/woods.png", "lantern_path/lantern.png", "lantern_path/gate.png",
    "glass_harbor/boat.png",  "dragon_chat/castle.png",   "orbit_nine/earth.png",
};

constexpr const char* SPEAKERS[] = {"Mara", "Jonah", "Ines", "Theo"};

// A small deterministic generator (SplitMix64).
class Draw {
public:
    explicit Draw(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [0, n).
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }

private:
    uint64_t state_;
};

inline std::string sentence(Draw& draw) {
    const int words = 10 + draw.below(31);
    std::string text;
    for (int w = 0; w < words; ++w) {
        // The smaller of two draws: common words come up as often as in prose.
        const int index = std::min(draw.below(static_cast<int>(std::size(WORDS))),
                                   draw.below(static_cast<int>(std::size(WORDS))));
        std::string word = WORDS[static_cast<std::size_t>(index)];
        if (w == 0 && word[0] >= 'a' && word[0] <= 'z') {
            word[0] = static_cast<char>(word[0] - 'a' + 'A');
        }
        text += (w ? " " : "") + word;
        if (w + 1 < words && draw.below(9) == 0) {
            text += ",";
        }
    }
    static constexpr const char* ENDS[] = {".", "?", "!", "...", ""};
    text += ENDS[draw.below(5)];
    return text;
}

} // namespace realistic_story

// Writes `messages` nodes as "stories/bench_story/story.json" under `content`,
// with the pictures it names beside it; LongChatStory.h's writeLongChatSave
// records a reader's place in it.
inline void writeRealisticChatStory(const std::filesystem::path& content, int messages) {
    using namespace realistic_story;
    const std::filesystem::path folder = content / "stories" / LONG_CHAT_STORY;
    std::filesystem::create_directories(folder);
    for (const char* picture : PICTURES) {
        std::filesystem::copy_file(std::filesystem::path(VELMORA_CONTENT_DIR) / "stories" / picture,
                                   folder / std::filesystem::path(picture).filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    Draw draw(25);
    std::unordered_set<std::string> used;
    std::ostringstream out;
    out << "[";
    int line = 0;
    for (int i = 0; i < messages; ++i) {
        out << (i ? ",\n" : "");
        const int speaker = draw.below(static_cast<int>(std::size(SPEAKERS)));
        const int kind = draw.below(100);
        if (kind == 0) {
            out << R"({"type":"announcement","message":"Day )" << i / 50 + 1 << R"(, )"
                << 8 + draw.below(12) << ":" << 10 + draw.below(50) << R"("})";
            continue;
        }
        if (kind == 1) {
            const char* picture = PICTURES[static_cast<std::size_t>(
                draw.below(static_cast<int>(std::size(PICTURES))))];
            out << R"({"type":"image","id":)" << speaker + 1 << R"(,"name":")"
                << SPEAKERS[static_cast<std::size_t>(speaker)] << R"(","message":")"
                << std::filesystem::path(picture).filename().string() << R"("})";
            continue;
        }
        std::string text;
        do {
            text = sentence(draw);
        } while (!used.insert(text).second);
        if (draw.below(100) < 15) {
            text +=
                std::string(" {") +
                EMOJI[static_cast<std::size_t>(draw.below(static_cast<int>(std::size(EMOJI))))] +
                "}";
        }
        out << R"({"type":"text","id":)" << speaker + 1 << R"(,"name":")"
            << SPEAKERS[static_cast<std::size_t>(speaker)] << R"(","message":")" << text
            << R"(","lineValue":")" << ++line << R"("})";
    }
    out << "]";
    std::ofstream(folder / "story.json") << out.str();
}
