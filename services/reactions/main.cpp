// velmora-reactions: opens the store, reads the content folders, serves until SIGINT
// or SIGTERM, then lets the store commit what is queued before it exits.
#include "services/reactions/ContentLines.h"
#include "services/reactions/OpenStore.h"
#include "services/reactions/ReactionServer.h"
#include "services/reactions/ServiceOptions.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>

namespace {

// Every connection is a descriptor: take the hard limit, so the connection caps
// rather than the default soft limit decide how many are served. Returns the limit
// in force.
rlim_t raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return RLIM_INFINITY;
    }
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    return limit.rlim_cur;
}

// A connection the service cannot accept for want of a descriptor waits unanswered
// in the backlog, so the cap stays below the limit by what the rest of the process
// holds: standard streams, the listener, the store's files and connections, three
// per event loop (epoll, its wake-up and its timer), and room for the sockets being
// refused at that moment.
std::size_t connectionsWithin(rlim_t descriptors, std::size_t threads) {
    std::size_t loops = threads > 0 ? threads : std::max(1u, std::thread::hardware_concurrency());
    std::size_t reserved = 32 + 4 * loops;
    if (descriptors == RLIM_INFINITY || descriptors > (std::size_t(1) << 40)) {
        return std::numeric_limits<std::size_t>::max();
    }
    auto limit = static_cast<std::size_t>(descriptors);
    return limit > reserved + 1 ? limit - reserved : 1;
}

} // namespace

int main(int argc, char** argv) {
    using namespace reactions;
    auto parsed = parseServiceOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (auto* error = std::get_if<UsageError>(&parsed)) {
        std::fprintf(stderr, "velmora-reactions: %s\n%s", error->message.c_str(),
                     usageText().c_str());
        return 2;
    }
    auto& options = std::get<ServiceOptions>(parsed);
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::puts(versionText().c_str());
        return 0;
    }
    if (options.database.empty() && options.store.empty()) {
        options.database = defaultDatabasePath();
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(options.database).parent_path(),
                                            ignored);
    }

    // Signals are taken by one thread with sigwait; a write to a closed client
    // connection must fail with EPIPE rather than end the process.
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    options.limits.maxConnections =
        std::min(options.limits.maxConnections,
                 connectionsWithin(raiseDescriptorLimit(), options.limits.threads));

    std::unique_ptr<VoteAdmission> admission;
    if (!options.contentDirs.empty()) {
        auto lines = readContentLines(options.contentDirs);
        if (auto* error = std::get_if<std::string>(&lines)) {
            std::fprintf(stderr, "velmora-reactions: %s\n", error->c_str());
            return 1;
        }
        admission = std::make_unique<VoteAdmission>(std::move(std::get<StoryLineSet>(lines)));
    } else {
        admission = std::make_unique<VoteAdmission>(options.caps);
    }

    Metrics metrics;
    StoreChoice choice;
    choice.postgres = options.store;
    choice.sqlitePath = options.database;
    choice.maxBatch = options.maxBatch;
    choice.maxCacheBytes = options.maxCacheBytes;
    choice.metrics = &metrics;
    auto opened = openStore(choice);
    if (auto* error = std::get_if<std::string>(&opened)) {
        std::fprintf(stderr, "velmora-reactions: %s\n", error->c_str());
        return 1;
    }
    auto store = std::move(std::get<std::unique_ptr<VoteStore>>(opened));
    if (!admission->fromContent() &&
        !store->forEachLine(
            [&](const std::string& story, std::int32_t line) { admission->seed(story, line); })) {
        std::fprintf(stderr, "velmora-reactions: cannot read the stored lines\n");
        return 1;
    }
    ReactionServer server(*store, *admission, options.limits, &metrics);
    if (!server.bind(options.host, options.port)) {
        std::fprintf(stderr, "velmora-reactions: cannot listen on %s:%d: %s\n",
                     options.host.c_str(), options.port, server.bindError().c_str());
        return 1;
    }
    // The one line the service prints: tests and scripts read the port from it.
    std::printf("velmora-reactions listening on %s:%d\n", options.host.c_str(), server.port());
    std::fflush(stdout);

    std::thread signals([&] {
        int received = 0;
        sigwait(&stopSignals, &received);
        server.stop();
    });
    bool ok = server.run();
    // run() can also end on its own; wake the signal thread then.
    pthread_kill(signals.native_handle(), SIGTERM);
    signals.join();
    return ok ? 0 : 1;
}
