// The headless front end: exact virtual frames, input in design coordinates,
// background, screenshots and the ending sequence.
#include "engine/frontends/HeadlessFrontend.h"

#include "engine/base/MainQueue.h"
#include "engine/platform/EffectsLog.h"
#include "engine/platform/FileWorker.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Settings.h"
#include "engine/render/Pixel.h"
#include "engine/scene/Director.h"
#include "tests/engine/FileSystemTempDir.h"
#include "tests/engine/FrontendTestApp.h"
#include "tests/engine/HttpTestServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

using namespace engine;

namespace {

// Launches a small app in a headless front end and advances it by hand, so time moves by counted
// frames and not by the wall clock. The tests then read the director's clock, the app's event list
// and counters, the drawn image and the captured effects log. Director, main queue, settings and
// log are shared by the whole process, so they are reset around each test. The frame is 200 by 300
// for a design of 400 by 600.
class HeadlessFrontendTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        MainQueue::instance().clear();
        EffectsLog::instance().reset();
        EffectsLog::instance().captureForTesting(true);
        dir = temp.path();
    }
    void TearDown() override {
        // Queued writes finish before the shared state is reset and before the temporary folder
        // goes away with the fixture.
        FileWorker::instance().drain();
        Settings::instance().reset();
        EffectsLog::instance().reset();
        Director::reset();
    }

    std::vector<std::string> linesOfKind(const std::string& kind) {
        std::vector<std::string> found;
        for (const std::string& line : EffectsLog::instance().capturedLines()) {
            // Matches the raw text of the log line, so it depends on there being no space after
            // the colon. The closing quote keeps "end" from matching a longer kind that starts the
            // same way.
            if (line.find("\"kind\":\"" + kind + "\"") != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

    // Each test its own folder: CTest runs them side by side.
    testutil::TempDir temp;
    std::filesystem::path dir;
    // Half the design size: one pixel is two design units.
    HeadlessFrontend frontend{{"Velmora", {200, 300}, 0}};
    FrontendTestApp app{{400, 600}};
};

} // namespace

TEST_F(HeadlessFrontendTest, StepsExactVirtualFramesAndDeliversInputInDesignUnits) {
    ASSERT_TRUE(frontend.launch(app));
    // 36 frames of a sixtieth of a second make the 0.6 seconds expected below.
    EXPECT_EQ(frontend.stepFrames(36), 36);
    EXPECT_NEAR(Director::instance().time(), 0.6, 1e-9);

    // A tap is a began and an ended at the same point, so this one call gives the first two
    // events.
    frontend.tap({100, 500});
    frontend.touchBegan({10, 20});
    frontend.touchMoved({30, 40});
    frontend.touchEnded({50, 60});
    frontend.back();
    EXPECT_EQ(app.events, (std::vector<std::string>{"began 100,500", "ended 100,500", "began 10,20",
                                                    "moved 30,40", "ended 50,60", "back"}));
}

TEST_F(HeadlessFrontendTest, RunEndsAfterTenVirtualSecondsOrWhenLaunchIsRefused) {
    EXPECT_EQ(frontend.run(app), 0);
    // The tolerance is wider than for short runs because rounding errors add up over some 600
    // frames.
    EXPECT_NEAR(Director::instance().time(), 10.0, 1e-6);
    EXPECT_TRUE(frontend.hasEnded());
    EXPECT_EQ(linesOfKind("end").size(), 1u);

    // The clock belongs to the director, which the first run left ended at ten seconds; the second
    // front end needs a fresh one.
    Director::reset();
    HeadlessFrontend second{{"Velmora", {200, 300}, 0}};
    app.refuseLaunch = true;
    EXPECT_EQ(second.run(app), 1);
}

TEST_F(HeadlessFrontendTest, BackgroundStopsTheClockAndCallsTheHooksOnce) {
    ASSERT_TRUE(frontend.launch(app));
    frontend.stepFrames(6);
    double before = Director::instance().time();

    frontend.background();
    frontend.background();
    // Frames asked for in the background leave the clock alone, so after foreground() the single
    // step lands exactly one frame past the old time and the 120 are not made up.
    frontend.stepFrames(120);
    EXPECT_DOUBLE_EQ(Director::instance().time(), before);
    frontend.foreground();
    frontend.stepFrames(1);

    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
    EXPECT_NEAR(Director::instance().time(), before + HeadlessFrontend::FRAME_SECONDS, 1e-9);
}

TEST_F(HeadlessFrontendTest, DrawsTheSceneIntoAFrameOfTheFrameSize) {
    ASSERT_TRUE(frontend.launch(app));
    frontend.stepFrames(1);
    const Image& frame = frontend.drawFrame();
    ASSERT_EQ(frame.width(), 200);
    ASSERT_EQ(frame.height(), 300);
    // The centre pixel lies well inside the layer, and the fill is opaque, so its channels come
    // out unchanged.
    uint32_t p = frame.pixel(100, 150);
    EXPECT_EQ(pixel::red(p), 200u);
    EXPECT_EQ(pixel::green(p), 40u);
    EXPECT_EQ(pixel::blue(p), 10u);

    auto png = dir / "shot.png";
    ASSERT_TRUE(frontend.screenshot(png.string()));
    std::ifstream in(png, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    // A PNG file starts with a byte that is not text, followed by the three letters, hence the
    // offset of one.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_FALSE(frontend.screenshot((dir / "missing-folder" / "shot.png").string()));
}

TEST_F(HeadlessFrontendTest, EndingDrainsQueuedWritesFlushesSettingsAndLogsEndOnce) {
    Settings::instance().load((dir / "settings.plist").string());
    ASSERT_TRUE(frontend.launch(app));
    Settings::instance().setInt("sessionCount", 3);
    auto save = dir / "save.plist";
    // The write is only queued here and the setting above only changed in memory; nothing in the
    // test drains or flushes them, so end() has to do both.
    FileWorker::instance().writeText(save.string(), "queued before the end", {});

    frontend.end();
    frontend.end();

    EXPECT_TRUE(std::filesystem::exists(save));
    EXPECT_TRUE(std::filesystem::exists(dir / "settings.plist"));
    EXPECT_FALSE(Settings::instance().hasUnwrittenChanges());
    EXPECT_EQ(linesOfKind("end").size(), 1u);
    EXPECT_EQ(frontend.stepFrames(5), 0) << "no frames after the end";
}

TEST_F(HeadlessFrontendTest, AnAppThatEndsItselfStopsTheFramesWithTheEndingSequence) {
    ASSERT_TRUE(frontend.launch(app));
    frontend.stepFrames(2);
    Director::instance().end();
    // Of ten frames asked for, one is counted: the director's end is noticed in that frame and the
    // rest are not run.
    EXPECT_EQ(frontend.stepFrames(10), 1);
    EXPECT_TRUE(frontend.hasEnded());
    EXPECT_EQ(linesOfKind("end").size(), 1u);
}

TEST_F(HeadlessFrontendTest, SettleWaitsForTheNetworkThenDeliversInOneFrame) {
    HttpTestServer server;
    server.post("/current", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("{}", "application/json");
    });
    server.start();
    ASSERT_TRUE(frontend.launch(app));
    std::optional<long> status;
    bool fileDone = false;
    HttpClient::instance().post({server.url("/current"), {}, "{}"},
                                [&](const HttpResponse& r) { status = r.status; });
    FileWorker::instance().writeText((dir / "counts.json").string(), "{}",
                                     [&](bool ok) { fileDone = ok; });
    uint64_t frames = Director::instance().frameCount();

    EXPECT_TRUE(frontend.settle(10));
    // Both completions, network and file, arrive within a single frame, however long the wait for
    // them took.
    EXPECT_EQ(Director::instance().frameCount(), frames + 1);
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(fileDone);
}
