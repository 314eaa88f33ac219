// What the splash screen's preloading step loads, and the once-only loaders the
// other screens share with it: whichever needs a sheet first registers it, so
// a scene that replaces the splash early (a deep link) still finds its frames.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace SplashAssets {

// Sheet property lists with their textures, in registration order.
inline constexpr std::array<std::string_view, 6> SHEETS = {
    "nav.plist", "list.plist", "chat.plist", "side_menu.plist", "end.plist", "consent.plist"};
// Every picture of SHEETS is among them, so that registering the sheets once
// they are in decodes nothing on the main thread.
inline constexpr std::array<std::string_view, 10> PICTURES = {
    "nav.png",          "list.png",      "chat.png", "play_tutorial.png", "dialog.png",
    "dialog_close.png", "side_menu.png", "grid.png", "end.png",           "consent.png"};
inline constexpr std::array<std::string_view, 9> SOUNDS = {
    "sounds/VL_BreakMessage.mp3",   "sounds/VL_ClosePopup.mp3",    "sounds/VL_GenericClick.mp3",
    "sounds/VL_MainMessage.mp3",    "sounds/VL_OtherMessage.mp3",  "sounds/VL_OpenPopup.mp3",
    "sounds/VL_SettingsSwitch.mp3", "sounds/VL_SideBar_Close.mp3", "sounds/VL_SideBar_Open.mp3"};

// Registers the sheet's frames unless they already are; false when it cannot be read.
bool ensureSheet(std::string_view plist);
// The same for each sheet a scene draws from; a scene built before the splash
// registered them (a deep link, a test) still finds its frames.
void ensureSheets(std::initializer_list<std::string_view> plists);

// The shared pictures, then the covers and icons of every listed story, decoded
// on the texture cache's workers; they reach the cache over the next frames.
void preloadPictures();
// Hands every sound to the audio engine's preloading, without waiting.
void preloadSounds();
// Every sheet of SHEETS not yet registered.
void registerSheets();

} // namespace SplashAssets
