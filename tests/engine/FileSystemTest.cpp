// File lookups through search paths and atomic replacement under injected faults.
#include "engine/platform/FileSystem.h"
#include "tests/engine/FileSystemTempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

// Checks how names resolve to files, how long answers are remembered, and that a write either
// replaces a file whole or leaves the old one. Tests lay out folders with plain standard calls,
// which go round the FileSystem, so its remembered answers do not notice and its write faults do
// not apply. They then ask the shared instance and compare its answer with the real folder. Each
// test has its own temporary folder, and the instance is reset afterwards.
void writePlain(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Directory iteration has no fixed order, hence the sort. Hidden names are listed too, so a
// leftover temporary file would show up.
std::vector<std::string> folderContents(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class FileSystemTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so the shared instance drops its paths while the
    // temporary folder still exists.
    void TearDown() override { files.reset(); }
    FileSystem& files = FileSystem::instance();
    testutil::TempDir dir;
};

} // namespace

TEST_F(FileSystemTest, ResolvesThroughSearchPathsResolutionFolderFirst) {
    writePlain(dir / "a/w1600/bubble.png", "a-hd");
    writePlain(dir / "a/bubble.png", "a-plain");
    writePlain(dir / "a/only-a.txt", "only a");
    writePlain(dir / "b/w1600/only-b.txt", "b-hd");
    writePlain(dir / "b/only-a.txt", "b shadowed");
    // One folder is given without a closing slash and one with it; both must work. The order tried
    // is a/w1600, a, b/w1600, b, so the plain file in "a" wins over the one of the same name in
    // "b".
    files.setSearchPaths({dir / "a", dir / "b/"});
    files.setResolutionFolders({"w1600"});

    EXPECT_EQ(files.fullPath("bubble.png"), dir / "a/w1600/bubble.png");
    EXPECT_EQ(files.readText("only-a.txt"), "only a");
    EXPECT_EQ(files.fullPath("only-b.txt"), dir / "b/w1600/only-b.txt");
    // A miss gives an empty string from fullPath and an empty optional from readText, so a caller
    // can tell a missing file from an empty one only through the latter.
    EXPECT_EQ(files.fullPath("missing.png"), "");
    EXPECT_FALSE(files.readText("missing.png").has_value());
    EXPECT_FALSE(files.exists("missing.png"));

    // Absolute paths bypass the search paths.
    EXPECT_EQ(files.fullPath(dir / "b/only-a.txt"), dir / "b/only-a.txt");
    EXPECT_TRUE(files.exists(dir / "a"));
    auto bytes = files.readBytes(dir / "a/bubble.png");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "a-plain");
    EXPECT_FALSE(files.readText(dir / "a").has_value()) << "a folder is not a file";
}

TEST_F(FileSystemTest, RemembersResolvedNamesUntilTheContentFoldersChange) {
    writePlain(dir / "a/cover.png", "a");
    writePlain(dir / "b/cover.png", "b");
    files.setSearchPaths({dir / "a", dir / "b"});
    EXPECT_EQ(files.fullPath("cover.png"), dir / "a/cover.png");
    // Misses are remembered as well as hits, so a file that appears later stays unseen until the
    // answers are dropped.
    EXPECT_EQ(files.fullPath("late.png"), "");

    // Changed behind the file system's back: the remembered answers stand...
    std::filesystem::remove(dir / "a/cover.png");
    writePlain(dir / "b/late.png", "late");
    EXPECT_EQ(files.fullPath("cover.png"), dir / "a/cover.png");
    EXPECT_EQ(files.fullPath("late.png"), "");
    // ...until they are dropped, or the search paths or resolution folders change.
    files.forgetResolvedPaths();
    EXPECT_EQ(files.fullPath("cover.png"), dir / "b/cover.png");
    EXPECT_EQ(files.fullPath("late.png"), dir / "b/late.png");
    writePlain(dir / "b/w800/cover.png", "b-w800");
    files.setResolutionFolders({"w800"});
    EXPECT_EQ(files.fullPath("cover.png"), dir / "b/w800/cover.png");
    files.setSearchPaths({dir / "a"});
    EXPECT_EQ(files.fullPath("cover.png"), "");

    // Writes, removals and new folders inside a search path count as changes;
    // writes elsewhere (the saves) keep the answers.
    ASSERT_TRUE(files.writeAtomically(dir / "a/cover.png", "new"));
    EXPECT_EQ(files.fullPath("cover.png"), dir / "a/cover.png");
    // A fresh lookup would now prefer this file, because resolution folders come first. That the
    // plain path is still returned after the save proves that a write outside the search paths
    // kept the old answer.
    writePlain(dir / "a/w800/cover.png", "behind");
    ASSERT_TRUE(files.writeAtomically(dir / "save.plist", "saved"));
    EXPECT_EQ(files.fullPath("cover.png"), dir / "a/cover.png");
    // Removing through the FileSystem drops the answers, and the w800 file laid down earlier is
    // found at last.
    ASSERT_TRUE(files.removeFile(dir / "a/cover.png"));
    EXPECT_EQ(files.fullPath("cover.png"), dir / "a/w800/cover.png");
    // Stores a miss for the folder first, so the next answer can be right only if createDirectory
    // drops it.
    EXPECT_EQ(files.fullPath("stories/new"), "");
    ASSERT_TRUE(files.createDirectory(dir / "a/stories/new"));
    EXPECT_EQ(files.fullPath("stories/new"), dir / "a/stories/new");
}

