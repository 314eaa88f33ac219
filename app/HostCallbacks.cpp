// Straight calls into src/host's handlers, which take zero-terminated texts.
#include "app/HostCallbacks.h"

#include "src/host/HostCallbacks.h"

namespace HostCallbacks {

// The pointers from c_str() are valid only while the argument strings live, here for the length of
// the call. A zero byte inside a text would end it early for a handler that reads zero-terminated
// text.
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

} // namespace HostCallbacks
