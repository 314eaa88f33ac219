// Key codes the app reacts to. The Android back key and Escape are one code.
#pragma once

namespace engine {

enum class KeyCode {
    Unknown,
    Back, // the back key, and Escape on a desktop keyboard
    Enter,
    Space,
    Menu,
    Left,
    Right,
    Up,
    Down,
    Tab,
    BackTab, // Shift+Tab
    PageUp,
    PageDown,
    Home,
    End,
};

} // namespace engine
