// The settings store on disk: one property list whose root is a dictionary.
#include "engine/platform/Settings.h"

#include "engine/platform/PropertyList.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>

namespace engine {

// Keeps the settings in entries_, in the order keys were first stored, with index_ mapping each
// key to its position there; the two must change together. Getters go through lookup and setters
// through store, which marks the store dirty. load fills both containers and remembers the path,
// and flush writes to that path, so it fails until a path has been loaded.
Settings& Settings::instance() {
    static Settings settings;
    return settings;
}

// The pointer leads into entries_, so it holds only until the next store, remove, load or reset.
const Value* Settings::lookup(std::string_view key) const {
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

void Settings::store(std::string_view key, Value value) {
    std::string name(key);
    auto it = index_.find(name);
    if (it != index_.end()) {
        entries_[it->second].second = std::move(value);
    } else {
        // The index entry is made first, while entries_.size() is still the new entry's position
        // and name has not been moved away.
        index_.emplace(name, entries_.size());
        entries_.emplace_back(std::move(name), std::move(value));
    }
    dirty_ = true;
}

bool Settings::getBool(std::string_view key, bool fallback) const {
    const Value* value = lookup(key);
    return value && value->isBool() ? value->asBool() : fallback;
}

int Settings::getInt(std::string_view key, int fallback) const {
    const Value* value = lookup(key);
    if (!value || !value->isInt()) {
        return fallback;
    }
    int64_t number = value->asInt();
    // A number from a foreign file that does not fit is as good as missing.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        return fallback;
    }
    return static_cast<int>(number);
}

std::string Settings::getString(std::string_view key, std::string_view fallback) const {
    const Value* value = lookup(key);
    return value && value->isString() ? value->asString() : std::string(fallback);
}

void Settings::setBool(std::string_view key, bool value) {
    store(key, Value(value));
}
void Settings::setInt(std::string_view key, int value) {
    store(key, Value(value));
}
void Settings::setString(std::string_view key, std::string_view value) {
    store(key, Value(value));
}

bool Settings::has(std::string_view key) const {
    return lookup(key) != nullptr;
}

bool Settings::remove(std::string_view key) {
    auto it = index_.find(std::string(key));
    if (it == index_.end()) {
        return false;
    }
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
    // Erasing shifts every later entry down by one, so the positions are rebuilt: with a, b, c at
    // 0, 1, 2, removing a leaves b at 0 and c at 1.
    index_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        index_.emplace(entries_[i].first, i);
    }
    dirty_ = true;
    return true;
}

void Settings::load(const std::string& path) {
    // Unwritten changes of the previous store are discarded here. The path is kept even when the
    // file is missing, so a later flush can create it.
    entries_.clear();
    index_.clear();
    dirty_ = false;
    path_ = path;
    // The store's path names a file, never a content name: no search paths here.
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error)) {
        return;
    }
    std::optional<Value> root = readPropertyListFile(path);
    if (root && root->isDictionary()) {
        for (const auto& [key, value] : root->asDictionary()) {
            // Filled directly and not through store, so a freshly loaded store does not count as
            // changed.
            index_.emplace(key, entries_.size());
            entries_.emplace_back(key, value);
        }
        return;
    }
    // Keep the damaged file for inspection; a later flush must not overwrite it.
    std::string aside = path + ".damaged-" + std::to_string(std::time(nullptr));
    // If the plain name is taken, -1, -2 and so on are added until a free one is found.
    for (int attempt = 1; std::filesystem::exists(aside, error); ++attempt) {
        aside =
            path + ".damaged-" + std::to_string(std::time(nullptr)) + "-" + std::to_string(attempt);
    }
    std::rename(path.c_str(), aside.c_str());
}

bool Settings::flush() {
    if (path_.empty()) {
        return false;
    }
    Value::Dictionary dictionary;
    for (const auto& [key, value] : entries_) {
        dictionary.append(key, value);
    }
    if (!writePropertyListFile(path_, Value(std::move(dictionary)))) {
        return false;
    }
    // Cleared only after a successful write and before the observer runs, so the observer already
    // sees no unwritten changes.
    dirty_ = false;
    if (flushObserver_) {
        flushObserver_();
    }
    return true;
}

void Settings::setFlushObserver(std::function<void()> observer) {
    flushObserver_ = std::move(observer);
}

void Settings::reset() {
    entries_.clear();
    index_.clear();
    path_.clear();
    dirty_ = false;
    flushObserver_ = nullptr;
}

} // namespace engine
