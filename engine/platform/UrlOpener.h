// Opens an address in the system browser. Only http, https and mailto addresses
// are passed on, as one argument to xdg-open: never through a shell.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class UrlOpenerMode {
    RecordOnly, // headless and tests: remembered and logged, nothing is started
    System,     // desktop: xdg-open
};

class UrlOpener {
public:
    static UrlOpener& instance();

    void setMode(UrlOpenerMode mode);
    UrlOpenerMode mode() const;

    // http:// or https:// with something after it, or mailto: with something
    // after it; scheme in any case; no control characters anywhere.
    static bool isOpenable(std::string_view url);

    // False for an address that is not openable or when xdg-open cannot be
    // started. An accepted address is logged as an "openURL" effect.
    bool open(std::string_view url);

    std::vector<std::string> opened() const;
    void clear();

private:
    UrlOpener() = default;
    bool launch(const std::string& url);

    mutable std::mutex mutex_;
    UrlOpenerMode mode_ = UrlOpenerMode::RecordOnly;
    std::vector<std::string> opened_;
};

inline bool openUrl(std::string_view url) {
    return UrlOpener::instance().open(url);
}

} // namespace engine
