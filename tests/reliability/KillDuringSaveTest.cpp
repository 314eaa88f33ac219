// SIGKILL at random moments while a child process saves readings and reactions and
// changes settings under the app's deferred flush, then a restart in the same data
// folder: every file parses and holds either its previous or its next version, and
// settings lose at most the changes of the last 2 seconds. VELMORA_CRASH_KILLS sets
// the number of kills (scripts/crash-soak runs 10,000).
#include "ReliabilitySupport.h"

#include "engine/platform/FileSystem.h"
#include "engine/platform/PropertyList.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "src/core/VelGame.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the child tells the parent, one record per event, through a pipe. Writes
// to a pipe are atomic at this size, so a kill never leaves half a record.
struct Record {
    char kind; // 'R'/'r' reading about to be written / written, 'Q'/'q' reactions, 'F' frame done
    int32_t value;
};

constexpr int FRAMES_PER_SAVE = 2;
// The deferred flush runs 2 s after the first change of a burst; one more frame of
// slack covers the frame the flush runs in.
constexpr int FLUSH_FRAMES = 120 + 2;

// Big enough that a torn write would show: a few KB with the version everywhere.
engine::Value readingVersion(int version) {
    engine::Value::Array path;
    for (int i = 0; i < 40; ++i) {
        engine::Value::Dictionary entry;
        entry.append("json", engine::Value("part_" + std::to_string(version) + "_" +
                                           std::to_string(i) + ".json"));
        entry.append("index", engine::Value(version));
        path.emplace_back(std::move(entry));
    }
    return engine::Value(std::move(path));
}

engine::Value reactionsVersion(int version) {
    engine::Value::Dictionary lines;
    for (int line = 0; line < 60; ++line) {
        lines.append(std::to_string(line * 7 + version), engine::Value((line + version) % 5));
    }
    return engine::Value(std::move(lines));
}

struct Paths {
    std::filesystem::path folder;
    std::string settings() const { return (folder / "settings.plist").string(); }
    std::string reading() const { return (folder / "save" / "lantern_path.plist").string(); }
    std::string reactions() const {
        return (folder / "save" / "lantern_path_emojis.plist").string();
    }
};

void send(int fd, char kind, int value) {
    Record record{kind, value};
    if (::write(fd, &record, sizeof record) != sizeof record) {
        ::_exit(3);
    }
}

// The child: continues the version counters from where the parent found them and
// runs frames until it is killed.
[[noreturn]] void runWriter(const Paths& paths, int fd, int reading, int reactions, int tick) {
    engine::Director::reset();
    VelGame::destroyInstance();
    engine::Settings& settings = engine::Settings::instance();
    settings.reset();
    settings.load(paths.settings());
    engine::FileSystem::instance().setWritablePath(paths.folder.string());
    for (int frame = 1;; ++frame) {
        settings.setInt("tick", ++tick);
        VelGame::getInstance()->scheduleUserDefaultFlush();
        if (frame % FRAMES_PER_SAVE == 0) {
            send(fd, 'R', ++reading);
            if (!engine::writePropertyListFile(paths.reading(), readingVersion(reading))) {
                send(fd, 'X', errno);
            }
            send(fd, 'r', reading);
            send(fd, 'Q', ++reactions);
            if (!engine::writePropertyListFile(paths.reactions(), reactionsVersion(reactions))) {
                send(fd, 'X', errno);
            }
            send(fd, 'q', reactions);
        }
        engine::Director::instance().stepFrame(1.0 / 60);
        send(fd, 'F', tick);
    }
}

// The version a file holds, checked to be exactly one of the written versions.
int versionIn(const std::string& path, int low, int high, engine::Value (*make)(int)) {
    std::optional<engine::Value> value = engine::readPropertyListFile(path);
    if (!value) {
        ADD_FAILURE() << path << " does not parse";
        return -1;
    }
    for (int version = high; version >= low; --version) {
        if (version > 0 && *value == make(version)) {
            return version;
        }
    }
    ADD_FAILURE() << path << " is neither version " << low << " nor " << high;
    return -1;
}

int killCount() {
    const char* text = std::getenv("VELMORA_CRASH_KILLS");
    return text ? std::max(1, std::atoi(text)) : 1000;
}

