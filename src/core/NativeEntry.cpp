// Owner of the process's Application.
#include "src/core/NativeEntry.h"

#include "engine/base/Log.h"

#include <memory>

namespace {
std::unique_ptr<Application> appInstance;
}

Application& nativeInit() {
    engine::logLine("main", "nativeInit");
    // The old instance goes first: the engine knows one application at a time.
    appInstance.reset();
    appInstance = std::make_unique<Application>();
    return *appInstance;
}

void nativeShutdown() {
    appInstance.reset();
}
