// Damaged files at start-up: random truncations and bit flips of the settings file
// and of a saved reading. Every start of the whole app ends cleanly, so does the
// start after it (no crash loop), and a file that no longer reads is kept aside
// under "NAME.damaged-..." with its bytes, never overwritten. VELMORA_DAMAGED_STARTS
// sets the number of damaged starts.
#include "HeadlessRun.h"

#include "engine/platform/PropertyList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace {

using reliability::runHeadless;

constexpr const char* STORY = "lantern_path";
// Opens the story, reads a few messages so that a save is written, and quits.
constexpr const char* READ_SCRIPT = "wait 2\ntap 400 600\nwait 2\ntap 400 600\nwait 2\nquit\n";
constexpr const char* RESTART_SCRIPT = "wait 2\ntap 400 600\nwait 1\nquit\n";

std::string damage(std::string bytes, std::mt19937& random) {
    switch (random() % 3) {
    case 0: // cut short, as a write torn by a power cut would be
        bytes.resize(random() % (bytes.size() + 1));
        break;
    case 1: // a few flipped bits, as a failing card would give
        for (int flips = 1 + static_cast<int>(random() % 8); flips > 0 && !bytes.empty(); --flips) {
            bytes[random() % bytes.size()] ^= static_cast<char>(1 << (random() % 8));
        }
        break;
    default: // both
        bytes.resize(random() % (bytes.size() + 1));
        if (!bytes.empty()) {
            bytes[random() % bytes.size()] ^= static_cast<char>(1 << (random() % 8));
        }
    }
    return bytes;
}

// The files beside `file` whose names start with its name and ".damaged-".
std::vector<std::filesystem::path> asideCopies(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> found;
    std::string prefix = file.filename().string() + ".damaged-";
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) {
            found.push_back(entry.path());
        }
    }
    return found;
}

int damagedStarts() {
    const char* text = std::getenv("VELMORA_DAMAGED_STARTS");
    return text ? std::max(1, std::atoi(text)) : 60;
}

TEST(DamagedFiles, EveryStartIsCleanAndUnreadableFilesAreKeptAside) {
    auto root = reliability::freshFolder("damaged");
    auto pristine = root / "pristine";
    auto first = runHeadless(pristine, READ_SCRIPT, {"--story", STORY});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::filesystem::path files[] = {"settings.plist",
                                           std::string("save/") + STORY + ".plist"};
    for (const auto& file : files) {
        ASSERT_TRUE(std::filesystem::exists(pristine / file)) << file;
    }

    std::mt19937 random(1223);
    int starts = damagedStarts(), unreadable = 0;
    for (int start = 0; start < starts && !testing::Test::HasFailure(); ++start) {
        auto data = root / ("start-" + std::to_string(start));
        std::filesystem::copy(pristine, data, std::filesystem::copy_options::recursive);
        const std::filesystem::path& file = files[start % 2];
        std::string damaged = damage(reliability::readFile(pristine / file), random);
        reliability::writeFile(data / file, damaged);
        // A document the loaders refuse; the settings store also refuses a
        // non-dictionary, the reader a save that is not a non-empty array.
        std::optional<engine::Value> parsed = engine::parsePropertyList(damaged);
        bool refused = !parsed || (start % 2 == 0 ? !parsed->isDictionary() : !parsed->isArray());

        for (int run = 0; run < 2; ++run) {
            auto result =
                runHeadless(data, run == 0 ? READ_SCRIPT : RESTART_SCRIPT, {"--story", STORY});
            ASSERT_EQ(result.exitCode, 0) << "start " << start << " run " << run << " of " << file
                                          << " (signal " << result.signal << ")\n"
                                          << result.output;
        }
        if (refused) {
            ++unreadable;
            auto copies = asideCopies(data / file);
            ASSERT_EQ(copies.size(), 1u) << "start " << start << ": " << file << " not kept aside";
            EXPECT_EQ(reliability::readFile(copies.front()), damaged) << "start " << start;
            // The restarted app wrote a fresh, readable file in its place.
            EXPECT_TRUE(engine::readPropertyListFile((data / file).string())) << "start " << start;
        }
        std::filesystem::remove_all(data);
    }
    std::printf("damaged starts %d (x2 runs), unreadable files kept aside %d\n", starts,
                unreadable);
    std::filesystem::remove_all(root);
}

} // namespace
