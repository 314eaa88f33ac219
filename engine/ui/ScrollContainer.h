// The content node of a scroll view. It visits only the children that reach
// into the current clip, so a column of thousands of views draws no slower than
// a short one: while nothing in it changes, the children's boxes stay sorted in
// an index that a scroll only searches.
#pragma once

#include "engine/scene/Node.h"

#include <vector>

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
    // Whether the last visit searched the index rather than every child.
    bool lastVisitUsedIndex() const { return lastUsedIndex_; }

private:
    struct Reach {
        Rect box;       // the child's box with its children's, in this node's space
        uint32_t order; // its place in children()
    };

    void visitAll(Renderer& renderer, const DrawContext& context, const Rect& window);
    void visitIndexed(Renderer& renderer, const DrawContext& context, const Rect& window);
    void rebuildIndex();

    std::size_t lastVisited_ = 0;
    std::size_t lastCulled_ = 0;
    bool lastUsedIndex_ = false;
    // Visible children by the bottom of their reach, and the highest top among
    // the first k of them, so both ends of the window are binary searches.
    // Boxes that are not finite cannot be ordered and are tested every time.
    std::vector<Reach> sorted_;
    std::vector<float> highestTop_;
    std::vector<Reach> unordered_;
    std::vector<uint32_t> hits_;
    bool indexValid_ = false;
    uint32_t indexRevision_ = 0;
    // The revision the previous visit saw: the index is built only once the
    // children have held still for a frame, so content that animates every
    // frame keeps the plain walk instead of re-sorting each time.
    uint32_t seenRevision_ = 0;
    bool seenValid_ = false;
};

} // namespace engine
