// The options on CLI11: numbers are parsed whole and range-checked, and a bad value
// is a usage error, not a default. Timeouts are seconds and may have a fraction.
#include "services/reactions/ServiceOptions.h"

#include "engine/platform/XdgPaths.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace reactions {
namespace {

// HOST:PORT, with an IPv6 host in brackets: [::1]:8088.
bool parseListen(const std::string& text, std::string& host, int& port) {
    // The last colon separates the port, since an IPv6 host has colons of its own: "[::1]:8088"
    // splits at index 5 into "[::1]" and "8088". A leading colon means an empty host and is
    // refused.
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    std::string name = text.substr(0, colon);
    // The size test leaves "[]" as it is rather than turning it into an empty host.
    if (name.size() > 2 && name.front() == '[' && name.back() == ']') {
        name = name.substr(1, name.size() - 2);
    }
    std::string digits = text.substr(colon + 1);
    int value = 0;
    // from_chars stops at the first character that is not part of the number, so "80x" parses as
    // 80 and is caught by the `end` test. Empty digits and values too big for an int come back as
    // `ec`, while "-1" and "70000" fail the range. Port 0 passes.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size() || value < 0 || value > 65535) {
        return false;
    }
    // Written only once everything has been checked, so a failure leaves the caller's host and
    // port as they were.
    host = name;
    port = value;
    return true;
}

// Holds the timeouts as fractional seconds while CLI11 fills them. They overwrite the ones in
// ServerLimits after each successful parse, so a default changed only there has no effect on the
// command line.
struct Seconds {
    double request = 10;
    double keepAlive = 5;
    double write = 10;
};

void describe(CLI::App& app, ServiceOptions& options, std::string& listen, Seconds& seconds) {
    auto& limits = options.limits;
    // A flag given twice keeps its last value, so scripts can override a default flag.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--listen", listen, "HOST:PORT to serve on (IPv6 in brackets)")
        ->default_str("127.0.0.1:8088")
        ->type_name("HOST:PORT");
    app.add_option("--db", options.database, "SQLite database file")
        ->default_str("$XDG_DATA_HOME/velmora/reactions.sqlite3")
        ->type_name("PATH")
        ->check([](const std::string& value) {
            return value.empty() ? std::string("must not be empty") : std::string();
        });
    auto* store =
        app.add_option("--store", options.store,
                       "PostgreSQL instead of SQLite: a libpq connection string or "
                       "postgresql:// URI; any number of instances may share the database")
            ->type_name("CONNINFO")
            ->check([](const std::string& value) {
                bool uri =
                    value.rfind("postgresql://", 0) == 0 || value.rfind("postgres://", 0) == 0;
                return uri || value.find('=') != std::string::npos
                           ? std::string()
                           : std::string("expected a postgresql:// URI or key=value pairs");
            });
    store->excludes(app.get_option("--db"));
    app.add_option("--content", options.contentDirs,
                   "content folder whose stories and line values alone take votes; repeat "
                   "for several, searched in order (default: any story, within the caps)")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false)
        ->type_name("DIR");
    app.add_option("--trusted-proxy", limits.trustedProxies,
                   "address of a reverse proxy whose X-Real-IP names the client; repeat for "
                   "several")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false)
        ->type_name("ADDR");
    app.add_option("--threads", limits.threads, "event loops, one thread each (default: cores)")
        ->check(CLI::Range(1, 1024))
        ->type_name("N");
    app.add_option("--max-batch", options.maxBatch,
                   "votes committed together at most; 1 commits every vote on its own")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000000))
        ->type_name("N");
    app.add_option("--rate-limit", limits.rateLimit,
                   "requests and new connections a second per client address, 0 for no limit")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 1e9))
        ->type_name("N");
    app.add_option("--request-timeout", seconds.request,
                   "seconds a whole request, headers and body, may take to arrive")
        ->capture_default_str()
        ->check(CLI::Range(0.05, 3600.0))
        ->type_name("SECONDS");
    app.add_option("--keep-alive-timeout", seconds.keepAlive,
                   "seconds an idle connection is kept open")
        ->capture_default_str()
        ->check(CLI::Range(0.05, 3600.0))
        ->type_name("SECONDS");
    app.add_option("--write-timeout", seconds.write, "seconds an answer may take to send")
        ->capture_default_str()
        ->check(CLI::Range(0.05, 3600.0))
        ->type_name("SECONDS");
    app.add_option("--max-header-bytes", limits.request.maxHeaderBytes,
                   "bytes of a request's header block; more is answered 431")
        ->capture_default_str()
        ->check(CLI::Range(256, 1 << 20))
        ->type_name("N");
    app.add_option("--max-header-fields", limits.request.maxHeaderFields,
                   "header fields of a request; more is answered 431")
        ->capture_default_str()
        ->check(CLI::Range(4, 10000))
        ->type_name("N");
    app.add_option("--max-body-bytes", limits.request.maxBodyBytes,
                   "bytes of a request body; more is answered 413")
        ->capture_default_str()
        ->check(CLI::Range(64, 1 << 20))
        ->type_name("N");
    app.add_option("--max-connections", limits.maxConnections,
                   "open connections at most, held within the descriptor limit; when all are "
                   "busy a newcomer closes the longest idle one, or is answered 503")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000000))
        ->type_name("N");
    app.add_option("--max-connections-per-address", limits.maxConnectionsPerAddress,
                   "open connections from one client address at most")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000000))
        ->type_name("N");
    app.add_option("--max-stories", options.caps.maxStories,
                   "stories that may have counts, without --content")
        ->capture_default_str()
        ->check(CLI::Range(1, 100000))
        ->type_name("N");
    app.add_option("--max-lines-per-story", options.caps.maxLinesPerStory,
                   "lines of one story that may have counts, without --content")
        ->capture_default_str()
        ->check(CLI::Range(std::size_t(1), VoteAdmission::MAX_LINES_PER_STORY))
        ->type_name("N");
    app.add_option("--max-cache-bytes", options.maxCacheBytes,
                   "bytes of counts and \"/current\" bodies kept in memory")
        ->capture_default_str()
        ->check(CLI::Range(std::size_t(1) << 16, std::size_t(1) << 40))
        ->type_name("N");
    app.add_flag("--version", options.version, "print the version and exit");
}

