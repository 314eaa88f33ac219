// Desktop stand-ins for the host's own screens. The data export gathers the
// settings store and every readable file under "save/" into one JSON document.
#include "src/host/desktop/DesktopHost.h"

#include "engine/base/Json.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/PropertyList.h"
#if VELMORA_WITH_SDL
#include "engine/platform/SdlLibrary.h"
#endif
#include "engine/platform/Settings.h"
#include "engine/platform/UrlOpener.h"
#include "src/core/DeploymentSettings.h"
#include "src/core/JsonGuard.h"
#include "src/story/WholeFile.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

// A save file as JSON: plists converted, JSON files embedded when they parse,
// anything else as its text.
std::string saveFileJson(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    if (extension == ".plist") {
        if (auto value = engine::readPropertyListFile(path.string())) {
            return value->toJson();
        }
    }
    auto text = story::readWholeFile(path);
    if (!text) {
        return "null";
    }
    rapidjson::Document doc;
    if (extension == ".json" && parseJsonGuarded(doc, *text)) {
        return *text;
    }
    return engine::jsonQuote(*text);
}

std::string settingsJson() {
    engine::JsonObjectWriter object;
    for (const auto& [key, value] : engine::Settings::instance().entries()) {
        object.addRaw(key, value.toJson());
    }
    return object.object();
}

// The error_code overload turns a missing folder into an empty iteration, so the result is then an
// object without members. Subfolders are not entered.
std::string saveFolderJson(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error)) {
            files.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting gives the same files the same order in each export.
    std::sort(files.begin(), files.end());
    engine::JsonObjectWriter object;
    for (const auto& path : files) {
        object.addRaw(path.filename().string(), saveFileJson(path));
    }
    return object.object();
}

// "en_US.UTF-8" leaves "US.UTF-8" after the underscore and then "US"; "de_at@euro" gives "AT". "C"
// has no underscore and "es_419" has digits, so both give an empty string.
std::string countryFromLocale(std::string_view locale) {
    // language[_TERRITORY][.codeset][@modifier]
    auto underscore = locale.find('_');
    if (underscore == std::string_view::npos) {
        return {};
    }
    std::string_view rest = locale.substr(underscore + 1);
    rest = rest.substr(0, rest.find_first_of(".@"));
    std::string country;
    for (char c : rest) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
            return {};
        }
        country += static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
    }
    return country.size() == 2 ? country : std::string();
}

} // namespace

std::string desktopLocaleCountry() {
    // The first variable that is set and not empty decides, even when it names no country:
    // LC_ALL=C with LANG=en_US gives an empty string.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            return countryFromLocale(value);
        }
    }
    return {};
}

void copyToDesktopClipboard([[maybe_unused]] const std::string& text) {
#if VELMORA_WITH_SDL
    const engine::SdlLibrary* sdl = engine::loadedSdl();
    if (sdl && sdl->SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        sdl->SDL_SetClipboardText(text.c_str());
    }
#endif
}

void openFeedbackMail() {
    engine::openUrl("mailto:" + DeploymentSettings::supportEmail());
}

std::optional<std::string> writeUserDataExport() {
    engine::FileSystem& files = engine::FileSystem::instance();
    const std::string& dataFolder = files.writablePath();
    if (dataFolder.empty()) {
        return std::nullopt;
    }
    engine::JsonObjectWriter document;
    document.addRaw("settings", settingsJson());
    // The path is joined without a separator, so writablePath must end in one. The export itself
    // is written beside "save/", not in it, so a later export does not swallow an earlier one.
    document.addRaw("save", saveFolderJson(dataFolder + "save/"));
    std::string path = dataFolder + DATA_EXPORT_FILE;
    if (!files.writeAtomically(path, document.object() + "\n")) {
        return std::nullopt;
    }
    return path;
}

void exportUserData() {
    if (auto path = writeUserDataExport()) {
        engine::showMessageBox("Your data",
                               "Everything Velmora stores for you was saved to " + *path);
    } else {
        engine::showMessageBox("Your data", "Your data could not be exported.");
    }
}
