// What a screen reader is given, through the headless driver: every screen and
// dialog names its controls (and a dialog hides what lies under it), a story is
// read to its end and both answers taken by the keys alone, each message and
// the answer prompt are announced, and reduced motion swaps scenes at once.
#include "tests/e2e/E2eSupport.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::filesystem::path KEYS_CONTENT =
    std::filesystem::path(VELMORA_FIXTURES_DIR) / "a11y" / "content";
const std::filesystem::path BRIEF_CONTENT =
    std::filesystem::path(VELMORA_FIXTURES_DIR) / "catalogue" / "content";

std::string str(const JsonNode& node, const char* key) {
    return node.HasMember(key) ? node[key].GetString() : "";
}

struct Named {
    std::string role;
    std::string label;
    std::string state;
    bool focused = false;
};

// The tree's nodes in reading order, and every control the dump shows outside
// it: a picture widget or button with no role of its own nor an ancestor's.
void collect(const JsonNode& node, bool covered, std::vector<Named>& named,
             std::vector<std::string>& unnamed) {
    if (!node["visible"].GetBool()) {
        return;
    }
    bool hasRole = node.HasMember("role");
    if (hasRole) {
        named.push_back(
            {str(node, "role"), str(node, "label"), str(node, "state"), node.HasMember("focused")});
    }
    std::string cls = str(node, "class");
    if (!hasRole && !covered && (cls == "ImageView" || cls == "Button") &&
        node["opacity"].GetInt() > 0) {
        unnamed.push_back(cls + " " + str(node, "image"));
    }
    bool coversChildren = hasRole && str(node, "role") != "dialog";
    for (const JsonNode& child : node["children"].GetArray()) {
        collect(child, covered || coversChildren, named, unnamed);
    }
}

bool hasModalDialog(const std::vector<Named>& named) {
    return std::any_of(named.begin(), named.end(),
                       [](const Named& n) { return n.role == "dialog"; });
}

std::vector<Named> treeOf(const rapidjson::Document& dump, std::vector<std::string>* unnamed) {
    std::vector<Named> named;
    std::vector<std::string> missing;
    collect(dump["root"], false, named, missing);
    if (unnamed) {
        *unnamed = missing;
    }
    return named;
}

// "role:label" or "role:label=state".
std::string spoken(const Named& n) {
    return n.role + ":" + n.label + (n.state.empty() ? "" : "=" + n.state);
}

std::set<std::string> spokenSet(const std::vector<Named>& named) {
    std::set<std::string> out;
    for (const Named& n : named) {
        out.insert(spoken(n));
    }
    return out;
}

} // namespace

class AccessibilityE2eTest : public E2eTest {
protected:
    std::vector<std::string> argsWith(const std::filesystem::path& content) const {
        return {
            "--headless", "--content",      content.string(), "--content",      VELMORA_CONTENT_DIR,
            "--data",     dataDir.string(), "--log",          logPath.string(), "--script",
            "-"};
    }
    static rapidjson::Document dump(VelmoraProcess& app) {
        app.send("dump");
        std::optional<std::string> line = app.readLine();
        EXPECT_TRUE(line) << app.errorText();
        return parseJson(line.value_or("{}"));
    }
    static std::string scene(const rapidjson::Document& d) { return sceneOf(d); }
    // Tab until the focus ring is on the button called `label`.
    static bool tabTo(VelmoraProcess& app, const std::string& label) {
        for (int i = 0; i < 20; ++i) {
            app.send("key tab");
            for (const Named& n : treeOf(dump(app), nullptr)) {
                if (n.focused) {
                    if (n.label == label) {
                        return true;
                    }
                    break;
                }
            }
        }
        return false;
    }
    std::vector<std::string> announcements() const {
        std::vector<std::string> said;
        for (const auto& entry : logEntries()) {
            if (str(entry, "kind") == "a11y") {
                said.push_back(str(entry, "announce"));
            }
        }
        return said;
    }
};

