// The persistent key-value store: typed values kept in memory, written whole to
// one property list on flush. Main thread only.
#pragma once

#include "engine/platform/Value.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class Settings {
public:
    using Entry = std::pair<std::string, Value>;

    static Settings& instance();

    // A value of another type than asked for answers the fallback.
    bool getBool(std::string_view key, bool fallback) const;
    int getInt(std::string_view key, int fallback) const;
    std::string getString(std::string_view key, std::string_view fallback) const;
    void setBool(std::string_view key, bool value);
    void setInt(std::string_view key, int value);
    void setString(std::string_view key, std::string_view value);
    bool has(std::string_view key) const;
    bool remove(std::string_view key);

    // Replaces the store with the file's content. Missing file: empty store. A
    // damaged file is renamed to path + ".damaged-<unix time>" and the store starts
    // empty, so the next flush cannot overwrite it.
    void load(const std::string& path);
    const std::string& path() const { return path_; }
    // Writes the whole store atomically to the loaded path. On failure the changes
    // stay unwritten and the next flush tries again.
    bool flush();
    bool hasUnwrittenChanges() const { return dirty_; }

    // In the order keys were first stored (file order, then new keys).
    const std::vector<Entry>& entries() const { return entries_; }
    // Called after every successful write to disk.
    void setFlushObserver(std::function<void()> observer);
    void reset();

private:
    Settings() = default;
    const Value* lookup(std::string_view key) const;
    void store(std::string_view key, Value value);

    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
    std::string path_;
    bool dirty_ = false;
    std::function<void()> flushObserver_;
};

} // namespace engine
