// Each opener builds on the overlay it is given and shows at once.
#include "src/dialogs/DialogWiring.h"

#include "src/dialogs/DataSettingsDialog.h"
#include "src/dialogs/HelpDialog.h"
#include "src/dialogs/SideMenu.h"
#include "src/reader/ReaderHooks.h"

// Fills three ReaderHooks slots with openers that create a menu or dialog on the given overlay and
// show it. If creation fails, nothing opens. The local Ref ends with the opener; the overlay keeps
// the node alive until it closes.
void installDialogScreens() {
    ReaderHooks& hooks = ReaderHooks::instance();
    hooks.sideMenu = [](engine::Node* overlay) {
        if (auto menu = SideMenu::createSideMenu(overlay)) {
            menu->show();
        }
    };
    hooks.helpDialog = [](engine::Node* overlay) {
        if (auto dialog = HelpDialog::createDialog(overlay)) {
            dialog->show();
        }
    };
    hooks.dataSettingsDialog = [](engine::Node* overlay) {
        if (auto dialog = DataSettingsDialog::createDialog(overlay)) {
            dialog->show();
        }
    };
}