TEST_F(FileSystemTest, RelativeNamesCannotClimbOutOfTheSearchPath) {
    writePlain(dir / "secret.txt", "secret");
    writePlain(dir / "content/stories/x/story.json", "[]");
    files.setSearchPaths({dir / "content"});
    // Each of these names leads to something that exists: the first three to secret.txt, the last
    // to the folder holding it. The empty answers therefore come from refusing the name and not
    // from a failed search.
    for (const char* name :
         {"../secret.txt", "stories/../../secret.txt", "stories/x/../../../secret.txt", ".."}) {
        EXPECT_EQ(files.fullPath(name), "") << name;
        EXPECT_FALSE(files.readText(name).has_value()) << name;
    }
    // The explicit length keeps the zero byte inside the name. A C file call would stop at that
    // byte and find story.json, which does exist, so the name has to be refused as a whole.
    EXPECT_EQ(files.fullPath(std::string("stories/x/story.json\0.png", 26)), "");
    EXPECT_TRUE(files.exists("stories/x/story.json"));
    writePlain(dir / "content/stories/x/..notes", "dots are only refused as a whole segment");
    EXPECT_TRUE(files.exists("stories/x/..notes"));
}

TEST_F(FileSystemTest, RelativeFoldersAreAnchoredAtTheWorkingDirectory) {
    writePlain(dir / "content/sheets/ui.png", "sheet picture");
    writePlain(dir / "content/save/x.plist", "saved");
    std::filesystem::path before = std::filesystem::current_path();
    // The relative folders are set while the working directory is the temporary folder, and it is
    // put back before any lookup. The answers are right only if the folders were made absolute
    // when they were set.
    std::filesystem::current_path(dir.path());
    files.setSearchPaths({"content"});
    files.addSearchPath("./content/sheets");
    files.setWritablePath("data");
    std::filesystem::current_path(before);

    // A resolved name read back again, as the texture cache does, still finds the
    // file once the working directory is elsewhere.
    std::string resolved = files.fullPath("sheets/ui.png");
    EXPECT_EQ(resolved, dir / "content/sheets/ui.png");
    auto bytes = files.readBytes(resolved);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "sheet picture");
    // The search path was given as "./content/sheets", so this also checks that the leading "./"
    // is gone from the result.
    EXPECT_EQ(files.fullPath("ui.png"), dir / "content/sheets/ui.png");
    EXPECT_EQ(files.writablePath(), dir / "data/");
    EXPECT_EQ(files.readText(dir / "content/save/x.plist"), "saved");
}

TEST_F(FileSystemTest, WritablePathEndsInSlashAndIsCreated) {
    files.setWritablePath(dir / "data/velmora");
    EXPECT_EQ(files.writablePath(), dir / "data/velmora/");
    EXPECT_TRUE(files.isDirectory(files.writablePath()));
    EXPECT_TRUE(files.createDirectory(files.writablePath() + "save/deep"));
    EXPECT_TRUE(files.createDirectory(files.writablePath() + "save")) << "existing is fine";
    EXPECT_FALSE(files.isDirectory(files.writablePath() + "nope"));
    writePlain(dir / "file", "x");
    // The parent is an ordinary file, so no folder can be made below it.
    EXPECT_FALSE(files.createDirectory(dir / "file/sub"));
}

