// Fixture of the reader's reaction and share tests: small stories written into
// a temporary content folder, helpers for long presses and the picker, and the
// HTTP requests the reader handed to the client, read from the effects log.
#pragma once

#include "ReaderTestSupport.h"

#include "engine/platform/HttpClient.h"
#include "engine/platform/PropertyList.h"
#include "engine/ui/ImageView.h"
#include "src/widgets/VelLabel.h"

#include <rapidjson/document.h>

#include <fstream>
#include <utility>

class ReactionReaderTest : public ReaderTest {
protected:
    struct Request {
        std::string path;
        std::string body;
        std::string contentType;
    };

    void SetUp() override {
        ReaderTest::SetUp();
        contentDir = dataDir.string() + "-content";
        std::filesystem::create_directories(contentDir);
        // Replaces the list the base fixture set, so its two folders are named again beside the
        // temporary one.
        engine::FileSystem::instance().setSearchPaths(
            {contentDir, VELMORA_TEST_FIXTURES "/reader", VELMORA_CONTENT_DIR});
        engine::HttpClient::instance().setTimeouts(5, 10);
    }
    void TearDown() override {
        // Open requests finish while the reader still exists; the base TearDown lets go of it.
        network();
        ReaderTest::TearDown();
        std::filesystem::remove_all(contentDir);
    }

    // stories/ID/story.json of the given nodes.
    void writeStory(const std::string& id, const std::string& nodesJson) {
        std::filesystem::create_directories(contentDir + "/stories/" + id);
        // The temporary stream closes at the end of this statement, so the story is complete on
        // disk before a test opens it.
        std::ofstream(contentDir + "/stories/" + id + "/story.json") << nodesJson;
    }
    static std::string textNode(int character, int lineValue, const std::string& message,
                                const std::string& type = "text") {
        // The message goes in unescaped, so it must already be valid inside a JSON string.
        // textNode(2, 11, "Hi Sam") gives id 2 as a number but lineValue "11" as a string.
        return R"({"type":")" + type + R"(","message":")" + message + R"(","id":)" +
               std::to_string(character) + R"(,"name":"N","lineValue":")" +
               std::to_string(lineValue) + "\"}";
    }

    // Lets requests answer and their completions (and the file writes those
    // start) run.
    void network() {
        // The second round waits for work that completions in the first round started.
        for (int i = 0; i < 2; ++i) {
            engine::HttpClient::instance().waitUntilIdle(10);
            settle();
        }
    }

    void longPress(const engine::Node& node) {
        engine::Vec2 at = centreOf(node);
        events().dispatchTouchBegan(at);
        advance(0.9);
        events().dispatchTouchEnded(at);
        frame();
    }
    engine::Node* widget(std::size_t index) const {
        return reader->getChatWidgets().at(index).get();
    }
    engine::Node* emojiButton(int emoji) const {
        return reader->inspect().emojiPicker ? reader->inspect().emojiPicker->childByTag(emoji)
                                             : nullptr;
    }
    // The five counts as the picker's badges show them.
    std::vector<std::string> shownCounts() const {
        std::vector<std::string> counts;
        for (const auto& child : reader->inspect().emojiPicker->children()) {
            if (!dynamic_cast<engine::ImageView*>(child.get()) && !child->children().empty()) {
                if (auto* label = dynamic_cast<VelLabel*>(child->children().front().get())) {
                    counts.push_back(label->string());
                }
            }
        }
        return counts;
    }
    // Long press on the view, then a tap on emoji button e.
    void react(std::size_t widgetIndex, int emoji) {
        longPress(*widget(widgetIndex));
        ASSERT_TRUE(emojiButton(emoji)) << "no picker";
        tapAt(centreOf(*emojiButton(emoji)));
    }

    std::vector<Request> requests() const {
        std::vector<Request> found;
        // The log is read afresh on each call and earlier requests stay in the result, so tests
        // compare counts before and after a step.
        for (const std::string& line : effects("\"method\":\"POST\"")) {
            rapidjson::Document doc;
            doc.Parse(line.c_str());
            std::string url = doc["url"].GetString();
            std::size_t slash = url.find('/', url.find("//") + 2);
            const auto& headers = doc["headers"];
            found.push_back(
                {slash == std::string::npos ? url : url.substr(slash), doc["body"].GetString(),
                 headers.HasMember("Content-Type") ? headers["Content-Type"].GetString() : ""});
        }
        return found;
    }
    std::vector<std::string> requestPaths() const {
        std::vector<std::string> paths;
        for (const Request& r : requests()) {
            paths.push_back(r.path);
        }
        return paths;
    }
    int requestCount(const std::string& path) const {
        int count = 0;
        for (const Request& r : requests()) {
            count += r.path == path;
        }
        return count;
    }

    // The reaction file as a dictionary of "lineN" to emoji.
    std::vector<std::pair<std::string, int64_t>> storedReactions() const {
        std::vector<std::pair<std::string, int64_t>> entries;
        if (auto value = engine::readPropertyListFile(reader->inspect().reactionFilePath)) {
            for (const auto& [key, emoji] : value->asDictionary()) {
                entries.emplace_back(key, emoji.asInt(-99));
            }
        }
        return entries;
    }

    std::string contentDir;
};
