// Every key of the settings store, typed: one row each with its name, its type
// and the value read when it is absent. Readers and writers of the store go
// through these keys (setting::read, setting::write), so a key's spelling, type and
// default live in one place. Per-story keys are the story id followed by a
// suffix; a reaction's key also carries the line value.
#pragma once

#include "engine/platform/Settings.h"

#include <array>
#include <string>
#include <string_view>

namespace setting {

template <class T> struct Key {
    std::string_view name;
    T fallback;
};

// A key whose name is made at run time (a story's), with the same type rules.
template <class T> struct NamedKey {
    std::string name;
    T fallback;
};

// id + suffix.
template <class T> struct StoryKey {
    std::string_view suffix;
    T fallback;
    NamedKey<T> of(std::string_view storyId) const {
        return {std::string(storyId) + std::string(suffix), fallback};
    }
};

using Text = std::string_view;

// KEY(CONSTANT, type, "name", default)
#define VELMORA_SETTING_KEYS(KEY)                                                                  \
    KEY(SOUND, bool, "sound", true)                                                                \
    KEY(SESSION_COUNT, int, "sessionCount", 0)                                                     \
    KEY(TOTAL_TAPS, int, "totalTaps", 0)                                                           \
    KEY(NIGHT_MODE, bool, "night-mode", false)                                                     \
    KEY(LARGE_TEXT, bool, "large-text", false)                                                     \
    KEY(PLAY_TUTORIAL_SHOWN, bool, "play-tut-shown", false)                                        \
    KEY(TUTORIAL_STORY, Text, "tut_story", "")                                                     \
    KEY(FIRST_STORY_COMPLETED, bool, "first_story_completed", false)                               \
    KEY(SHARE_STORY_PERCENT, int, "shareStoryPer", 50)                                             \
    KEY(SHARE_STORY_TEXT, Text, "shareStoryText", "SHARE THIS STORY!")                             \
    KEY(LOBBY_TYPE, Text, "lobbyType", "EXPANDED")                                                 \
    KEY(FIRST_STORY, Text, "firstStory", "lantern_path")                                           \
    KEY(FIRST_LAUNCH, bool, "first_launch", true)                                                  \
    KEY(SHOW_TERMS, bool, "show_terms", false)                                                     \
    KEY(CONSENT_DIALOG_SHOWN, bool, "consent_dialog_shown", false)                                 \
    KEY(REACTION_SERVICE_URL, Text, "reactionServiceUrl", "http://127.0.0.1:8088")                 \
    KEY(STORY_PAGE_URL, Text, "storyPageUrl", "https://velmora.app")                               \
    KEY(LICENSE_URL, Text, "licenseUrl", "web/license")                                            \
    KEY(AD_CONSENT_URL, Text, "adConsentUrl", "web/ad_consent")                                    \
    KEY(SUPPORT_EMAIL, Text, "supportEmail", "support@velmora.app")                                \
    KEY(REDUCED_MOTION, bool, "reduced-motion", false)

// KEY(CONSTANT, type, "suffix", default): the key is the story id + suffix.
#define VELMORA_STORY_SETTING_KEYS(KEY)                                                            \
    KEY(PROGRESS, int, "_progress", 0)                                                             \
    KEY(COMPLETED, bool, "_completed", false)                                                      \
    KEY(SHARE_STATUS, int, "_share_status", 1)                                                     \
    KEY(SHARE_NODE_INDEX, int, "_share_node_index", 0)

#define VELMORA_SETTING_KEY(constant, type, name, fallback)                                        \
    inline constexpr Key<type> constant{name, fallback};
VELMORA_SETTING_KEYS(VELMORA_SETTING_KEY)
#undef VELMORA_SETTING_KEY

#define VELMORA_STORY_SETTING_KEY(constant, type, suffix, fallback)                                \
    inline constexpr StoryKey<type> constant{suffix, fallback};
VELMORA_STORY_SETTING_KEYS(VELMORA_STORY_SETTING_KEY)
#undef VELMORA_STORY_SETTING_KEY

// The emoji the reader gave a message: id + "_" + line value + "_emo", -1 for none.
inline constexpr int NO_REACTION = -1;
inline NamedKey<int> reaction(std::string_view storyId, int lineValue) {
    return {std::string(storyId) + "_" + std::to_string(lineValue) + "_emo", NO_REACTION};
}

// The table of every key, for the tests and for anyone asking what is stored:
// the name as written in the store ("ID" standing for the story id, "LINE" for
// a line value), its type and its default as text.
struct KeyRow {
    std::string_view name;
    std::string_view type;
    std::string_view fallback;
};

#define VELMORA_SETTING_ROW(constant, type, name, fallback) {name, #type, #fallback},
#define VELMORA_STORY_SETTING_ROW(constant, type, suffix, fallback) {"ID" suffix, #type, #fallback},
inline constexpr KeyRow KEYS[] = {
    VELMORA_SETTING_KEYS(VELMORA_SETTING_ROW)
        VELMORA_STORY_SETTING_KEYS(VELMORA_STORY_SETTING_ROW){"ID_LINE_emo", "int", "NO_REACTION"}};
#undef VELMORA_SETTING_ROW
#undef VELMORA_STORY_SETTING_ROW

// Reading gives the key's default when it is absent; a text comes back as a copy.
inline bool read(const engine::Settings& store, const Key<bool>& key) {
    return store.getBool(key.name, key.fallback);
}
inline int read(const engine::Settings& store, const Key<int>& key) {
    return store.getInt(key.name, key.fallback);
}
inline std::string read(const engine::Settings& store, const Key<Text>& key) {
    return store.getString(key.name, key.fallback);
}
inline bool read(const engine::Settings& store, const NamedKey<bool>& key) {
    return store.getBool(key.name, key.fallback);
}
inline int read(const engine::Settings& store, const NamedKey<int>& key) {
    return store.getInt(key.name, key.fallback);
}

inline void write(engine::Settings& store, const Key<bool>& key, bool value) {
    store.setBool(key.name, value);
}
inline void write(engine::Settings& store, const Key<int>& key, int value) {
    store.setInt(key.name, value);
}
inline void write(engine::Settings& store, const Key<Text>& key, std::string_view value) {
    store.setString(key.name, value);
}
inline void write(engine::Settings& store, const NamedKey<bool>& key, bool value) {
    store.setBool(key.name, value);
}
inline void write(engine::Settings& store, const NamedKey<int>& key, int value) {
    store.setInt(key.name, value);
}

} // namespace setting
