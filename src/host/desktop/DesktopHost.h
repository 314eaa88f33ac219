// The desktop's stand-ins for what the phone host does itself: clipboard,
// support mail, the user's data export and the locale's country.
#pragma once

#include <optional>
#include <string>

inline constexpr const char* DATA_EXPORT_FILE = "velmora-data-export.json";

// "US" from LC_ALL / LC_MESSAGES / LANG such as "en_US.UTF-8"; "" when unknown.
std::string desktopLocaleCountry();
// Only while SDL's video is up; headless runs have no clipboard.
void copyToDesktopClipboard(const std::string& text);
// mailto: the "supportEmail" setting, through the system browser.
void openFeedbackMail();
// Everything stored for the user (settings and the files under "save/") as one
// JSON document in the data folder. Returns its path, nullopt when not written.
std::optional<std::string> writeUserDataExport();
// writeUserDataExport, then a message box naming the file.
void exportUserData();