// Rounds to the nearest millisecond where a plain cast would cut off: 1.9996 seconds gives 2000,
// not 1999.
std::chrono::milliseconds toMilliseconds(double seconds) {
    return std::chrono::milliseconds(static_cast<long long>(std::llround(seconds * 1000)));
}

} // namespace

// Nothing is parsed here: the locals exist so that describe() has something to bind to and
// defaults to show.
std::string usageText() {
    CLI::App app("velmora-reactions: the shared emoji counts of Velmora's stories",
                 "velmora-reactions");
    ServiceOptions options;
    std::string listen;
    Seconds seconds;
    describe(app, options, listen, seconds);
    return app.help();
}

std::string versionText() { return std::string("velmora-reactions ") + VELMORA_VERSION; }

std::string defaultDatabasePath() {
    // Without a home the database goes to the working folder's .local/share, as
    // it always has: a service started with no environment still runs.
    std::string home = engine::xdg::dataHome();
    // The parentheses matter: without them the suffix would be joined to `home` alone and the
    // fallback would name a folder instead of a file.
    return (home.empty() ? std::string("./.local/share") : home) + "/velmora/reactions.sqlite3";
}

// Gives either complete options or the reason they are wrong. With `help` set, the listen address
// and timeouts have not been carried over, so callers must look at that flag before using the
// rest.
std::variant<ServiceOptions, UsageError> parseServiceOptions(const std::vector<std::string>& args) {
    CLI::App app("velmora-reactions", "velmora-reactions");
    ServiceOptions options;
    std::string listen;
    Seconds seconds;
    describe(app, options, listen, seconds);
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        // CLI11 consumes the vector it is given, hence the copy: {"--threads", "4"} goes in as
        // {"4", "--threads"}.
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so its handler has to come first or "--help" would
        // be reported as a usage error.
        options.help = true;
        return options;
    } catch (const CLI::ParseError& error) {
        return UsageError{error.what()};
    }
    // HOST:PORT is taken apart only after CLI11 has succeeded. An empty text skips this and keeps
    // the default host and port.
    if (!listen.empty() && !parseListen(listen, options.host, options.port)) {
        return UsageError{"--listen: expected HOST:PORT, got '" + listen + "'"};
    }
    options.limits.requestTimeout = toMilliseconds(seconds.request);
    options.limits.keepAliveTimeout = toMilliseconds(seconds.keepAlive);
    options.limits.writeTimeout = toMilliseconds(seconds.write);
    return options;
}

} // namespace reactions
