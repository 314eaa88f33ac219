// The driver's way into the host's inbound handlers (src/host), taking the
// script's strings as they are.
#pragma once

#include <string>

namespace HostCallbacks {

void gameParameterChanged(const std::string& point, const std::string& params);
void imageMessageAction(const std::string& action);
void deepLink(const std::string& link);
void textMessage(const std::string& title, const std::string& message);
void promptConsent();

} // namespace HostCallbacks