TEST(KillDuringSave, EveryFileIsOldOrNewAndSettingsLoseAtMostTwoSeconds) {
    // Page-cache files survive a killed process exactly like disk files do, so a
    // memory-backed folder tests the same thing at a fraction of the cost.
    // /dev/shm may be missing or read-only (a chroot, a container): the
    // temporary folder then does the same job, only slower.
    std::error_code error;
    Paths paths{std::filesystem::path("/dev/shm") / ("velmora-kill-" + std::to_string(::getpid()))};
    std::filesystem::remove_all(paths.folder, error);
    std::filesystem::create_directories(paths.folder / "save", error);
    if (error) {
        paths.folder = reliability::freshFolder("kill");
        std::filesystem::create_directories(paths.folder / "save");
    }

    std::mt19937 random(20261223);
    // Versions handed out so far, and the versions the files were found holding.
    int reading = 0, reactions = 0, tick = 0;
    int readingOnDisk = 0, reactionsOnDisk = 0;
    int kills = killCount(), midWrite = 0, settingsChecked = 0;
    for (int kill = 0; kill < kills && !HasFailure(); ++kill) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            runWriter(paths, pipeFds[1], reading, reactions, tick);
        }
        ::close(pipeFds[1]);

        // Most kills land within the first second; one in four runs long enough
        // for the deferred settings flush to have been due.
        int frames = random() % 4 == 0 ? FLUSH_FRAMES + static_cast<int>(random() % 120)
                                       : 1 + static_cast<int>(random() % 60);
        int readingAck = readingOnDisk, readingSent = readingOnDisk;
        int reactionsAck = reactionsOnDisk, reactionsSent = reactionsOnDisk;
        int firstTick = tick + 1, doneTick = tick;
        auto take = [&](const Record& record) {
            switch (record.kind) {
            case 'R':
                readingSent = record.value;
                break;
            case 'r':
                readingAck = record.value;
                break;
            case 'Q':
                reactionsSent = record.value;
                break;
            case 'q':
                reactionsAck = record.value;
                break;
            case 'F':
                doneTick = record.value;
                break;
            case 'X':
                ADD_FAILURE() << "a save failed, errno " << record.value;
                break;
            }
        };
        Record record{};
        int framesSeen = 0;
        while (framesSeen < frames && ::read(pipeFds[0], &record, sizeof record) == sizeof record) {
            take(record);
            framesSeen += record.kind == 'F';
        }
        // A random spin moves the kill off the frame boundary, into a write.
        volatile unsigned spin = 0;
        for (unsigned i = random() % 200000; i > 0; --i) {
            spin = spin + 1;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        while (::read(pipeFds[0], &record, sizeof record) == sizeof record) {
            take(record);
        }
        ::close(pipeFds[0]);
        midWrite += readingSent != readingAck || reactionsSent != reactionsAck;

        // The restart: what the next run of the app would read.
        if (readingSent > 0) {
            readingOnDisk = versionIn(paths.reading(), readingAck, readingSent, readingVersion);
        }
        if (reactionsSent > 0) {
            reactionsOnDisk =
                versionIn(paths.reactions(), reactionsAck, reactionsSent, reactionsVersion);
        }
        engine::Settings& settings = engine::Settings::instance();
        settings.reset();
        settings.load(paths.settings());
        int stored = settings.getInt("tick", 0);
        int lastChange = std::max(doneTick, tick);
        EXPECT_LE(stored, lastChange + 1) << "kill " << kill;
        if (doneTick - firstTick + 1 > FLUSH_FRAMES) {
            ++settingsChecked;
            EXPECT_GE(stored, doneTick - FLUSH_FRAMES)
                << "kill " << kill << ": settings lost more than 2 s";
        }
        // The restarted writer continues after the newest value any file may hold.
        tick = std::max(stored, lastChange + 1);
        reading = std::max(reading, readingSent);
        reactions = std::max(reactions, reactionsSent);
    }
    int temporaries = 0;
    for (const auto& [name, bytes] : reliability::snapshot(paths.folder)) {
        EXPECT_EQ(name.find(".damaged"), std::string::npos)
            << "a start found " << name << " damaged";
        temporaries += name.find(".tmp-") != std::string::npos;
    }
    // A kill between creating and renaming a temporary leaves it behind; they are
    // never read, only counted here.
    std::printf("kills %d, mid-write %d, settings checked after 2 s %d, temporaries left %d\n",
                kills, midWrite, settingsChecked, temporaries);
    engine::Settings::instance().reset();
    engine::FileSystem::instance().reset();
    std::filesystem::remove_all(paths.folder);
}

} // namespace
