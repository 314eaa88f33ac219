// The content node of a scroll view. It visits only the children that reach
// into the current clip, so a column of thousands of views draws no slower than
// a short one.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class ScrollContainer : public Node {
public:
    ScrollContainer() = default;
    static Ref<ScrollContainer> create() { return makeRef<ScrollContainer>(); }
    std::string className() const override { return "ScrollContainer"; }

    void visit(Renderer& renderer, const DrawContext& parentContext) override;

    // How many children the last visit drew and skipped (tests, benchmarks).
    std::size_t lastVisitedCount() const { return lastVisited_; }
    std::size_t lastCulledCount() const { return lastCulled_; }

private:
    std::size_t lastVisited_ = 0;
    std::size_t lastCulled_ = 0;
};

} // namespace engine
