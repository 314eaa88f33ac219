// The native entry: the one process-wide owner of the Application object. The
// front end (desktop window, headless driver, the phone's glue) calls it once.
// It sits beside the app's navigator, which it installs, since the phone has no
// other start-up code to do that.
#pragma once

#include "src/core/Application.h"

// Logs the entry line, installs the app's navigator (every screen and dialog),
// creates a new Application and makes it the owned one, destroying the previous
// instance if there was one.
Application& nativeInit();
// Destroys the owned Application (its destructor shuts the audio down).
void nativeShutdown();
