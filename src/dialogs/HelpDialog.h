// The help dialog: the help picture with its two buttons and a close button. The
// upper button asks for the support mail, which opens once the dialog has closed.
#pragma once

#include "src/dialogs/VelDialog.h"

class HelpDialog : public VelDialog {
public:
    static constexpr int TAG_CLOSE = 0;
    static constexpr int TAG_SUPPORT = 1;
    static constexpr int TAG_GOT_IT = 2;
    static constexpr const char* HELP_IMAGE = "help-dialog.png";

    // Null when the dialog cannot be created; the caller then calls show().
    static engine::Ref<HelpDialog> createDialog(engine::Node* parent);

    HelpDialog() = default;
    std::string className() const override { return "HelpDialog"; }
    void onClick(engine::Node* node) override;
    void onDialogDidHide() override;
    void dismiss() override;
    bool init(engine::Node* parent) override;

    bool isFeedbackRequested() const { return feedbackRequested; }

private:
    bool feedbackRequested = false;
};
