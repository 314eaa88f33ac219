// What the back key needs of a modal dialog on a layer's overlay: the dialog
// base derives from this, so the layer base can close the topmost dialog without
// depending on the dialog classes.
#pragma once

class DismissibleDialog {
public:
    virtual ~DismissibleDialog() = default;
    virtual void dismiss() = 0;
};
