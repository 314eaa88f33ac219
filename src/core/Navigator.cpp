// The dialog stack and the navigator used until the app installs its own: that
// one fails an assertion in debug builds and reports NotInstalled otherwise, so
// a missing installation is never a silent no-op.
#include "src/core/Navigator.h"

#include "engine/platform/Settings.h"
#include "src/core/Application.h"
#include "src/core/SettingKeys.h"
#include "src/core/VelGame.h"

#include <cassert>

namespace {

class UnsetNavigator : public Navigator {
public:
    engine::Ref<engine::Scene> catalogueScene() override { return missing(); }
    engine::Ref<engine::Scene> endScene(const std::string&) override { return missing(); }
    engine::Ref<engine::Scene> chatScene(const std::string&) override { return missing(); }
    engine::Ref<engine::Scene> privacyScene(bool) override { return missing(); }

protected:
    engine::Ref<engine::Node> buildDialog(DialogKind, engine::Node&) override {
        missing();
        return nullptr;
    }
    NavStatus missingStatus() const override { return NavStatus::NotInstalled; }

private:
    static engine::Ref<engine::Scene> missing() {
        assert(!"no navigator installed: the app installs one at start");
        return nullptr;
    }
};

std::unique_ptr<Navigator>& installed() {
    static std::unique_ptr<Navigator> navigator = std::make_unique<UnsetNavigator>();
    return navigator;
}

} // namespace

constexpr bool rowsInEnumOrder() {
    for (std::size_t i = 0; i < std::size(DIALOG_KINDS); ++i) {
        if (DIALOG_KINDS[i].kind != static_cast<DialogKind>(i)) {
            return false;
        }
    }
    return true;
}
static_assert(rowsInEnumOrder());

const DialogKindRow& dialogKindRow(DialogKind kind) {
    // The rows are in the enum's order, both being made from one list.
    return DIALOG_KINDS[static_cast<std::size_t>(kind)];
}

std::optional<DialogKind> dialogForEvent(const std::string& event) {
    for (const DialogKindRow& row : DIALOG_KINDS) {
        if (row.menuEvent && event == row.menuEvent) {
            return row.kind;
        }
    }
    return std::nullopt;
}

Navigator& Navigator::current() {
    return *installed();
}

void Navigator::install(std::unique_ptr<Navigator> navigator) {
    installed() = navigator ? std::move(navigator) : std::make_unique<UnsetNavigator>();
}

engine::Ref<engine::Scene> Navigator::firstScene() {
    engine::Settings& settings = VelGame::getInstance()->getStore();
    if (!setting::read(settings, setting::FIRST_STORY_COMPLETED)) {
        std::string id = Application::firstStoryId();
        setting::write(settings, setting::FIRST_STORY, id);
        settings.flush();
        if (engine::Ref<engine::Scene> story = chatScene(id)) {
            return story;
        }
    }
    return catalogueScene();
}

NavStatus Navigator::openDialog(DialogKind kind, engine::Node& overlay) {
    engine::Ref<engine::Node> dialog = buildDialog(kind, overlay);
    if (!dialog) {
        return missingStatus();
    }
    prune();
    open_.push_back({kind, dialog, &overlay, false});
    return NavStatus::Opened;
}

NavStatus Navigator::openSideMenu(engine::Node& overlay) {
    if (isDialogOpen(overlay)) {
        return NavStatus::Busy;
    }
    return openDialog(DialogKind::SideMenu, overlay);
}

bool Navigator::isDialogOpen(const engine::Node& overlay) {
    prune();
    for (const OpenDialog& entry : open_) {
        if (entry.overlay.unsafeGet() == &overlay) {
            return true;
        }
    }
    return false;
}

void Navigator::markOpen(DialogKind kind, engine::Node& overlay) {
    markClosed(kind, overlay);
    open_.push_back({kind, nullptr, &overlay, true});
}

void Navigator::markClosed(DialogKind kind, const engine::Node& overlay) {
    prune();
    std::erase_if(open_, [&](const OpenDialog& entry) {
        return entry.marked && entry.kind == kind && entry.overlay.unsafeGet() == &overlay;
    });
}

std::optional<DialogKind> Navigator::topDialog() {
    prune();
    if (open_.empty()) {
        return std::nullopt;
    }
    return open_.back().kind;
}

void Navigator::prune() {
    // A dialog leaves its overlay once its close animation ends, and a newer
    // dialog takes an older one's place; either way it is no longer open. A
    // marked entry closes with its overlay's scene at the latest.
    std::erase_if(open_, [](const OpenDialog& entry) {
        engine::Node* overlay = entry.overlay.unsafeGet();
        if (!overlay) {
            return true;
        }
        if (entry.marked) {
            return false;
        }
        engine::Node* dialog = entry.dialog.unsafeGet();
        return !dialog || dialog->parent() != overlay;
    });
}
