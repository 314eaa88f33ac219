// Hostile story ids and deep links: climbing and encoded dots and slashes,
// absolute paths, backslashes, NUL, quotes, control characters, 10 KB ids, empty
// ids and look-alike Unicode. No path may be built from them, every request body
// and analytics text stays one JSON object with the usual keys, and whole-app runs
// change nothing in the data tree but "save/" and the settings file.
#include "HeadlessRun.h"

#include "engine/base/Json.h"
#include "services/reactions/VoteRequest.h"
#include "src/core/AnalyticsParams.h"
#include "src/core/JsonGuard.h"
#include "src/core/StoryId.h"
#include "src/reader/StoryScript.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Hostile cores, then wrapped in the ways a link or a list could carry them.
std::vector<std::string> hostileIds(const std::string& outsideVictim) {
    const std::vector<std::string> cores = {
        "..",
        "../",
        "../..",
        "../../settings",
        "..\\..\\settings",
        "/etc/passwd",
        outsideVictim,
        "../../outside/victim",
        "./lantern_path",
        "lantern_path/..",
        "save/../settings",
        "%2e%2e%2f",
        "%2E%2E%2F%2E%2E%2F",
        "%252e%252e%252f",
        "..%2f..%2f",
        "%2e%2e/",
        "..%5c",
        "%c0%ae%c0%ae/",
        "\xc0\xae\xc0\xae/",
        "%00",
        std::string("lantern_path\0.json", 17),
        std::string(1, '\0'),
        "\"",
        "'",
        "a\"b",
        "\\",
        "\\\"}",
        "\x01",
        "\n",
        "\r\n",
        "\t",
        "\x7f",
        "\x1b[31m",
        std::string(10 * 1024, 'a'),
        std::string(65, 'b'),
        "",
        " ",
        "lantern path",
        "l\xd0\xb0ntern_path" /* Cyrillic a */,
        "\xef\xbd\x8c\xef\xbd\x81\xef\xbd\x8e" /* fullwidth lan */,
        "lantern_path\xe2\x80\x8b" /* zero-width space */,
        "\xe2\x80\xa4\xe2\x80\xa4/" /* one-dot leaders */,
        "\xef\xbc\x8e\xef\xbc\x8e\xef\xbc\x8f" /* fullwidth ../ */,
        "..\xe2\x88\x95" /* division slash */,
        "\xef\xbf\xbd",
        "\xff\xfe",
        "~",
        "*",
        "?",
        "#",
        "&",
        "lantern_path?x=1",
        "lantern_path#x",
        "{\"story\":\"x\"}",
        "\\u0000",
        "${HOME}",
        "$(id)",
        "`id`",
        "con",
        "lantern_path.",
    };
    const std::vector<std::pair<std::string, std::string>> wraps = {
        {"", ""},
        {"lantern_path/", ""},
        {"", "/story.json"},
        {"x", ".plist"},
        {"lantern_path", ""},
        {"", "%00"},
        {"%2f", ""},
        {"/", "/"},
        {"..%2f", "%2f.."},
    };
    std::vector<std::string> ids;
    for (const auto& [before, after] : wraps) {
        for (const std::string& core : cores) {
            std::string id = before + core + after;
            if (!isSafeStoryId(id)) {
                ids.push_back(id);
            }
        }
    }
    return ids;
}

std::set<std::string> keysOf(const rapidjson::Value& object) {
    std::set<std::string> keys;
    for (const auto& member : object.GetObject()) {
        keys.insert(member.name.GetString());
    }
    return keys;
}

std::set<std::string> keysOfJson(std::string_view text) {
    rapidjson::Document doc;
    if (!parseJsonGuarded(doc, text) || !doc.IsObject()) {
        ADD_FAILURE() << "not one JSON object: " << text.substr(0, 200);
        return {};
    }
    return keysOf(doc);
}

TEST(HostileIds, NoPathIsBuiltAndEveryTextStaysJsonWithTheSameKeys) {
    std::vector<std::string> ids = hostileIds("/tmp/outside/victim");
    ASSERT_GE(ids.size(), 500u);
    for (const std::string& id : ids) {
        SCOPED_TRACE(engine::jsonQuote(id.substr(0, 80)));
        EXPECT_FALSE(StoryScript::scriptPath(id, "story.json"));
        EXPECT_FALSE(StoryScript::storyExists(id));
        EXPECT_EQ(keysOfJson(storyNameParams(id)), (std::set<std::string>{"storyName"}));
        EXPECT_EQ(keysOfJson(tagNameParams(id)), (std::set<std::string>{"tagName"}));
        EXPECT_EQ(keysOfJson(missionStartedParams(id, false)),
                  (std::set<std::string>{"missionID", "missionName", "isTutorial"}));
        // A body carrying the id is still one object, and the service refuses it.
        std::string body = "{\"story\":" + engine::jsonQuote(id) + "}";
        EXPECT_EQ(keysOfJson(body), (std::set<std::string>{"story"}));
        EXPECT_TRUE(
            std::holds_alternative<reactions::BadRequest>(reactions::parseStoryQuery(body)));
        std::string vote = "{\"story\":" + engine::jsonQuote(id) + ",\"lineValue\":1,\"emoji\":0}";
        EXPECT_TRUE(std::holds_alternative<reactions::BadRequest>(reactions::parseVote(vote)));
    }
}

