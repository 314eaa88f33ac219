// A reader file that borrows from the app's driver, outside src/ and the engine.
#include "app/HeadlessDriver.h"
