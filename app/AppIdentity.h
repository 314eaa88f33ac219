// Who the app is to the desktop: its application id (the desktop entry's name) and
// its window icon. Both come from the build (AppIdentity.cpp is generated).
#pragma once

#include <cstdint>
#include <vector>

const char* appId();
// The 128 px icon as PNG bytes.
std::vector<uint8_t> appIconPng();
