// Fixture of the end-to-end tests: a fresh data folder and log per test, runs
// of the real binary on the packaged content, and queries over dump lines.
#pragma once

#include "tests/e2e/VelmoraProcess.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using JsonNode = rapidjson::Value;
using NodeTest = std::function<bool(const JsonNode&)>;

rapidjson::Document parseJson(const std::string& text);
// The "scene" of a dump; "" for anything else, a document not yet filled by a
// dump included (a Debug build's RapidJSON stops at asking one for a member).
std::string sceneOf(const JsonNode& dump);
// Depth first, in drawing order.
const JsonNode* findNode(const JsonNode& node, const NodeTest& test);
int countNodes(const JsonNode& node, const NodeTest& test);
NodeTest withClass(const std::string& className);
NodeTest withImage(const std::string& image);
NodeTest withName(const std::string& name);
// "tap X Y" at the centre of the node's box.
std::string tapAt(const JsonNode& node);
std::string readFile(const std::filesystem::path& path);

class E2eTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // --headless on the packaged content, this test's data folder and log.
    std::vector<std::string> baseArgs() const;
    RunResult run(const std::string& script, std::vector<std::string> extraArgs = {});
    std::vector<rapidjson::Document> logEntries() const;
    // The settings file as written to disk, "" when there is none.
    std::string storedSettings() const { return readFile(dataDir / "settings.plist"); }

    std::filesystem::path dir;
    std::filesystem::path dataDir;
    std::filesystem::path logPath;
};
