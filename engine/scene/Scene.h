// The root of what is on stage: content size = the visible size, anchored at
// its bottom-left corner.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    Scene();
    static Ref<Scene> create();
    std::string className() const override { return "Scene"; }
};

} // namespace engine
