// Write failures at every step of an atomic write (no space, I/O error): the old
// file stays whole, the failure is reported, no temporary is left behind, and the
// next write or flush succeeds once the disk recovers.
#include "ReliabilitySupport.h"

#include "engine/base/MainQueue.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/FileWorker.h"
#include "engine/platform/PropertyList.h"
#include "engine/platform/Settings.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using engine::WriteStep;

// The parameter list of the suite: each test below runs once per step, so a step left out here
// would go untested. The order matches the name table in stepName.
constexpr WriteStep ALL_STEPS[] = {WriteStep::Open, WriteStep::Write, WriteStep::Sync,
                                   WriteStep::Rename, WriteStep::SyncFolder};

// FileSystem and Settings are shared instances, so a fault or setting left by one test would reach
// the next. Each run gets its own folder, and the tests follow one pattern: write a good file,
// failAt, write again, heal, retry.
class WriteFaultTest : public ::testing::TestWithParam<WriteStep> {
protected:
    void SetUp() override { folder = reliability::freshFolder("fault"); }
    void TearDown() override {
        // Cleared here as well as in heal, because a failed ASSERT leaves the test body early
        // while TearDown still runs.
        engine::FileSystem::instance().setWriteFaultForTesting(nullptr);
        engine::Settings::instance().reset();
        std::filesystem::remove_all(folder);
    }
    // The hook holds its own copy of the step because it is called after this method has returned.
    // It answers true at each matching step, so the fault lasts until heal.
    void failAt(WriteStep step) {
        engine::FileSystem::instance().setWriteFaultForTesting(
            [step](WriteStep now) { return now == step; });
    }
    void heal() { engine::FileSystem::instance().setWriteFaultForTesting(nullptr); }
    // Files in the folder other than the ones named.
    std::vector<std::string> strayFiles(const std::set<std::string>& expected) const {
        // snapshot lists folders too, with a trailing slash, so callers must name "save/" beside
        // the file. A leftover temporary shows up as an extra name.
        std::vector<std::string> stray;
        for (const auto& [name, bytes] : reliability::snapshot(folder)) {
            if (!expected.count(name)) {
                stray.push_back(name);
            }
        }
        return stray;
    }
    // Only the index differs between calls, so comparing whole values tells save 3 from saves 4
    // and 5.
    static engine::Value reading(int index) {
        engine::Value::Dictionary entry;
        entry.append("json", engine::Value("story.json"));
        entry.append("index", engine::Value(index));
        return engine::Value(engine::Value::Array{engine::Value(std::move(entry))});
    }

    std::filesystem::path folder;
};

// Before the rename the old bytes must be untouched; from the rename on the new
// bytes are in place, but the write still answers false because the folder entry
// may not survive a power cut, and a retry rewrites the same bytes.
bool oldFileExpected(WriteStep step) {
    // A fault at Rename still expects the old bytes, since the replacement did not happen; only
    // SyncFolder comes after it.
    return step != WriteStep::SyncFolder;
}

TEST_P(WriteFaultTest, AtomicWriteKeepsTheOldFileAndReportsTheFailure) {
    auto path = folder / "save" / "lantern_path.plist";
    reliability::writeFile(path, "old contents");
    failAt(GetParam());
    EXPECT_FALSE(engine::FileSystem::instance().writeAtomically(path.string(), "new contents"));
    EXPECT_EQ(reliability::readFile(path),
              oldFileExpected(GetParam()) ? "old contents" : "new contents");
    EXPECT_TRUE(strayFiles({"save/", "save/lantern_path.plist"}).empty());

    heal();
    EXPECT_TRUE(engine::FileSystem::instance().writeAtomically(path.string(), "new contents"));
    EXPECT_EQ(reliability::readFile(path), "new contents");
}

TEST_P(WriteFaultTest, SettingsFlushStaysUnwrittenUntilARetrySucceeds) {
    auto path = folder / "settings.plist";
    engine::Settings& settings = engine::Settings::instance();
    settings.reset();
    settings.load(path.string());
    settings.setInt("sessionCount", 1);
    ASSERT_TRUE(settings.flush());
    // The bytes of the good flush with sessionCount 1, to compare with the file after the failed
    // one.
    std::string before = reliability::readFile(path);

    int observed = 0;
    settings.setFlushObserver([&] { ++observed; });
    settings.setInt("sessionCount", 2);
    failAt(GetParam());
    EXPECT_FALSE(settings.flush());
    EXPECT_TRUE(settings.hasUnwrittenChanges());
    EXPECT_EQ(observed, 0) << "a failed write is no flush";
    // With SyncFolder the file may already hold the new value, so its bytes are not compared here.
    if (oldFileExpected(GetParam())) {
        EXPECT_EQ(reliability::readFile(path), before);
    }

    heal();
    EXPECT_TRUE(settings.flush());
    EXPECT_FALSE(settings.hasUnwrittenChanges());
    EXPECT_EQ(observed, 1);
    // Dropping the values in memory and loading again makes the final 2 come from the file.
    settings.reset();
    settings.load(path.string());
    EXPECT_EQ(settings.getInt("sessionCount", 0), 2);
}

TEST_P(WriteFaultTest, WorkerSaveReportsFailureAndTheNextSaveLands) {
    auto path = (folder / "save" / "lantern_path.plist").string();
    std::filesystem::create_directories(folder / "save");
    ASSERT_TRUE(engine::writePropertyListFile(path, reading(3)));

    std::vector<bool> answers;
    failAt(GetParam());
    engine::FileWorker::instance().writePropertyList(path, reading(4),
                                                     [&](bool ok) { answers.push_back(ok); });
    // The worker has to finish save 4 before heal, or the write could run with the fault already
    // gone and answer true.
    engine::FileWorker::instance().drain();
    heal();
    engine::FileWorker::instance().writePropertyList(path, reading(5),
                                                     [&](bool ok) { answers.push_back(ok); });
    engine::FileWorker::instance().drain();
    // Both callbacks must have run before answers is compared; they also refer to that local
    // vector, so none may be left for later.
    engine::MainQueue::instance().drain();

    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_EQ(engine::readPropertyListFile(path), reading(5));
    EXPECT_TRUE(strayFiles({"save/", "save/lantern_path.plist"}).empty());
}

std::string stepName(const ::testing::TestParamInfo<WriteStep>& info) {
    // Indexed by the enumerator's number, so the names must stay in the enum's order: Sync prints
    // as "Sync" only while its value is 2.
    static const char* const NAMES[] = {"Open", "Write", "Sync", "Rename", "SyncFolder"};
    return NAMES[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EveryStep, WriteFaultTest, ::testing::ValuesIn(ALL_STEPS), stepName);

} // namespace