// Every line of an effects log, by what it is, with the keys of its JSON texts:
// the request body of an http line, the parameter object of a host call.
std::map<std::string, std::set<std::string>> logShapes(const std::string& log) {
    std::map<std::string, std::set<std::string>> shapes;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        std::string line = log.substr(start, end - start);
        start = end == std::string::npos ? log.size() : end + 1;
        rapidjson::Document doc;
        if (!parseJsonGuarded(doc, line) || !doc.IsObject() || !doc.HasMember("kind")) {
            ADD_FAILURE() << "log line is not JSON: " << line.substr(0, 200);
            continue;
        }
        std::string kind = doc["kind"].GetString();
        if (kind == "http" && doc.HasMember("body") && doc["body"].IsString()) {
            std::string url = doc["url"].GetString();
            shapes["http " + url.substr(url.rfind('/'))] = keysOfJson(doc["body"].GetString());
        }
        if (kind == "host" && doc.HasMember("args") && doc["args"].IsArray()) {
            // Named by the call and its first argument (the event or decision point).
            std::string name = "host " + std::string(doc["call"].GetString());
            const auto& args = doc["args"].GetArray();
            if (!args.Empty() && args[0].IsString()) {
                name += std::string(" ") + args[0].GetString();
            }
            for (const auto& arg : args) {
                if (arg.IsString() && arg.GetStringLength() > 0 && arg.GetString()[0] == '{') {
                    shapes[name] = keysOfJson(arg.GetString());
                }
            }
        }
    }
    return shapes;
}

// What may change: the settings file, and files under "save/" whose names are
// made of story-id letters and dots (ID.plist, ID_downloaded_likes.json, ...).
bool mayChange(const std::string& name) {
    const std::string save = "data/save/";
    if (name == "data/settings.plist" || name == save) {
        return true;
    }
    if (name.rfind(save, 0) != 0 || name.size() == save.size()) {
        return false;
    }
    std::string file = name.substr(save.size());
    return file.find_first_not_of(
               "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.") ==
               std::string::npos &&
           file.front() != '.';
}

TEST(HostileIds, WholeAppRunsTouchNothingOutsideSaveAndSettings) {
    auto root = reliability::freshFolder("hostile");
    auto data = root / "data";
    reliability::writeFile(root / "outside" / "victim.plist", "victim");
    reliability::writeFile(root / "outside" / "victim" / "story.json", "[]");
    reliability::writeFile(data / "settings.plist.keep", "kept");
    auto logPath = root.string() + ".log";
    const std::string script = "wait 1\ntap 400 600\nwait 1\nsettle\nquit\n";

    auto normal =
        reliability::runHeadless(data, script, {"--story", "lantern_path", "--log", logPath});
    ASSERT_EQ(normal.exitCode, 0) << normal.output;
    auto usual = logShapes(reliability::readFile(logPath));

    std::vector<std::string> ids = hostileIds((root / "outside" / "victim").string());
    // Deep links: every id at once, as the host would hand them over one by one.
    std::string links = "wait 1\n";
    int runs = 0;
    for (const std::string& id : ids) {
        if (id.find('\0') == std::string::npos && id.find('\n') == std::string::npos &&
            id.find('\r') == std::string::npos) {
            links += "host deeplink vl://story/" + id + "\nwait 0.1\ntap 400 600\n";
        }
    }
    links += "settle\nquit\n";
    std::vector<std::pair<std::vector<std::string>, std::string>> launches = {{{}, links}};
    // Story launches: one process for each id of the first wrapping (the rest only
    // add prefixes that the same checks refuse); a command line cannot carry NUL.
    for (const std::string& id : ids) {
        if (launches.size() > 70) {
            break;
        }
        // An empty --story is a bad option (exit 2); the empty id is checked above.
        if (!id.empty() && id.find('\0') == std::string::npos) {
            launches.push_back({{"--story", id}, script});
        }
    }
    for (const auto& [arguments, commands] : launches) {
        reliability::Tree before = reliability::snapshot(root);
        std::vector<std::string> args = arguments;
        args.insert(args.end(), {"--log", logPath});
        std::filesystem::remove(logPath);
        auto result = reliability::runHeadless(data, commands, args);
        ++runs;
        std::string what =
            arguments.empty() ? "deep links" : engine::jsonQuote(arguments[1].substr(0, 80));
        ASSERT_EQ(result.exitCode, 0) << what << "\n" << result.output.substr(0, 2000);
        reliability::Tree after = reliability::snapshot(root);
        for (const auto& [name, bytes] : after) {
            auto old = before.find(name);
            if (old == before.end() || old->second != bytes) {
                EXPECT_TRUE(mayChange(name)) << what << " created or changed " << name;
            }
        }
        for (const auto& [name, bytes] : before) {
            if (!after.count(name)) {
                EXPECT_TRUE(mayChange(name)) << what << " removed " << name;
            }
        }
        for (const auto& [shape, keys] : logShapes(reliability::readFile(logPath))) {
            if (usual.count(shape)) {
                EXPECT_EQ(keys, usual[shape]) << what << ": " << shape;
            }
        }
    }
    std::printf("hostile ids %zu, whole-app runs %d\n", ids.size(), runs);
    std::filesystem::remove(logPath);
    std::filesystem::remove_all(root);
}

} // namespace
