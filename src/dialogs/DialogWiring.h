// Hooks the side menu and the help and data-settings dialogs into the reader's
// and the catalogue's overlay slots (ReaderHooks).
#pragma once

void installDialogScreens();
