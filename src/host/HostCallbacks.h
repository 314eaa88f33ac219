// The host's five callbacks into the core: remote parameters, in-app message
// actions, deep links, text messages and the consent prompt. Free functions of
// zero-terminated UTF-8 texts, run on the engine's main thread.
#pragma once

#include <cstddef>

// Remote parameters larger than this are refused whole.
inline constexpr std::size_t MAX_REMOTE_PARAMS_BYTES = 64 * 1024;

void handleGameParameterChanged(const char* decisionPoint, const char* params);
void handleDDNAImageMessageAction(const char* action);
void handleDDNADeepLink(const char* link);
void handleDDNATextMessage(const char* title, const char* message);
void handlePromptConsent();
