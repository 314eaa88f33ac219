// The data-settings dialog: request a copy of the stored data (the dialog stays
// open) or change the ad consent, which leaves for the ad-consent page alone.
#pragma once

#include "src/dialogs/VelDialog.h"

class DataSettingsDialog : public VelDialog {
public:
    static constexpr int TAG_CLOSE = 0;
    static constexpr int TAG_MY_DATA = 1;
    static constexpr int TAG_CHANGE_CONSENT = 2;
    static constexpr const char* TITLE = "Data Settings";
    static constexpr const char* TITLE_FONT = "fonts/Roboto-Bold.ttf";

    // Null when the dialog cannot be created; the caller then calls show().
    static engine::Ref<DataSettingsDialog> createDialog(engine::Node* parent);

    DataSettingsDialog() = default;
    std::string className() const override { return "DataSettingsDialog"; }
    void onClick(engine::Node* node) override;
    void onDialogDidHide() override;
    void dismiss() override;
    bool init(engine::Node* parent) override;
};
