// Base of the modal dialogs: created over a scene layer's dimming overlay, pops
// its panel open while the overlay darkens, swallows every touch while it lives,
// reports taps on its clickables and removes itself once its close animation ends.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/WeakRef.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/NineSlice.h"
#include "src/core/DismissibleDialog.h"

#include <string>
#include <vector>

class VelGame;

class VelDialog : public engine::Layer, public DismissibleDialog {
public:
    static constexpr int TOUCH_PRIORITY = -14;
    static constexpr unsigned char DIM_OPACITY = 175;
    static constexpr const char* PANEL_IMAGE = "dialog.png";
    static constexpr const char* CLOSE_IMAGE = "dialog_close.png";
    static constexpr const char* OPEN_SOUND = "sounds/VL_OpenPopup.mp3";
    static constexpr const char* CLOSE_SOUND = "sounds/VL_ClosePopup.mp3";
    static constexpr const char* CLICK_SOUND = "sounds/VL_GenericClick.mp3";

    VelDialog();
    ~VelDialog() override;
    std::string className() const override { return "VelDialog"; }

    virtual void onClick(engine::Node* node);
    virtual void onNewCustomEvent(std::string name);
    virtual void onDialogDidHide();
    void dismiss() override;

    // Attaches the dialog to `parent` (the overlay), replacing a dialog already
    // open there without its hide hook. False only when the layer cannot start.
    virtual bool init(engine::Node* parent);

    // Pops the panel open; false when already shown.
    bool show();
    // Shrinks the panel away, then onDialogDidHide and removal; false unless shown.
    bool hide();

    void onEnter() override;
    void onExit() override;

    // 0.95; 0.775 on screen type 1, 0.85 on type 2, 0.925 on type 3.
    static float popScaleFor(int screenType);

    bool isShown() const { return shown; }
    float getPopScale() const { return popScale; }
    engine::NineSlice* getBackground() const { return background.get(); }
    const std::vector<engine::Ref<engine::Node>>& getClickables() const { return clickables; }
    engine::Node* getPressedNode() const { return pressedNode.unsafeGet(); }

protected:
    // Two-step creation shared by the derived factories: null when init fails.
    template <class T> static engine::Ref<T> createDialogOf(engine::Node* parent) {
        engine::Ref<T> dialog = engine::makeRef<T>();
        if (!dialog->init(parent)) {
            return nullptr;
        }
        return dialog;
    }

    // Appends `node` to the panel and to the clickables under `tag`.
    void addClickable(engine::Ref<engine::Node> node, int tag);

    engine::Ref<engine::TouchListener> touchListener;
    engine::WeakRef<engine::Node> pressedNode;
    float popScale = 0.95f;
    bool shown = false;
    // The overlay holds the dialog, so the dialog only watches it.
    engine::WeakRef<engine::Node> parentLayer;
    engine::Ref<engine::NineSlice> background;
    std::vector<engine::Ref<engine::Node>> clickables;
    VelGame* game = nullptr;

private:
    using engine::Layer::init;
    engine::Node* clickableAt(engine::Vec2 worldLocation) const;
    bool panelHit(const engine::Node& node, engine::Vec2 worldLocation) const;
    void finishHiding();
};
