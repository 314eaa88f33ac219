// The driver's way into the host's inbound handlers. Until src/host provides
// them, every call does nothing; once a header of theirs exists the calls go
// straight through.
#pragma once

#include <string>

namespace HostCallbacks {

// True when the handlers are built in.
bool available();
void gameParameterChanged(const std::string& point, const std::string& params);
void imageMessageAction(const std::string& action);
void deepLink(const std::string& link);
void textMessage(const std::string& title, const std::string& message);
void promptConsent();

} // namespace HostCallbacks
