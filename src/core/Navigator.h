// The one way scenes leave for another screen or open a dialog: no screen, dialog
// or host callback includes another screen's header, they ask the installed
// navigator for the scene. The app installs one at start (tests install their
// own); the stack of open dialogs it keeps is the only answer to whether
// something modal is open on an overlay.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/WeakRef.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "src/core/DialogKindList.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#define VELMORA_DIALOG_ENUM(kind, dialogClass, event) kind,
enum class DialogKind { VELMORA_DIALOG_KINDS(VELMORA_DIALOG_ENUM) };
#undef VELMORA_DIALOG_ENUM

struct DialogKindRow {
    DialogKind kind;
    const char* name;
    // The class of the dialog the navigator builds; null when it opens itself.
    const char* dialogClass;
    // The side menu's custom event for it; null when the menu does not open it.
    const char* menuEvent;
};

#define VELMORA_DIALOG_ROW(kind, dialogClass, event) {DialogKind::kind, #kind, dialogClass, event},
inline constexpr DialogKindRow DIALOG_KINDS[] = {VELMORA_DIALOG_KINDS(VELMORA_DIALOG_ROW)};
#undef VELMORA_DIALOG_ROW

const DialogKindRow& dialogKindRow(DialogKind kind);

// What came of a request: the callers stay where they are on anything but Opened.
enum class NavStatus { Opened, NotInstalled, NoScreen, Busy };

// The dialog a side-menu custom event names ("EVENT_HELP_DIALOG",
// "EVENT_DATA_SETTINGS_DIALOG"); none for any other event.
std::optional<DialogKind> dialogForEvent(const std::string& event);

class Navigator {
public:
    virtual ~Navigator() = default;

    // Null when the screen cannot be built (or no navigator is installed). The
    // caller replaces or pushes the scene itself, with the transition it wants.
    virtual engine::Ref<engine::Scene> catalogueScene() = 0;
    virtual engine::Ref<engine::Scene> endScene(const std::string& storyId) = 0;
    // Null for an id that is not a safe name or names no story.
    virtual engine::Ref<engine::Scene> chatScene(const std::string& storyId) = 0;
    // The terms screen; `adConsentOnly` opens it on the ad-consent page alone.
    virtual engine::Ref<engine::Scene> privacyScene(bool adConsentOnly) = 0;
    // Where start-up leads once the splash or the terms screen is done: the
    // catalogue once "first_story_completed" is set, else the first story, whose
    // id is written back under "firstStory" and flushed at once (that fixes the
    // first story for good); the catalogue also when that story cannot open.
    engine::Ref<engine::Scene> firstScene();

    // Builds `kind` on `overlay`, shows it and pushes it on the stack.
    NavStatus openDialog(DialogKind kind, engine::Node& overlay);
    // The side menu, only while nothing is open on `overlay`.
    NavStatus openSideMenu(engine::Node& overlay);
    // Whether a dialog of the stack is still open on `overlay`. Nodes placed on
    // the overlay without the navigator do not count.
    bool isDialogOpen(const engine::Node& overlay);
    // For what opens itself on `overlay` (the tag picker): on the stack from
    // markOpen until markClosed, or until the overlay is gone.
    void markOpen(DialogKind kind, engine::Node& overlay);
    void markClosed(DialogKind kind, const engine::Node& overlay);
    // The newest dialog still open on any overlay.
    std::optional<DialogKind> topDialog();

    static Navigator& current();
    // Replaces the installed navigator; null puts back the unset one.
    static void install(std::unique_ptr<Navigator> navigator);

protected:
    // Builds and shows the dialog; returns it, or null when none could open.
    virtual engine::Ref<engine::Node> buildDialog(DialogKind kind, engine::Node& overlay) = 0;
    // NotInstalled only from the unset navigator.
    virtual NavStatus missingStatus() const { return NavStatus::NoScreen; }

private:
    struct OpenDialog {
        DialogKind kind;
        // Null for a marked entry: it has no node of its own to follow.
        engine::WeakRef<engine::Node> dialog;
        engine::WeakRef<engine::Node> overlay;
        bool marked;
    };
    // Drops the dialogs that have closed (removed from their overlay or gone).
    void prune();

    std::vector<OpenDialog> open_;
};