TEST_F(FileSystemTest, WriteReplacesAndRemoveDeletes) {
    std::string path = dir / "save.plist";
    ASSERT_TRUE(files.writeAtomically(path, "first"));
    // The length of 7 counts the zero byte in the middle; treating the data as a C string would
    // keep only "sec".
    ASSERT_TRUE(files.writeAtomically(path, std::string("sec\0ond", 7)));
    EXPECT_EQ(files.readText(path), std::string("sec\0ond", 7));
    EXPECT_EQ(folderContents(dir.path()), std::vector<std::string>{"save.plist"});
    // Missing parent folders are not created by a write; it fails instead.
    EXPECT_FALSE(files.writeAtomically(dir / "no/such/folder/x", "x"));
    EXPECT_TRUE(files.removeFile(path));
    EXPECT_FALSE(files.exists(path));
    EXPECT_FALSE(files.removeFile(path)) << "nothing left to remove";
}

TEST_F(FileSystemTest, FailedWriteLeavesOldFileAndNoTemporary) {
    const std::string path = dir / "settings.plist";
    for (WriteStep failing : {WriteStep::Open, WriteStep::Write, WriteStep::Sync, WriteStep::Rename,
                              WriteStep::SyncFolder}) {
        SCOPED_TRACE(static_cast<int>(failing));
        // Sets the same start for each step, since the previous round ended with "next contents".
        // No fault is active at this point.
        ASSERT_TRUE(files.writeAtomically(path, "old contents"));
        // The hook is asked at each step and makes the write fail where it returns true, so one
        // step is broken per round.
        files.setWriteFaultForTesting([failing](WriteStep step) { return step == failing; });
        EXPECT_FALSE(files.writeAtomically(path, "new contents"));
        // Until the rename the old file stands; a failed folder sync comes after
        // it, when the new file is already whole in place.
        std::string expected = failing == WriteStep::SyncFolder ? "new contents" : "old contents";
        EXPECT_EQ(files.readText(path), expected);
        EXPECT_EQ(folderContents(dir.path()), std::vector<std::string>{"settings.plist"});

        files.setWriteFaultForTesting(nullptr);
        // A write without the fault must succeed straight away, so the failed one left nothing
        // behind that blocks the next.
        EXPECT_TRUE(files.writeAtomically(path, "next contents"));
        EXPECT_EQ(files.readText(path), "next contents");
    }
}

TEST_F(FileSystemTest, TemporariesLeftByAKilledWriteAreSweptWhenTheDataFolderIsSet) {
    writePlain(dir / "data/.settings.plist.tmp-a1B2c3", "half");
    writePlain(dir / "data/save/.lantern_path.plist.tmp-Zz9Yy8", "half");
    writePlain(dir / "data/save/lantern_path.plist", "whole");
    // The sweep expects six characters after ".tmp-", as in a1B2c3; "short" has five, so this file
    // stays.
    writePlain(dir / "data/save/.notes.tmp-short", "not ours: wrong length");
    // The name fits the pattern, but the file lies two folders below the data folder. The sweep
    // covers that folder and the one level under it, so this one survives.
    writePlain(dir / "data/save/deep/.x.tmp-abcdef", "deeper than the app writes");
    files.setWritablePath(dir / "data");
    EXPECT_FALSE(std::filesystem::exists(dir / "data/.settings.plist.tmp-a1B2c3"));
    EXPECT_FALSE(std::filesystem::exists(dir / "data/save/.lantern_path.plist.tmp-Zz9Yy8"));
    EXPECT_EQ(files.readText(dir / "data/save/lantern_path.plist"), "whole");
    EXPECT_TRUE(std::filesystem::exists(dir / "data/save/.notes.tmp-short"));
    EXPECT_TRUE(std::filesystem::exists(dir / "data/save/deep/.x.tmp-abcdef"));
}
