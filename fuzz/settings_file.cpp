// The settings file as the store loads it at start-up: any content gives a usable
// store, and a damaged file is moved aside rather than left for the next flush.
#include "engine/platform/Settings.h"
#include "fuzz/FuzzInput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::filesystem::path folder = fuzz::scratchFolder() / "settings";
    std::filesystem::remove_all(folder);
    fuzz::writeScratchFile(folder / "settings.plist", fuzz::asText(data, size));
    engine::Settings& settings = engine::Settings::instance();
    settings.reset();
    settings.load((folder / "settings.plist").string());
    for (const auto& [key, value] : settings.entries()) {
        (void)settings.getString(key, "");
        (void)settings.getInt(key, 0);
    }
    settings.setInt("fuzzProbe", 1);
    if (!settings.flush() || settings.getInt("fuzzProbe", 0) != 1) {
        std::abort();
    }
    settings.reset();
    return 0;
}
