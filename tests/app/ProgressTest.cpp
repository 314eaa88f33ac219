// Reading progress: the save file's records, reopening to the same column, the
// one-time start events, the progress percentage, and save files that cannot be
// followed (set aside, story afresh).
#include "ReaderTestSupport.h"

#include "engine/platform/PropertyList.h"

#include <filesystem>

namespace fs = std::filesystem;

class ProgressTest : public ReaderTest {
protected:
    void readNodes(int count) {
        for (int i = 0; i < count; ++i) {
            tapAndWait();
        }
        settle();
    }
    engine::Value savedRecords() {
        auto saved = engine::readPropertyListFile(reader->saveFilePath());
        EXPECT_TRUE(saved);
        return saved ? *saved : engine::Value();
    }
    using Places = std::vector<std::pair<std::string, int>>;
    // The two keys every build reads, record by record.
    static Places places(const engine::Value& saved) {
        Places list;
        for (const engine::Value& entry :
             saved.isArray() ? saved.asArray() : engine::Value::Array{}) {
            const engine::Value* file = entry.find("json");
            const engine::Value* index = entry.find("index");
            list.emplace_back(file && file->isString() ? file->asString() : "?",
                              index && index->isInt() ? static_cast<int>(index->asInt()) : -99);
        }
        return list;
    }
    // A story of the test's own in a content folder searched before the fixtures;
    // rewriting it stands for an author publishing an update.
    void writeStory(const std::string& storyId, const std::string& file, const std::string& text) {
        fs::path folder = dataDir / "content" / "stories" / storyId;
        fs::create_directories(folder);
        std::ofstream(folder / file) << text;
        auto& files = engine::FileSystem::instance();
        if (files.searchPaths().front() != (dataDir / "content").string()) {
            std::vector<std::string> paths = files.searchPaths();
            paths.insert(paths.begin(), (dataDir / "content").string());
            files.setSearchPaths(paths);
        }
    }
    // A script of text nodes with these line values, each saying its value.
    static std::string lines(std::initializer_list<int> values) {
        std::string text = "[";
        for (int value : values) {
            text += (text.size() > 1 ? ",\n" : "") +
                    std::string(R"({"type": "text", "id": 2, "message": "line )") +
                    std::to_string(value) + R"(", "lineValue": ")" + std::to_string(value) + "\"}";
        }
        return text + "]";
    }
    int lastTag() const { return reader->getChatWidgets().back()->tag(); }
    static engine::Value records(std::vector<std::pair<std::string, int>> list) {
        engine::Value::Array array;
        for (auto& [file, index] : list) {
            engine::Value::Dictionary entry;
            entry.append("json", engine::Value(file));
            entry.append("index", engine::Value(index));
            array.emplace_back(std::move(entry));
        }
        return engine::Value(std::move(array));
    }
    void writeSave(const std::string& storyId, const std::string& text) {
        fs::create_directories(dataDir / "save");
        std::ofstream(dataDir / "save" / (storyId + ".plist")) << text;
    }
    std::vector<fs::path> setAsideFiles() const {
        std::vector<fs::path> found;
        if (fs::exists(dataDir / "save")) {
            for (const auto& entry : fs::directory_iterator(dataDir / "save")) {
                if (entry.path().filename().string().find(".damaged-") != std::string::npos) {
                    found.push_back(entry.path());
                }
            }
        }
        return found;
    }
};

TEST_F(ProgressTest, SaveFileHoldsOneRecordPerFileAndReopeningContinues) {
    open("lantern_path");
    readNodes(6);
    EXPECT_EQ(places(savedRecords()), (Places{{"story.json", 5}}));
    std::string saved = readFile(reader->saveFilePath());
    EXPECT_NE(saved.find("<plist version=\"1.0\">"), std::string::npos);

    std::vector<float> ys;
    for (const auto& widget : reader->getChatWidgets()) {
        ys.push_back(widget->worldBoundingBox().origin.y);
    }
    open("lantern_path");
    advance(0.2);
    ASSERT_EQ(reader->getChatWidgets().size(), 6u);
    for (std::size_t i = 0; i < ys.size(); ++i) {
        EXPECT_FLOAT_EQ(reader->getChatWidgets()[i]->worldBoundingBox().origin.y, ys[i]) << i;
    }
    EXPECT_EQ(reader->getNodeIndex(), 5);
    tapAndWait();
    EXPECT_EQ(reader->getNodeIndex(), 6);
    EXPECT_EQ(reader->getChatWidgets().size(), 7u);
}

