// What the screens tell a screen reader of their controls, in one form: a
// button by what it does (a picture button's picture says nothing to it), with
// its switch state, and a dialog by its title, modal.
#pragma once

#include "engine/scene/Semantics.h"

#include <string>

inline engine::Semantics buttonSemantics(std::string label, std::string state = "") {
    engine::Semantics semantics;
    semantics.role = engine::SemanticsRole::Button;
    semantics.label = std::move(label);
    semantics.state = std::move(state);
    return semantics;
}

inline const char* switchState(bool on) {
    return on ? "on" : "off";
}

inline engine::Semantics dialogSemantics(std::string title) {
    engine::Semantics semantics;
    semantics.role = engine::SemanticsRole::Dialog;
    semantics.label = std::move(title);
    semantics.modal = true;
    return semantics;
}

inline engine::Semantics imageSemantics(std::string description) {
    engine::Semantics semantics;
    semantics.role = engine::SemanticsRole::Image;
    semantics.label = std::move(description);
    return semantics;
}