TEST_F(AccessibilityE2eTest, EveryScreenAndDialogNamesItsControls) {
    const std::string toMenu = "wait 5\nkey tab\nkey enter\nwait 1\n";
    struct Case {
        const char* name;
        std::vector<std::string> extraArgs;
        std::string script;
        const char* scene;
        std::vector<std::string> present;
        std::vector<std::string> absent; // hidden, e.g. under a dialog
    };
    const std::vector<Case> cases = {
        {"reader",
         {},
         "set bool play-tut-shown true\nwait 5\ntap 400 1000\nwait 1\n",
         "ChatScene",
         {"button:Menu", "button:Large text=off", "button:Play=off", "button:Night mode=off",
          "heading:Friday, 11:48 PM"},
         {}},
        {"side menu over the reader",
         {},
         toMenu,
         "ChatScene",
         {"dialog:Menu", "button:Close", "button:More apps", "button:Sound=on",
          "button:Rate the app", "button:Help", "button:Invite friends", "button:Share"},
         {"button:Play=off", "button:Menu", "button:Data Settings"}},
        {"help dialog",
         {},
         toMenu + "key tab\nkey tab\nkey tab\nkey tab\nkey tab\nkey enter\nwait 2\n",
         "ChatScene",
         {"dialog:Help", "button:Close", "button:Contact support", "button:Got it"},
         {"button:Play=off", "dialog:Menu"}},
        {"data settings dialog",
         {},
         "set bool consent_dialog_shown true\n" + toMenu + "key shift+tab\nkey enter\nwait 2\n",
         "ChatScene",
         {"dialog:Data Settings", "button:Close", "button:My data", "button:Change consent"},
         {"button:Play=off", "dialog:Menu"}},
        {"catalogue",
         {},
         "set bool first_story_completed true\nset int lantern_path_progress 40\nwait 5\n",
         "StoryCatalogScene",
         {"button:Tags", "button:Menu", "button:The Lantern Path, by Ines Calloway, Horror=40%",
          "button:Orbit Nine, by Adaeze Okafor, Sci-Fi"},
         {}},
        {"tag picker",
         {},
         "set bool first_story_completed true\nwait 5\nkey tab\nkey enter\nwait 1\n",
         "StoryCatalogScene",
         {"dialog:Tags", "button:Horror", "button:Romance"},
         {"button:Menu", "button:Orbit Nine, by Adaeze Okafor, Sci-Fi"}},
        {"terms screen",
         {"--consent"},
         "wait 5\n",
         "PrivacyScene",
         {"heading:Terms & Conditions", "button:Decline", "button:Accept"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dataDir);
        std::vector<std::string> args = baseArgs();
        args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
        RunResult result = runVelmora(args, c.script + "dump\n", (dir / "script.txt").string());
        ASSERT_EQ(result.exitCode, 0) << result.errorText;
        ASSERT_EQ(result.lines.size(), 1u);
        rapidjson::Document shown = parseJson(result.lines[0]);
        EXPECT_EQ(scene(shown), c.scene);
        std::vector<std::string> unnamed;
        std::vector<Named> named = treeOf(shown, &unnamed);
        std::set<std::string> said = spokenSet(named);
        for (const std::string& expected : c.present) {
            EXPECT_TRUE(said.count(expected)) << expected;
        }
        for (const std::string& hidden : c.absent) {
            EXPECT_FALSE(said.count(hidden)) << hidden;
        }
        for (const Named& n : named) {
            if (n.role != "progress") {
                EXPECT_FALSE(n.label.empty()) << "a " << n.role << " without a name";
            }
        }
        // Under a dialog the rest is hidden, so only a screen without one is
        // searched for controls left out of the tree.
        if (!hasModalDialog(named)) {
            EXPECT_TRUE(unnamed.empty()) << unnamed.front();
        }
    }
}

TEST_F(AccessibilityE2eTest, EndScreenNamesItsControls) {
    VelmoraProcess app(argsWith(BRIEF_CONTENT));
    app.send("set string firstStory brief_one");
    app.send("set bool play-tut-shown true");
    rapidjson::Document shown;
    for (int i = 0; i < 15 && scene(shown) != "EndScene"; ++i) {
        app.send("key space");
        app.send("wait 1");
        shown = dump(app);
    }
    ASSERT_EQ(scene(shown), "EndScene");
    std::vector<std::string> unnamed;
    std::set<std::string> said = spokenSet(treeOf(shown, &unnamed));
    for (const char* expected : {"heading:The End", "button:Close", "button:Return to the stories",
                                 "button:Next story", "button:Start over", "button:Share by email",
                                 "button:Share by text message", "button:Share on Facebook"}) {
        EXPECT_TRUE(said.count(expected)) << expected;
    }
    EXPECT_TRUE(unnamed.empty());
    EXPECT_EQ(app.finish(), 0);
}

TEST_F(AccessibilityE2eTest, AStoryReadToItsEndAndBothAnswersTakenByKeysAlone) {
    VelmoraProcess app(argsWith(KEYS_CONTENT));
    app.send("set string firstStory keys_story");
    app.send("set bool play-tut-shown true");
    app.send("wait 5");
    auto readUntil = [&](const std::string& wanted) {
        for (int i = 0; i < 20; ++i) {
            app.send("key space");
            app.send("wait 1");
            rapidjson::Document shown = dump(app);
            if (scene(shown) == wanted) {
                return true;
            }
            for (const Named& n : treeOf(shown, nullptr)) {
                if (spoken(n) == wanted) {
                    return true;
                }
            }
        }
        return false;
    };

    ASSERT_TRUE(readUntil("button:Go left"));
    app.send("wait 1.5"); // the answers take taps once fully shown
    ASSERT_TRUE(tabTo(app, "Go left"));
    app.send("key enter");
    ASSERT_TRUE(readUntil("EndScene"));
    app.send("wait 1");
    ASSERT_TRUE(tabTo(app, "Start over"));
    app.send("key enter");
    app.send("wait 2");
    ASSERT_EQ(scene(dump(app)), "ChatScene");

    ASSERT_TRUE(readUntil("button:Go right"));
    app.send("wait 1.5");
    ASSERT_TRUE(tabTo(app, "Go right"));
    app.send("key space");
    ASSERT_TRUE(readUntil("EndScene"));
    EXPECT_EQ(app.finish(), 0);

    const std::vector<std::string> once = {"Monday, 9:00", "Mara: hello wave",
                                           "Jonah: a lantern on a dark path", "Jonah: picture",
                                           "Choose: Go left, or Go right"};
    std::vector<std::string> expected = once;
    expected.push_back("Mara: left it is");
    expected.insert(expected.end(), once.begin(), once.end());
    expected.push_back("Jonah: right it is");
    EXPECT_EQ(announcements(), expected);
}

TEST_F(AccessibilityE2eTest, ArrowAndPageKeysScrollTheChat) {
    VelmoraProcess app(argsWith(KEYS_CONTENT));
    app.send("set string firstStory keys_story");
    app.send("set bool play-tut-shown true");
    app.send("wait 5");
    for (int i = 0; i < 5; ++i) {
        app.send("key space");
        app.send("wait 1.5");
    }
    auto headingY = [&]() {
        rapidjson::Document shown = dump(app);
        const JsonNode* heading =
            findNode(shown["root"], [](const JsonNode& n) { return str(n, "role") == "heading"; });
        return heading ? (*heading)["y"].GetDouble() : -1.0;
    };
    double bottom = headingY();
    app.send("key home");
    double top = headingY();
    EXPECT_LT(top, bottom); // the content moved down: its top is shown
    app.send("key end");
    EXPECT_DOUBLE_EQ(headingY(), bottom);
    app.send("key up");
    EXPECT_DOUBLE_EQ(headingY(), bottom - 40);
    app.send("key pageup");
    EXPECT_LT(headingY(), bottom - 40);
    EXPECT_EQ(app.finish(), 0);
}

TEST_F(AccessibilityE2eTest, ReducedMotionSwapsScenesAtOnce) {
    std::vector<std::string> args = argsWith(BRIEF_CONTENT);
    args.back() = (dir / "script.txt").string();
    std::string script = "set string firstStory brief_one\nset bool play-tut-shown true\nwait 5\n";
    for (int i = 0; i < 6; ++i) {
        script += "key space\nwait 1\n";
    }
    script += "wait 4\n";
    args.push_back("--reduced-motion");
    RunResult result = runVelmora(args, script, (dir / "script.txt").string());
    ASSERT_EQ(result.exitCode, 0) << result.errorText;
    bool sawEnd = false;
    for (const auto& entry : logEntries()) {
        if (str(entry, "kind") == "scene" && str(entry, "scene") == "EndScene") {
            sawEnd = true;
            EXPECT_EQ(str(entry, "transition"), "none");
        }
    }
    EXPECT_TRUE(sawEnd);
}

TEST_F(AccessibilityE2eTest, CatalogueCardsAndTagsAreReachedByKeys) {
    std::vector<std::string> args = baseArgs();
    args.push_back("--script");
    args.push_back("-");
    {
        // The tag picker by keys: Tags, then the tag "Horror".
        VelmoraProcess app(args);
        app.send("set bool first_story_completed true");
        app.send("wait 5");
        app.send("key enter"); // no focus on this screen yet: nothing is pressed
        EXPECT_EQ(scene(dump(app)), "StoryCatalogScene");
        ASSERT_TRUE(tabTo(app, "Tags"));
        app.send("key enter");
        app.send("wait 1");
        ASSERT_TRUE(tabTo(app, "Horror"));
        app.send("key enter");
        app.send("wait 1");
        std::vector<std::string> cards;
        for (const Named& n : treeOf(dump(app), nullptr)) {
            if (n.role == "button" && n.label.find(", by ") != std::string::npos) {
                cards.push_back(n.label);
            }
        }
        EXPECT_EQ(cards, std::vector<std::string>{"The Lantern Path, by Ines Calloway, Horror"});
        EXPECT_EQ(app.finish(), 0);
    }
    {
        // A card below the view is scrolled into it and opened.
        VelmoraProcess app(args);
        app.send("wait 5");
        ASSERT_TRUE(tabTo(app, "Summit Signal, by Kit Anand, Adventure"));
        app.send("key enter");
        app.send("wait 1");
        EXPECT_EQ(scene(dump(app)), "ChatScene");
        EXPECT_EQ(app.finish(), 0);
    }
    bool opened = false;
    for (const auto& entry : logEntries()) {
        if (str(entry, "kind") == "http" && entry.HasMember("body")) {
            opened = opened || str(entry, "body").find("summit_signal") != std::string::npos;
        }
    }
    EXPECT_TRUE(opened);
}

TEST_F(AccessibilityE2eTest, KeysUnderAnOpenDialogLeaveTheChatAlone) {
    RunResult result = run("set bool play-tut-shown true\nwait 5\nkey tab\nkey enter\nwait 1\n"
                           "key space\nwait 1\nkey enter\nwait 1\nkey down\nwait 1\ndump\n");
    ASSERT_EQ(result.exitCode, 0) << result.errorText;
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_TRUE(spokenSet(treeOf(parseJson(result.lines[0]), nullptr)).count("dialog:Menu"));
    EXPECT_TRUE(announcements().empty());
}

TEST_F(AccessibilityE2eTest, RightOpensTheNewestMessagesReactionsForTheKeys) {
    VelmoraProcess app(argsWith(KEYS_CONTENT));
    app.send("set string firstStory keys_story");
    app.send("set bool play-tut-shown true");
    app.send("wait 5");
    app.send("key space");
    app.send("wait 2");
    app.send("key space"); // Mara: hello {wave}
    app.send("wait 1");
    app.send("key right");
    std::set<std::string> said = spokenSet(treeOf(dump(app), nullptr));
    for (const char* emoji :
         {"button:Heart", "button:Laugh", "button:Shocked", "button:Cry", "button:Angry"}) {
        EXPECT_TRUE(said.count(emoji)) << emoji;
    }
    ASSERT_TRUE(tabTo(app, "Laugh"));
    app.send("key enter");
    app.send("wait 1");
    said = spokenSet(treeOf(dump(app), nullptr));
    EXPECT_TRUE(said.count("message:Mara: hello wave (Laugh)"));
    EXPECT_FALSE(said.count("button:Laugh")); // the picker closed
    EXPECT_EQ(app.finish(), 0);
}