TEST_F(ProgressTest, BranchesAddARecordAndReopeningShowsNoPrompt) {
    open("tiny");
    readNodes(6); // five views, then the prompt
    advance(1.5);
    tapAt(centreOf(*reader->inspect().choicePanel->children().front()));
    advance(2);
    settle();
    EXPECT_EQ(places(savedRecords()), (Places{{"story.json", 4}, {"a.json", 0}}));

    open("tiny");
    advance(0.2);
    EXPECT_EQ(reader->getChatWidgets().size(), 6u);
    EXPECT_EQ(reader->inspect().choicePanel, nullptr);
    EXPECT_EQ(reader->inspect().scriptFile, "a.json");
    EXPECT_EQ(reader->getNodeIndex(), 0);
}

TEST_F(ProgressTest, ReopeningAtAChoiceShowsThePromptOnTheNextTap) {
    open("tiny");
    readNodes(5);
    open("tiny");
    EXPECT_EQ(reader->getNodeIndex(), 4);
    advance(0.2); // the chat view shows 0.15 s after the restore
    tapChat();
    EXPECT_TRUE(reader->inspect().choicePanel);
}

TEST_F(ProgressTest, StartEventsAreSentOnceInOrder) {
    open("tiny");
    readNodes(3);
    std::vector<std::string> calls;
    for (const std::string& call : hostCalls()) {
        if (call.find("Started") != std::string::npos) {
            calls.push_back(call);
        }
    }
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "\"call\":\"trackEventDDNA\",\"args\":[\"storyStarted\","
                        "\"{\\\"storyName\\\":\\\"tiny\\\"}\"]}");
    EXPECT_EQ(calls[1], "\"call\":\"kochavaEvent\",\"args\":[\"Story Started\"]}");
    // The hint was shown in this story, so it counts as the tutorial.
    EXPECT_EQ(calls[2], "\"call\":\"trackEventDDNA\",\"args\":[\"missionStarted\","
                        "\"{\\\"missionID\\\":\\\"tiny\\\", \\\"missionName\\\":\\\"tiny\\\", "
                        "\\\"isTutorial\\\": true}\"]}");
    open("tiny");
    readNodes(1);
    EXPECT_EQ(effects("Started").size(), 3u);
}

TEST_F(ProgressTest, ProgressPercentage) {
    struct Case {
        int index, count;
        bool choice;
        int percent;
    };
    for (Case c : {Case{0, 10, false, 0}, Case{1, 10, false, 10}, Case{7, 10, false, 70},
                   Case{8, 10, false, 100}, Case{9, 10, false, 100}, Case{12, 14, true, 50},
                   Case{5, 14, true, 17}, Case{1, 3, false, 100}, Case{-1, 0, false, 100},
                   // Single and double precision round these apart: 29 / 100 * 100 is
                   // 29 in float and just under in double, 53 the other way round.
                   Case{29, 100, false, 29}, Case{53, 100, false, 52}}) {
        EXPECT_EQ(ChatScene::progressPercent(c.index, c.count, c.choice), c.percent)
            << c.index << "/" << c.count;
    }
}

TEST_F(ProgressTest, StoredPercentageNeverFalls) {
    auto& store = engine::Settings::instance();
    open("lantern_path");
    readNodes(5); // index 4 of 27 in a file ending in a choice: 14 / 2 = 7
    EXPECT_EQ(store.getInt("lantern_path_progress", 0), 7);
    store.setInt("lantern_path_progress", 40);
    readNodes(1);
    EXPECT_EQ(store.getInt("lantern_path_progress", 0), 40);
}

TEST_F(ProgressTest, SaveFilesThatCannotBeFollowedAreSetAsideAndTheStoryStartsAfresh) {
    struct Case {
        const char* what;
        std::string text;
    };
    std::string good = engine::writePropertyList(records({{"story.json", 2}}));
    for (const Case& c : {
             Case{"not a plist", "garbage <<"},
             Case{"not an array", engine::writePropertyList(engine::Value("x"))},
             Case{"empty array", engine::writePropertyList(records({}))},
             Case{"missing file", engine::writePropertyList(records({{"nowhere.json", 0}}))},
             Case{"index past the end", engine::writePropertyList(records({{"story.json", 6}}))},
             Case{"bad second record",
                  engine::writePropertyList(records({{"story.json", 4}, {"gone.json", 0}}))},
             Case{"index of the wrong type",
                  [] {
                      engine::Value::Dictionary entry;
                      entry.append("json", engine::Value("story.json"));
                      entry.append("index", engine::Value("3"));
                      return engine::writePropertyList(engine::Value(engine::Value::Array{entry}));
                  }()},
         }) {
        engine::FileWorker::instance().drain();
        fs::remove_all(dataDir / "save");
        writeSave("tiny", c.text);
        open("tiny");
        EXPECT_TRUE(reader->getChatWidgets().empty()) << c.what;
        EXPECT_EQ(reader->getNodeIndex(), -1) << c.what;
        EXPECT_EQ(reader->inspect().scriptFile, "story.json") << c.what;
        EXPECT_TRUE(reader->inspect().chatScrollView->isVisible()) << c.what;
        EXPECT_FALSE(fs::exists(reader->saveFilePath())) << c.what;
        auto aside = setAsideFiles();
        ASSERT_EQ(aside.size(), 1u) << c.what;
        EXPECT_EQ(readFile(aside[0].string()), c.text) << c.what;
        tapAndWait();
        EXPECT_EQ(reader->getNodeIndex(), 0) << c.what;
        EXPECT_EQ(reader->getChatWidgets().size(), 1u) << c.what;
    }
    // The same file with a valid record is followed.
    engine::FileWorker::instance().drain();
    fs::remove_all(dataDir / "save");
    writeSave("tiny", good);
    open("tiny");
    EXPECT_EQ(reader->getChatWidgets().size(), 3u);
    EXPECT_TRUE(setAsideFiles().empty());
}

