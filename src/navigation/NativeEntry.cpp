// Owner of the process's Application.
#include "src/navigation/NativeEntry.h"

#include "engine/base/Log.h"
#include "src/navigation/AppNavigator.h"

#include <memory>

namespace {
std::unique_ptr<Application> appInstance;
}

Application& nativeInit() {
    engine::logLine("main", "nativeInit");
    // The old instance goes first: the engine knows one application at a time.
    appInstance.reset();
    // Without it no scene could open a dialog or leave for another screen.
    Navigator::install(std::make_unique<AppNavigator>());
    appInstance = std::make_unique<Application>();
    return *appInstance;
}

void nativeShutdown() {
    appInstance.reset();
}
