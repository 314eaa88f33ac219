// The hand-over registry; empty until the other screens register themselves.
#include "src/reader/ReaderHooks.h"

ReaderHooks& ReaderHooks::instance() {
    static ReaderHooks hooks;
    return hooks;
}
