// The XDG base directories as the programs read them, and the data-folder search:
// beside the executable first, then each of XDG_DATA_DIRS, a folder counting only
// when it holds its marker.
#include "engine/platform/XdgPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Sets or unsets a variable for one test and puts the old value back after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace

TEST(XdgPaths, DataHomeTakesAnAbsoluteXdgDataHomeElseHome) {
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    const Case cases[] = {
        {"/xdg", "/home/r", "/xdg"},
        {"relative", "/home/r", "/home/r/.local/share"},
        {"", "/home/r", "/home/r/.local/share"},
        {std::nullopt, "/home/r", "/home/r/.local/share"},
        {std::nullopt, std::nullopt, ""},
        {std::nullopt, "", ""},
    };
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(xdg::dataHome(), c.expected) << c.xdg.value_or("(unset)");
    }
}

TEST(XdgPaths, DataDirsDropRelativeAndEmptyEntriesAndDefaultWhenNoneRemain) {
    const std::vector<std::string> fallback = {"/usr/local/share", "/usr/share"};
    struct Case {
        std::optional<std::string> value;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"/opt/share:/usr/share", {"/opt/share", "/usr/share"}},
        {"::/a:rel/b:/c:", {"/a", "/c"}},
        {"rel", fallback},
        {"", fallback},
        {std::nullopt, fallback},
    };
    for (const Case& c : cases) {
        ScopedEnv dirs("XDG_DATA_DIRS", c.value);
        EXPECT_EQ(xdg::dataDirs(), c.expected) << c.value.value_or("(unset)");
    }
}

TEST(XdgPaths, FindDataFolderPrefersTheExecutablesThenTheFirstDataDirWithTheMarker) {
    fs::path root =
        fs::temp_directory_path() /
        ("velmora-xdg-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         std::to_string(getpid()));
    fs::create_directories(root / "empty/app/content");         // no marker
    fs::create_directories(root / "first/app/content/stories"); // the one to find
    fs::create_directories(root / "second/app/content/stories");
    const std::string dirs = (root / "empty").string() + ":" + (root / "first").string() + ":" +
                             (root / "second").string();
    ScopedEnv env("XDG_DATA_DIRS", dirs);
    // Nothing of that name beside the test binary: the data dirs decide, in order.
    EXPECT_EQ(xdg::findDataFolder("app/content", "stories", "../share"),
              (root / "first/app/content").string());
    EXPECT_EQ(xdg::findDataFolder("app/missing", "stories", "../share"), "");

    // Beside the executable wins over every data dir.
    fs::path exeDir = xdg::executableDir();
    ASSERT_FALSE(exeDir.empty());
    fs::path relative = fs::relative(root / "second", exeDir);
    EXPECT_EQ(xdg::findDataFolder("app/content", "stories", relative.string()),
              (root / "second/app/content").string());
    fs::remove_all(root);
}
