// The table of settings keys: every key the system stores is a row of it, once,
// and reading an absent key gives the row's default.
#include "CoreTestSupport.h"

#include "src/core/DeploymentSettings.h"
#include "src/core/SettingKeys.h"

#include <cstdlib>
#include <set>
#include <string>

TEST(SettingKeys, EveryStoredKeyIsOneRowOfTheTable) {
    // The keys the system's documents name, "ID" for a story id, "LINE" for a line value.
    const char* const named[] = {
        "sound",
        "sessionCount",
        "totalTaps",
        "night-mode",
        "large-text",
        "play-tut-shown",
        "tut_story",
        "ID_progress",
        "ID_completed",
        "first_story_completed",
        "ID_share_status",
        "ID_share_node_index",
        "shareStoryPer",
        "shareStoryText",
        "ID_LINE_emo",
        "lobbyType",
        "firstStory",
        "first_launch",
        "show_terms",
        "consent_dialog_shown",
        "reactionServiceUrl",
        "storyPageUrl",
        "licenseUrl",
        "adConsentUrl",
        "supportEmail",
        "reduced-motion",
    };
    std::set<std::string> rows;
    for (const setting::KeyRow& row : setting::KEYS) {
        EXPECT_TRUE(rows.insert(std::string(row.name)).second) << "twice: " << row.name;
        EXPECT_TRUE(row.type == "bool" || row.type == "int" || row.type == "Text") << row.name;
    }
    for (const char* key : named) {
        EXPECT_TRUE(rows.count(key)) << "not in the table: " << key;
    }
}

class SettingKeysStoreTest : public CoreTest {};

TEST_F(SettingKeysStoreTest, AbsentKeysReadTheirDefaultAndStoryKeysCarryTheId) {
    engine::Settings& store = engine::Settings::instance();
    EXPECT_TRUE(setting::read(store, setting::SOUND));
    EXPECT_TRUE(setting::read(store, setting::FIRST_LAUNCH));
    EXPECT_EQ(setting::read(store, setting::SHARE_STORY_PERCENT), 50);
    EXPECT_EQ(setting::read(store, setting::FIRST_STORY), "lantern_path");
    EXPECT_EQ(setting::read(store, setting::SHARE_STATUS.of("tiny")), 1);
    EXPECT_EQ(setting::read(store, setting::reaction("tiny", 12)), setting::NO_REACTION);

    setting::write(store, setting::NIGHT_MODE, true);
    setting::write(store, setting::LOBBY_TYPE, "LIST");
    setting::write(store, setting::PROGRESS.of("tiny"), 40);
    setting::write(store, setting::reaction("tiny", 12), 3);
    // The names the store keeps, as other versions of the app read them.
    EXPECT_TRUE(store.getBool("night-mode", false));
    EXPECT_EQ(store.getString("lobbyType", ""), "LIST");
    EXPECT_EQ(store.getInt("tiny_progress", 0), 40);
    EXPECT_EQ(store.getInt("tiny_12_emo", -1), 3);
    EXPECT_EQ(setting::read(store, setting::PROGRESS.of("other")), 0);
}

// The reaction service's address: a stored one, else the environment's (how a
// test run keeps the app off the machine's default port), else the default.
TEST_F(SettingKeysStoreTest, TheReactionServiceIsTheStoredOneThenTheEnvironmentsThenTheDefault) {
    const char* variable = DeploymentSettings::REACTION_SERVICE_URL_VARIABLE;
    const char* before = std::getenv(variable);
    const std::string kept = before ? before : "";
    struct Case {
        const char* stored; // nullptr: absent
        const char* given;  // nullptr: unset
        const char* expected;
    } cases[] = {
        {nullptr, nullptr, "http://127.0.0.1:8088"},
        {nullptr, "", "http://127.0.0.1:8088"},
        {"", "http://127.0.0.1:1", "http://127.0.0.1:1"},
        {nullptr, "http://127.0.0.1:1", "http://127.0.0.1:1"},
        {"http://[::1]:9000", "http://127.0.0.1:1", "http://[::1]:9000"},
    };
    engine::Settings& store = engine::Settings::instance();
    for (const Case& c : cases) {
        store.remove("reactionServiceUrl");
        if (c.stored) {
            setting::write(store, setting::REACTION_SERVICE_URL, c.stored);
        }
        if (c.given) {
            ::setenv(variable, c.given, 1);
        } else {
            ::unsetenv(variable);
        }
        EXPECT_EQ(DeploymentSettings::reactionServiceUrl(), c.expected)
            << (c.stored ? c.stored : "(absent)") << " / " << (c.given ? c.given : "(unset)");
    }
    if (before) {
        ::setenv(variable, kept.c_str(), 1);
    } else {
        ::unsetenv(variable);
    }
}
