// The hand-over registry; empty until the other screens register themselves.
#include "src/reader/ReaderHooks.h"

ReaderHooks& ReaderHooks::instance() {
    static ReaderHooks hooks;
    return hooks;
}

void ReaderHooks::openSideMenu(engine::Node& overlay) const {
    // What is open on the overlay is its children, oldest first: a dialog or the
    // menu is added when it opens and removed once it has closed, the tag picker
    // likewise. Its opacity only follows them, a frame or a fade behind.
    if (overlay.childCount() == 0 && sideMenu) {
        sideMenu(&overlay);
    }
}

void ReaderHooks::openMenuDialog(const std::string& event, engine::Node& overlay) const {
    if (event == "EVENT_HELP_DIALOG" && helpDialog) {
        helpDialog(&overlay);
    } else if (event == "EVENT_DATA_SETTINGS_DIALOG" && dataSettingsDialog) {
        dataSettingsDialog(&overlay);
    }
}
