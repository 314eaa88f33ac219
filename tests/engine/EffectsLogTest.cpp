// The effects log: one JSON object per line, written and flushed at once.
#include "engine/platform/EffectsLog.h"
#include "engine/base/Json.h"
#include "tests/engine/FileSystemTempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;

// Follows the log from inactive, when records are dropped, to open, when each record goes to both
// the capture and the file, stamped by a replaceable clock. A failed open must leave it inactive.
TEST(EffectsLog, RecordsLinesToCaptureAndFile) {
    EffectsLog& log = EffectsLog::instance();
    log.reset();
    EXPECT_FALSE(log.active());
    log.record("end", "");
    EXPECT_TRUE(log.capturedLines().empty()) << "inactive log records nothing";

    testutil::TempDir dir;
    std::string path = dir / "effects.jsonl";
    // The temporary stream closes at the end of this statement, so the line is on disk before the
    // log opens the file. Finding it first later shows that opening appends.
    std::ofstream(path) << "{\"earlier\":1}\n";
    ASSERT_TRUE(log.open(path));
    log.captureForTesting(true);
    double now = 1.5;
    // The clock is read at each record, so changing the captured variable moves the next timestamp
    // from 1.5 to 2.25.
    log.setTimeSource([&] { return now; });

    log.record("host", JsonObjectWriter()
                           .addString("call", "trackEventDDNA")
                           .addRaw("args", jsonStringArray({"first50Taps", ""}))
                           .members());
    now = 2.25;
    log.record("flush", "");

    const std::vector<std::string> expected = {
        "{\"t\":1.5,\"kind\":\"host\",\"call\":\"trackEventDDNA\",\"args\":[\"first50Taps\",\"\"]}",
        "{\"t\":2.25,\"kind\":\"flush\"}"};
    EXPECT_EQ(log.capturedLines(), expected);

    // Already on disk before the log is closed: each line is flushed as written.
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"{\"earlier\":1}", expected[0], expected[1]}));

    log.reset();
    EXPECT_FALSE(log.open(dir / "missing/folder/log"));
    EXPECT_FALSE(log.active());
}
