// Where the engine's accessibility meets the host: announcements go to the
// host's screen reader, and the host's wish for less motion ("remove
// animations" on a phone, --reduced-motion on the desktop) or the
// reduced-motion setting turns slides and fades off. A host with a screen
// reader bridge also takes the semantics tree and sends actions back.
#pragma once

// At launch, once the settings are loaded.
void connectAccessibilityHost();

// The desktop's --reduced-motion; other hosts ask their platform.
void setReducedMotionOverride(bool reduced);

// From a host with a screen reader bridge (the JNI host's exported callbacks),
// on the engine's thread. While a screen reader is on, the tree goes to the
// host at the end of each frame in which it changed.
void handleScreenReaderChanged(bool on);
// The actions a screen reader sends back; nodeId counts only for activate.
inline constexpr int ACCESSIBILITY_ACTIVATE = 0;
inline constexpr int ACCESSIBILITY_SCROLL_FORWARD = 1;
inline constexpr int ACCESSIBILITY_SCROLL_BACKWARD = 2;
void handleAccessibilityAction(int action, int nodeId);
