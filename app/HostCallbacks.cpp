// __has_include keeps the driver building while the handlers are being
// written; their signatures are fixed (free functions of UTF-8 texts).
#include "app/HostCallbacks.h"

#if __has_include("src/host/HostCallbacks.h")
#include "src/host/HostCallbacks.h"
#define VELMORA_HOST_HANDLERS 1
#elif __has_include("src/host/HostHandlers.h")
#include "src/host/HostHandlers.h"
#define VELMORA_HOST_HANDLERS 1
#elif __has_include("src/host/InboundCallbacks.h")
#include "src/host/InboundCallbacks.h"
#define VELMORA_HOST_HANDLERS 1
#else
#define VELMORA_HOST_HANDLERS 0
#endif

namespace HostCallbacks {

#if VELMORA_HOST_HANDLERS

bool available() {
    return true;
}

void gameParameterChanged(const std::string& point, const std::string& params) {
    handleGameParameterChanged(point.c_str(), params.c_str());
}

void imageMessageAction(const std::string& action) {
    handleDDNAImageMessageAction(action.c_str());
}

void deepLink(const std::string& link) {
    handleDDNADeepLink(link.c_str());
}

void textMessage(const std::string& title, const std::string& message) {
    handleDDNATextMessage(title.c_str(), message.c_str());
}

void promptConsent() {
    handlePromptConsent();
}

#else

bool available() {
    return false;
}

void gameParameterChanged(const std::string&, const std::string&) {}
void imageMessageAction(const std::string&) {}
void deepLink(const std::string&) {}
void textMessage(const std::string&, const std::string&) {}
void promptConsent() {}

#endif

} // namespace HostCallbacks
