// The dialogs a navigator opens, one row each: the kind, the class of the dialog
// it builds (null for one that opens itself on its overlay) and the custom event
// the side menu sends to have it opened once the menu has slid out (null when
// the menu does not open it). Navigator.h makes the enum and the table from it.
//
//   DIALOG(kind, "DialogClass", "EVENT_NAME")
#pragma once

#define VELMORA_DIALOG_KINDS(DIALOG)                                                               \
    DIALOG(SideMenu, "SideMenu", nullptr)                                                          \
    DIALOG(Help, "HelpDialog", "EVENT_HELP_DIALOG")                                                \
    DIALOG(DataSettings, "DataSettingsDialog", "EVENT_DATA_SETTINGS_DIALOG")                       \
    /* The catalogue's own: its buttons sit straight on the overlay (markOpen). */                 \
    DIALOG(TagPicker, nullptr, nullptr)
