// A plain layer: anchored at its centre for scaling and rotation, positioned by
// its bottom-left corner, the visible size unless given.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
public:
    Layer();
    static Ref<Layer> create();
    std::string className() const override { return "Layer"; }
};

} // namespace engine
