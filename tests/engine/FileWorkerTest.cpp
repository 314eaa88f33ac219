// The file worker: jobs in order, completions on the main queue, completions of
// dead owners dropped.
#include "engine/platform/FileWorker.h"
#include "engine/base/MainQueue.h"
#include "engine/base/WeakCallback.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/PropertyList.h"
#include "tests/engine/FileSystemTempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace engine;

namespace {

// Drives the one shared file worker from the test's own thread and looks at each outcome in two
// steps. Draining the worker waits until the queued jobs have run, and draining the main queue
// then runs their completions on the calling thread. Jobs and completions capture locals by
// reference, so each test drains before its body returns. Worker, main queue and file system are
// singletons, so what one test leaves behind would reach the next unless TearDown empties it.
class FileWorkerTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The worker goes first: a job still running could post its completion after the clear,
        // and the next test would then run it.
        worker.drain();
        MainQueue::instance().clear();
        FileSystem::instance().reset();
    }
    FileWorker& worker = FileWorker::instance();
    testutil::TempDir dir;
};

struct Owner : Object {
    std::vector<bool> results;
};

} // namespace

TEST_F(FileWorkerTest, JobsRunInOrderAndCompleteOnTheMainQueue) {
    std::string path = dir / "save.plist";
    std::vector<std::string> events;
    const std::thread::id mainThread = std::this_thread::get_id();
    // Atomic because the job writes it on the worker's thread while the test reads it on this one.
    std::atomic<bool> workerThreadSeen{false};

    // The same question is asked before and after the write, so "missing" followed by "exists"
    // shows that the jobs kept their order.
    worker.exists(path, [&](bool found) { events.push_back(found ? "exists" : "missing"); });
    Value record;
    record.dictionary().set("json", Value("story.json"));
    record.dictionary().set("index", Value(5));
    worker.writePropertyList(path, Value(Value::Array{record}),
                             [&](bool ok) { events.push_back(ok ? "written" : "failed"); });
    worker.exists(path, [&](bool found) { events.push_back(found ? "exists" : "missing"); });
    // A null completion is allowed and adds no event, so seven jobs give six events.
    worker.writeText(dir / "likes.json", "{\"json\":{}}", nullptr);
    worker.run([&] { workerThreadSeen = std::this_thread::get_id() != mainThread; },
               [&] { events.push_back(std::this_thread::get_id() == mainThread ? "main" : "?"); });
    worker.remove(path, [&](bool ok) { events.push_back(ok ? "removed" : "not removed"); });
    worker.remove(path, [&](bool ok) { events.push_back(ok ? "removed" : "not removed"); });

    worker.drain();
    EXPECT_TRUE(worker.idle());
    EXPECT_TRUE(events.empty()) << "completions wait for the main thread";
    MainQueue::instance().drain();
    EXPECT_EQ(events, (std::vector<std::string>{"missing", "written", "exists", "main", "removed",
                                                "not removed"}));
    EXPECT_TRUE(workerThreadSeen);
    EXPECT_EQ(FileSystem::instance().readText(dir / "likes.json"), "{\"json\":{}}");
}

TEST_F(FileWorkerTest, CompletionOfADeadOwnerIsDropped) {
    Ref<Owner> survivor = makeRef<Owner>();
    WeakRef<Owner> watched;
    {
        Ref<Owner> doomed = makeRef<Owner>();
        watched = doomed;
        // The completion is made while the owner lives but runs only at the main queue's drain,
        // after the block has released it. unsafeGet() relies on weakCallback having found the
        // owner alive.
        worker.exists(dir.path(), weakCallback(watched, [owner = watched](bool found) {
                          owner.unsafeGet()->results.push_back(found);
                      }));
    }
    worker.exists(dir.path(), weakCallback(survivor.get(), [s = survivor.get()](bool found) {
                      s->results.push_back(found);
                  }));
    worker.drain();
    EXPECT_TRUE(watched.expired());
    // The dropped completion still takes a place in the queue and is counted, hence 2 although one
    // result is recorded.
    EXPECT_EQ(MainQueue::instance().drain(), 2u);
    EXPECT_EQ(survivor->results, std::vector<bool>{true});
}

TEST_F(FileWorkerTest, ShutdownFinishesQueuedWorkAndTheWorkerRestarts) {
    std::atomic<int> ran{0};
    for (int i = 0; i < 50; ++i) {
        worker.run([&] { ++ran; }, nullptr);
    }
    worker.shutdown();
    EXPECT_EQ(ran, 50);
    bool written = false;
    // No explicit restart is needed: handing over a job after shutdown() is enough.
    worker.writeText(dir / "after.txt", "x", [&](bool ok) { written = ok; });
    worker.drain();
    MainQueue::instance().drain();
    EXPECT_TRUE(written);
}

TEST_F(FileWorkerTest, AThrowingJobDoesNotStopLaterJobs) {
    bool later = false;
    worker.run([] { throw std::runtime_error("disk on fire"); }, nullptr);
    worker.exists(dir.path(), [&](bool found) { later = found; });
    worker.drain();
    MainQueue::instance().drain();
    EXPECT_TRUE(later);
}
