// velmora-reactions: opens the store, serves until SIGINT or SIGTERM, then lets the
// store commit what is queued before it exits.
#include "services/reactions/CountStore.h"
#include "services/reactions/ReactionServer.h"
#include "services/reactions/ServiceOptions.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <pthread.h>
#include <thread>

int main(int argc, char** argv) {
    using namespace reactions;
    auto parsed = parseServiceOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (auto* error = std::get_if<UsageError>(&parsed)) {
        std::fprintf(stderr, "velmora-reactions: %s\n%s", error->message.c_str(), usageText());
        return 2;
    }
    auto& options = std::get<ServiceOptions>(parsed);
    if (options.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    if (options.database.empty()) {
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

    auto opened = CountStore::open({options.database, options.maxBatch, 4096});
    if (auto* error = std::get_if<std::string>(&opened)) {
        std::fprintf(stderr, "velmora-reactions: %s\n", error->c_str());
        return 1;
    }
    auto store = std::move(std::get<std::unique_ptr<CountStore>>(opened));
    ReactionServer server(*store, options.limits);
    if (!server.bind(options.host, options.port)) {
        std::fprintf(stderr, "velmora-reactions: cannot listen on %s:%d\n", options.host.c_str(),
                     options.port);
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
    // run() can also end on its own (a failing socket); wake the signal thread then.
    pthread_kill(signals.native_handle(), SIGTERM);
    signals.join();
    return ok ? 0 : 1;
}
