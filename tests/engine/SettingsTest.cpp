// The settings store: typed values, flushing to disk, damaged files kept aside.
#include "engine/platform/Settings.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/PropertyList.h"
#include "tests/engine/FileSystemTempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

// Drives the process-wide settings store against a plist in a temporary folder. SetUp points the
// store at a file that does not exist yet, so a test starts empty; setters then change values in
// memory and flush writes them to that file. Tests reload the store or read the file directly to
// tell the two apart. TearDown resets both the store and the file system, since these singletons
// outlive the fixture.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { settings.load(path); }
    void TearDown() override {
        settings.reset();
        FileSystem::instance().reset();
    }

    // Matches on the prefix alone, so the tests do not depend on what follows the dash. Directory
    // order is unspecified; callers therefore use the count, or index 0 once they know there is
    // one copy.
    std::vector<std::string> damagedCopies() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            std::string name = entry.path().filename().string();
            if (name.starts_with("settings.plist.damaged-")) {
                names.push_back(name);
            }
        }
        return names;
    }

    testutil::TempDir dir;
    // Built from dir, which must stay declared above it because members are initialised in
    // declaration order.
    std::string path = dir / "settings.plist";
    Settings& settings = Settings::instance();
};

} // namespace

TEST_F(SettingsTest, TypedValuesWithDefaults) {
    EXPECT_TRUE(settings.getBool("sound", true));
    EXPECT_EQ(settings.getInt("sessionCount", 0), 0);
    EXPECT_EQ(settings.getString("tut_story", "none"), "none");
    // Reading with a default must not store that default or mark the store as changed.
    EXPECT_FALSE(settings.has("sound"));
    EXPECT_FALSE(settings.hasUnwrittenChanges());

    settings.setBool("sound", false);
    settings.setInt("sessionCount", -7);
    settings.setString("tut_story", "Grüße & <more>");
    EXPECT_TRUE(settings.hasUnwrittenChanges());
    EXPECT_FALSE(settings.getBool("sound", true));
    EXPECT_EQ(settings.getInt("sessionCount", 0), -7);
    EXPECT_EQ(settings.getString("tut_story", ""), "Grüße & <more>");

    // A value keeps its type: asking for another answers the default.
    EXPECT_EQ(settings.getInt("sound", 42), 42);
    EXPECT_EQ(settings.getString("sessionCount", "x"), "x");
    EXPECT_TRUE(settings.getBool("tut_story", true));

    // Setting an int over a bool replaces the type along with the value, so the getInt that
    // answered 42 above now answers 3.
    settings.setInt("sound", 3);
    EXPECT_EQ(settings.getInt("sound", 0), 3);
    EXPECT_EQ(settings.entries().front().first, "sound") << "replacing keeps the place";
}

TEST_F(SettingsTest, FlushWritesTheWholeStoreAndLoadRestoresIt) {
    int flushes = 0;
    settings.setFlushObserver([&] { ++flushes; });
    settings.setString("b", "second");
    // The largest 32-bit int, the upper edge of what getInt can return.
    settings.setInt("a", 2147483647);
    settings.setBool("c", true);
    ASSERT_TRUE(settings.flush());
    EXPECT_EQ(flushes, 1);
    EXPECT_FALSE(settings.hasUnwrittenChanges());

    settings.load(path);
    EXPECT_EQ(settings.getString("b", ""), "second");
    EXPECT_EQ(settings.getInt("a", 0), 2147483647);
    EXPECT_TRUE(settings.getBool("c", false));
    ASSERT_EQ(settings.entries().size(), 3u);
    // Entries come back in the order they were set, b before a, and are not sorted by key.
    EXPECT_EQ(settings.entries()[0].first, "b");
    EXPECT_EQ(settings.entries()[2].second, Value(true));
}

TEST_F(SettingsTest, FailedFlushKeepsChangesForTheNextOne) {
    settings.setInt("totalTaps", 1);
    ASSERT_TRUE(settings.flush());
    int flushes = 0;
    settings.setFlushObserver([&] { ++flushes; });

    settings.setInt("totalTaps", 2);
    // Only the write step fails. The flush must then report false, keep the change pending, leave
    // the observer uncalled and leave the old value 1 on disk.
    FileSystem::instance().setWriteFaultForTesting(
        [](WriteStep s) { return s == WriteStep::Write; });
    EXPECT_FALSE(settings.flush());
    EXPECT_TRUE(settings.hasUnwrittenChanges());
    EXPECT_EQ(flushes, 0);
    EXPECT_EQ(readPropertyListFile(path)->find("totalTaps")->asInt(), 1);

    FileSystem::instance().setWriteFaultForTesting(nullptr);
    // No setter runs before this retry: the pending 2 from the failed flush is what gets written.
    EXPECT_TRUE(settings.flush());
    EXPECT_FALSE(settings.hasUnwrittenChanges());
    EXPECT_EQ(readPropertyListFile(path)->find("totalTaps")->asInt(), 2);
}

TEST_F(SettingsTest, DamagedFileIsKeptAsideNotOverwritten) {
    for (const char* damaged : {"<plist><dict><key>sound</key>", "\x00\x01garbage",
                                "<plist><array><true/></array></plist>", ""}) {
        SCOPED_TRACE(damaged);
        // Clears what the previous round left, so the single copy counted below belongs to this
        // round.
        std::filesystem::remove(path);
        for (const std::string& name : damagedCopies()) {
            std::filesystem::remove(dir / name);
        }
        std::ofstream(path, std::ios::binary) << damaged;

        settings.load(path);
        EXPECT_TRUE(settings.entries().empty());
        EXPECT_FALSE(std::filesystem::exists(path));
        auto copies = damagedCopies();
        ASSERT_EQ(copies.size(), 1u);
        std::ifstream kept(dir / copies[0], std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damaged);

        // A later flush creates a new file at the original path and must neither remove the copy
        // nor add a second one.
        settings.setBool("sound", false);
        EXPECT_TRUE(settings.flush());
        EXPECT_EQ(damagedCopies().size(), 1u);
    }
}

TEST_F(SettingsTest, ForeignTypesAndOutOfRangeNumbersLoadButAnswerDefaults) {
    // 4294967296 is 2 to the power 32, one more than 32 unsigned bits hold. The entry is still
    // present, but getInt answers -1 instead of a truncated 0.
    std::ofstream(path) << "<plist><dict><key>big</key><integer>4294967296</integer>"
                           "<key>ratio</key><real>0.5</real><key>n</key><integer>5</integer>"
                           "</dict></plist>";
    settings.load(path);
    EXPECT_TRUE(settings.has("big"));
    EXPECT_EQ(settings.getInt("big", -1), -1);
    EXPECT_EQ(settings.getInt("ratio", -1), -1);
    EXPECT_EQ(settings.getInt("n", -1), 5);
    // They survive a rewrite untouched.
    ASSERT_TRUE(settings.flush());
    // Exact comparison works because 0.5 has an exact binary representation.
    EXPECT_EQ(readPropertyListFile(path)->find("ratio")->asReal(), 0.5);
}