TEST_F(ProgressTest, RecordsKeepTheLineTheyHangOn) {
    open("tiny");
    readNodes(4); // line 1, line 2, an announcement, a picture
    const engine::Value saved = savedRecords();
    ASSERT_EQ(places(saved), (Places{{"story.json", 3}}));
    const engine::Value& record = saved.asArray().front();
    EXPECT_EQ(record.find("lineValue")->asInt(), 2);
    EXPECT_EQ(record.find("lineOffset")->asInt(), 2);
    EXPECT_EQ(record.find("lineIndex")->asInt(), 1);
}

TEST_F(ProgressTest, ARecordAnOlderBuildMovedOnIsReadByItsIndex) {
    writeStory("upd", "story.json", lines({1, 2, 3, 4, 5}));
    open("upd");
    readNodes(2);
    // An older build read on to node 3 and rewrote "index" alone: the anchor
    // still names line 2, and following it would go back two messages.
    engine::Value::Array saved = savedRecords().asArray();
    saved.front().dictionary().set("index", engine::Value(3));
    writeSave("upd", engine::writePropertyList(engine::Value(saved)));
    open("upd");
    EXPECT_EQ(reader->getNodeIndex(), 3);
    EXPECT_EQ(lastTag(), 4);
}

TEST_F(ProgressTest, ASavedPlaceFollowsItsLineThroughAnUpdate) {
    writeStory("upd", "story.json", lines({1, 2, 3, 4, 5}));
    open("upd");
    readNodes(4);
    ASSERT_EQ(lastTag(), 4);

    // Three lines inserted before the place: the chat ends on the same message.
    writeStory("upd", "story.json", lines({1, 100, 101, 102, 2, 3, 4, 5}));
    open("upd");
    EXPECT_EQ(reader->getNodeIndex(), 6);
    EXPECT_EQ(reader->getChatWidgets().size(), 7u);
    EXPECT_EQ(lastTag(), 4);
    advance(0.2); // the chat view shows 0.15 s after the restore
    readNodes(1);
    EXPECT_EQ(lastTag(), 5);
    EXPECT_EQ(places(savedRecords()), (Places{{"story.json", 7}}));

    // The line the place hung on is removed, and the file is now shorter: the
    // saved index, clamped to the file.
    writeStory("upd", "story.json", lines({1, 2, 3}));
    open("upd");
    EXPECT_EQ(reader->getNodeIndex(), 2);
    EXPECT_EQ(lastTag(), 3);

    // Clamped onto a choice, the place steps back so the prompt comes next.
    writeStory("upd", "story.json",
               R"([{"type": "text", "id": 2, "message": "only", "lineValue": "9"},
                   {"type": "choice", "choicetextA": "A", "choicefileA": "story.json",
                    "choicetextB": "B", "choicefileB": "story.json"}])");
    open("upd");
    EXPECT_EQ(reader->getNodeIndex(), 0);
    advance(0.2);
    tapChat();
    EXPECT_TRUE(reader->inspect().choicePanel);
}

TEST_F(ProgressTest, AnswerForAReplacedSceneIsDropped) {
    writeSave("tiny", engine::writePropertyList(records({{"story.json", 2}})));
    auto scene = ChatScene::createScene("tiny");
    engine::Director::instance().runWithScene(scene);
    scene = nullptr;
    engine::Director::instance().replaceScene(engine::Scene::create());
    frame();
    settle(); // the existence answer arrives for a dead scene
    EXPECT_TRUE(engine::Director::instance().runningScene());
}
