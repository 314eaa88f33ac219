// The side menu: a panel sliding in from the right edge over the dimmed scene,
// with more apps, the sound switch, rating, help, invitations, sharing and, once
// the host has asked for consent, the data settings. Not a dialog: the back key
// passes it by. Help and data settings open after it has slid out, by event.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/WeakRef.h"
#include "engine/events/TouchListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Sprite.h"
#include "src/core/Navigator.h"

#include <optional>
#include <string>
#include <vector>

class VelGame;

class SideMenu : public engine::Layer {
public:
    static constexpr int TAG_CLOSE = 0;
    static constexpr int TAG_HELP = 2;
    static constexpr int TAG_INVITE = 3;
    static constexpr int TAG_SHARE = 4;
    static constexpr int TAG_RATE = 5;
    static constexpr int TAG_MORE_APPS = 6;
    static constexpr int TAG_SOUND = 7;
    static constexpr int TAG_DATA_SETTINGS = 9;
    // The items that close the menu and then have a dialog opened, by the
    // dialog's custom event (DialogKindList.h), once the menu has slid out.
    struct DialogItem {
        int tag;
        DialogKind opens;
    };
    static constexpr DialogItem DIALOG_ITEMS[] = {{TAG_HELP, DialogKind::Help},
                                                  {TAG_DATA_SETTINGS, DialogKind::DataSettings}};
    static std::optional<DialogKind> dialogOfItem(int tag);
    static constexpr int TOUCH_PRIORITY = -14;
    static constexpr unsigned char DIM_OPACITY = 175;
    // The tag of the menu's fades on the overlay, so that closing can stop an
    // opening fade still under way.
    static constexpr int DIM_FADE_TAG = 0x5d1e;
    static constexpr float SLIDE_TIME = 0.2f;
    static constexpr const char* OPEN_SOUND = "sounds/VL_SideBar_Open.mp3";
    static constexpr const char* CLOSE_SOUND = "sounds/VL_SideBar_Close.mp3";
    static constexpr const char* CLICK_SOUND = "sounds/VL_GenericClick.mp3";
    static constexpr const char* SOUND_ON_IMAGE = "side_btn6.png";
    static constexpr const char* SOUND_OFF_IMAGE = "side_btn6b.png";

    // Null when the menu cannot be created; the caller then calls show().
    static engine::Ref<SideMenu> createSideMenu(engine::Node* parent);

    SideMenu();
    ~SideMenu() override;
    std::string className() const override { return "SideMenu"; }

    bool init(engine::Node* parent);
    bool show();
    bool hide();
    void handleClick(int tag);

    void onEnter() override;
    void onExit() override;

    bool isShown() const { return shown; }
    engine::NineSlice* getPanel() const { return panel.get(); }
    engine::Sprite* getSoundButton() const { return soundButton.get(); }
    const std::vector<engine::Ref<engine::Node>>& getClickables() const { return clickables; }
    int getPendingItem() const { return pendingItem; }

private:
    using engine::Layer::init;
    void touchEnded(const engine::Touch& touch);
    void closingStep();
    void fadeOverlay(engine::Node& overlay, float seconds, unsigned char opacity);
    // What a screen reader calls the menu and each of its items.
    void describeItems();
    engine::Ref<engine::Sprite> addItem(const char* frame, int tag, float y);

    engine::Ref<engine::TouchListener> touchListener;
    VelGame* game = nullptr;
    int pendingItem = 0;
    int screenType = 0;
    engine::Ref<engine::Sprite> soundButton;
    engine::Ref<engine::NineSlice> panel;
    float itemScale = 1.0f;
    float panelWidth = 490;
    float parentHeight = 0;
    float itemX = 490;
    float rowSpacing = 110;
    bool shown = false;
    // The menu itself; held weakly since it is what gets removed.
    engine::WeakRef<engine::Node> menuRoot;
    engine::WeakRef<engine::Node> parentLayer;
    std::vector<engine::Ref<engine::Node>> clickables;
};
