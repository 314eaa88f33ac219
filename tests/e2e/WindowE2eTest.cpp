// The desktop window on a real X server (run under Xvfb by CTest, label
// "display"): it starts on the packaged content, runs the splash into the first
// story, and ends cleanly on SIGTERM with the settings written. It runs with no
// sound device (ALSA with an empty configuration), as on a machine without a
// sound card: the app says so in one line, and libasound's own errors stay off
// standard error.
#include "tests/e2e/E2eSupport.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

bool logHas(const std::filesystem::path& log, const std::string& part) {
    return readFile(log).find(part) != std::string::npos;
}

TEST_F(E2eTest, WindowStartsAndEndsCleanlyOnTerminate) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        GTEST_SKIP() << "no X display";
    }
    const std::filesystem::path noCards = dir / "alsa.conf";
    std::ofstream(noCards).close();
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::setenv("ALSA_CONFIG_PATH", noCards.c_str(), 1);
    VelmoraProcess window(
        {"--data", dataDir.string(), "--log", logPath.string(), "--window-scale", "0.5"});
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("ALSA_CONFIG_PATH");
    // Real time here: the window runs on the wall clock. The splash hands over
    // to the first story after about 4 s.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!logHas(logPath, "\"scene\"") && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(logHas(logPath, "\"scene\"")) << window.errorText();
    window.terminate();
    EXPECT_EQ(window.finish(), 0) << window.errorText();
    auto entries = logEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_STREQ(entries.back()["kind"].GetString(), "end");
    EXPECT_NE(storedSettings().find("sessionCount"), std::string::npos);

    const std::string errors = window.errorText();
    EXPECT_EQ(errors.find("ALSA lib"), std::string::npos) << errors;
    std::size_t said = 0;
    for (std::size_t at = errors.find("no sound device"); at != std::string::npos;
         at = errors.find("no sound device", at + 1)) {
        ++said;
    }
    EXPECT_EQ(said, 1u) << errors;
}

} // namespace
