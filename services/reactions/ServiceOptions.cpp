// Numbers are parsed whole and range-checked; a bad flag is a usage error, not a default.
#include "services/reactions/ServiceOptions.h"

#include "engine/platform/XdgPaths.h"

#include <charconv>
#include <cstdlib>
#include <limits>

namespace reactions {
namespace {

template <typename T> bool parseNumber(const std::string& text, T min, T max, T& out) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) {
        return false;
    }
    out = value;
    return true;
}

// HOST:PORT, with an IPv6 host in brackets: [::1]:8088.
bool parseListen(const std::string& text, std::string& host, int& port) {
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    std::string name = text.substr(0, colon);
    if (name.size() > 2 && name.front() == '[' && name.back() == ']') {
        name = name.substr(1, name.size() - 2);
    }
    if (!parseNumber(text.substr(colon + 1), 0, 65535, port)) {
        return false;
    }
    host = name;
    return true;
}

} // namespace

const char* usageText() {
    return "usage: velmora-reactions [options]\n"
           "  --listen HOST:PORT        address to serve on (default 127.0.0.1:8088)\n"
           "  --db PATH                 SQLite database file (default\n"
           "                            $XDG_DATA_HOME/velmora/reactions.sqlite3)\n"
           "  --rate-limit N            requests a second per client address, 0 for no\n"
           "                            limit (default 100)\n"
           "  --max-batch N             votes committed together at most (default 1024;\n"
           "                            1 commits every vote on its own)\n"
           "  --max-workers N           connection workers at most (default 2048)\n"
           "  --read-timeout S          seconds a request may take to arrive (default 5)\n"
           "  --keep-alive-timeout S    seconds an idle connection is kept (default 2)\n"
           "  --help                    this text\n";
}

std::string defaultDatabasePath() {
    // Without a home the database goes to the working folder's .local/share, as
    // it always has: a service started with no environment still runs.
    std::string home = engine::xdg::dataHome();
    return (home.empty() ? std::string("./.local/share") : home) + "/velmora/reactions.sqlite3";
}

std::variant<ServiceOptions, UsageError> parseServiceOptions(const std::vector<std::string>& args) {
    ServiceOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help" || flag == "-h") {
            options.help = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            return UsageError{flag + ": unknown option or missing value"};
        }
        const std::string& value = args[++i];
        bool ok = true;
        int seconds = 0;
        if (flag == "--listen") {
            ok = parseListen(value, options.host, options.port);
        } else if (flag == "--db") {
            ok = !value.empty();
            options.database = value;
        } else if (flag == "--rate-limit") {
            ok = parseNumber(value, 0.0, 1e9, options.limits.rateLimit);
        } else if (flag == "--max-batch") {
            ok = parseNumber<std::size_t>(value, 1, 1000000, options.maxBatch);
        } else if (flag == "--max-workers") {
            ok = parseNumber<std::size_t>(value, 1, 100000, options.limits.maxWorkers);
            options.limits.minWorkers =
                std::min(options.limits.minWorkers, options.limits.maxWorkers);
        } else if (flag == "--read-timeout") {
            ok = parseNumber(value, 1, 3600, seconds);
            options.limits.readTimeoutSeconds = seconds;
            options.limits.writeTimeoutSeconds = seconds;
        } else if (flag == "--keep-alive-timeout") {
            ok = parseNumber(value, 1, 3600, seconds);
            options.limits.keepAliveTimeoutSeconds = seconds;
        } else {
            return UsageError{flag + ": unknown option"};
        }
        if (!ok) {
            return UsageError{flag + ": invalid value '" + value + "'"};
        }
    }
    return options;
}

} // namespace reactions
