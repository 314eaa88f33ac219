#include "tests/e2e/E2eSupport.h"

#include <atomic>
#include <cmath>
#include <fstream>
#include <sstream>
#include <unistd.h>

rapidjson::Document parseJson(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded and
    // the caller still gets a document.
    EXPECT_FALSE(doc.HasParseError()) << text.substr(0, 200);
    return doc;
}

std::string sceneOf(const JsonNode& dump) {
    return dump.IsObject() && dump.HasMember("scene") && dump["scene"].IsString()
               ? dump["scene"].GetString()
               : "";
}

// A node is tested before its children, so a matching parent wins over a match inside it.
const JsonNode* findNode(const JsonNode& node, const NodeTest& test) {
    if (!node.IsObject()) {
        return nullptr;
    }
    if (test(node)) {
        return &node;
    }
    if (node.HasMember("children") && node["children"].IsArray()) {
        for (const auto& child : node["children"].GetArray()) {
            if (const JsonNode* found = findNode(child, test)) {
                return found;
            }
        }
    }
    return nullptr;
}

// The walk goes on below a match: a matching node with two matching children counts 3.
int countNodes(const JsonNode& node, const NodeTest& test) {
    if (!node.IsObject()) {
        return 0;
    }
    int count = test(node) ? 1 : 0;
    if (node.HasMember("children") && node["children"].IsArray()) {
        for (const auto& child : node["children"].GetArray()) {
            count += countNodes(child, test);
        }
    }
    return count;
}

namespace {
NodeTest stringField(const char* field, std::string value) {
    // Only the pointer to the field name is captured, which holds because the callers pass
    // literals; the value is copied.
    return [field, value](const JsonNode& node) {
        return node.HasMember(field) && node[field].IsString() && value == node[field].GetString();
    };
}
} // namespace

NodeTest withClass(const std::string& className) {
    return stringField("class", className);
}

NodeTest withImage(const std::string& image) {
    return stringField("image", image);
}

NodeTest withName(const std::string& name) {
    return stringField("name", name);
}

std::string tapAt(const JsonNode& node) {
    double x = node["x"].GetDouble() + node["w"].GetDouble() / 2;
    double y = node["y"].GetDouble() + node["h"].GetDouble() / 2;
    return "tap " + std::to_string(x) + " " + std::to_string(y);
}

std::string readFile(const std::filesystem::path& path) {
    // A file that cannot be opened gives "", which storedSettings relies on.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void E2eTest::SetUp() {
    // The process id keeps parallel test programs apart, and the counter keeps apart the tests
    // within one.
    static std::atomic<int> counter{0};
    dir = std::filesystem::temp_directory_path() /
          ("velmora-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // These two are named but not created, so a test can tell from their absence that the program
    // never got going.
    dataDir = dir / "data";
    logPath = dir / "effects.jsonl";
}

void E2eTest::TearDown() {
    // A failed test leaves its folder behind to be looked at.
    if (!HasFailure()) {
        std::filesystem::remove_all(dir);
    }
}

std::vector<std::string> E2eTest::baseArgs() const {
    return {"--headless",     "--content", VELMORA_CONTENT_DIR, "--data",
            dataDir.string(), "--log",     logPath.string()};
}

RunResult E2eTest::run(const std::string& script, std::vector<std::string> extraArgs) {
    std::vector<std::string> args = baseArgs();
    // Extra arguments go last, so they override a base option that takes a single value.
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    return runVelmora(args, script, (dir / "script.txt").string());
}

std::vector<rapidjson::Document> E2eTest::logEntries() const {
    std::vector<rapidjson::Document> entries;
    std::ifstream in(logPath);
    for (std::string line; std::getline(in, line);) {
        entries.push_back(parseJson(line));
    }
    return entries;
}
