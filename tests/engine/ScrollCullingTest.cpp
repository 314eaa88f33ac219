// The scroll container's index of child boxes against its plain walk: after
// every kind of change the two visit the same children in the same order, and a
// scroll alone keeps the index.
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Notes its tag each time it is visited.
class Recorder : public Node {
public:
    explicit Recorder(std::vector<int>* log) : log_(log) {}
    void visit(Renderer& renderer, const DrawContext& parent) override {
        // The tag is noted before the base class goes on to the children. A row that is culled
        // gets no visit and leaves no tag.
        log_->push_back(tag());
        Node::visit(renderer, parent);
    }

private:
    // Not owned: the log has to outlive the node that writes to it.
    std::vector<int>* log_;
};

// A 100 x 100 view over a column of 200 rows 10 high, one every 20 units;
// row 50 carries a name hanging 30 units below it.
struct Column {
    // Declared before the view, so it is destroyed after it. The rows keep the address of this
    // vector, so a Column must stay where it was built and not be copied or moved.
    std::vector<int> log;
    Ref<ScrollView> view = ScrollView::create({100, 100});
    Ref<Node> spare = Node::create(); // moved every frame to force the plain walk

    Column() {
        view->setInnerContainerSize({100, 4000});
        for (int i = 0; i < 200; ++i) {
            Ref<Node> row = makeRef<Recorder>(&log);
            row->setTag(i);
            row->setContentSize({100, 10});
            row->setPosition(0, i * 20.0f);
            view->innerContainer()->addChild(row);
        }
        Ref<Node> name = Node::create();
        name->setContentSize({40, 10});
        // Row 50 covers 1000 to 1010 and its name 970 to 980. The name is a plain node and logs
        // nothing itself, but it extends the area in which row 50 has to be visited.
        name->setPosition(0, -30);
        row(50)->addChild(name);
        // Hidden, so moving it changes nothing that is drawn.
        spare->setVisible(false);
        view->innerContainer()->addChild(spare);
    }
    Node* row(int tag) const { return view->innerContainer()->childByTag(tag); }

    std::vector<int> draw(Renderer& renderer, bool forceWalk) {
        if (forceWalk) {
            // Any moved child makes the container distrust its index for this frame, and a new x
            // each time counts as such a move.
            spare->setPositionX(spare->positionX() + 1);
        }
        // The result holds the visits of one frame only.
        log.clear();
        renderer.beginFrame(100, 100, Color4B(0, 0, 0, 255));
        renderer.setDesignSize({100, 100});
        view->visit(renderer, DrawContext{});
        return log;
    }
};

} // namespace

TEST(ScrollCulling, IndexVisitsWhatTheWalkVisitsAfterEveryChange) {
    Director::reset();
    // Two equal columns receive the same changes: one is left still so that it uses its index, the
    // other is disturbed on each draw so that it walks.
    Column indexed, walked;
    Renderer renderer;
    struct Step {
        const char* what;
        std::function<void(Column&)> change;
    };
    // The steps build on each other and are not undone, so a step inserted or moved also changes
    // the starting point of those after it.
    const std::vector<Step> steps = {
        {"scroll to the top", [](Column& c) { c.view->jumpToTop(); }},
        {"scroll to row 60", [](Column& c) { c.view->innerContainer()->setPositionY(-1200); }},
        {"hide a shown row", [](Column& c) { c.row(61)->setVisible(false); }},
        {"move a far row in", [](Column& c) { c.row(190)->setPosition(0, 1230); }},
        {"reorder by z", [](Column& c) { c.row(62)->setLocalZOrder(-1); }},
        {"grow a row downwards",
         [](Column& c) {
             c.row(70)->setContentSize({100, 200});
         }},
        {"a hanging name reaches in",
         [](Column& c) { c.view->innerContainer()->setPositionY(-1030); }},
        {"the name moves away", [](Column& c) { c.row(50)->children()[0]->setPositionY(-200); }},
        {"remove a shown row", [](Column& c) { c.row(52)->removeFromParent(); }},
        {"add a row in view",
         [](Column& c) {
             // The new row writes to the log of the column it joins, so each column needs its own
             // copy. That is why a change takes the column as argument and runs once for each.
             Ref<Node> extra = makeRef<Recorder>(&c.log);
             extra->setTag(999);
             extra->setContentSize({10, 10});
             extra->setPosition(50, 1045);
             c.view->innerContainer()->addChild(extra, 0);
         }},
        {"turn a row into view",
         [](Column& c) {
             c.row(40)->setAnchorPoint({0.5f, 0.5f});
             c.row(40)->setRotation(90);
         }},
        {"a row at no finite place", [](Column& c) { c.row(53)->setPositionY(NAN); }},
        {"scroll to the bottom", [](Column& c) { c.view->jumpToBottom(); }},
    };
    for (const Step& step : steps) {
        step.change(indexed);
        step.change(walked);
        // The first frame after a change walks; the index is built once the
        // children held still for a frame.
        indexed.draw(renderer, false);
        std::vector<int> fromIndex = indexed.draw(renderer, false);
        EXPECT_TRUE(indexed.view->innerContainer()->lastVisitUsedIndex()) << step.what;
        // Equal visits alone would not show a wrong count, so the number of skipped children is
        // compared as well.
        std::size_t culled = indexed.view->innerContainer()->lastCulledCount();
        std::vector<int> fromWalk = walked.draw(renderer, true);
        EXPECT_FALSE(walked.view->innerContainer()->lastVisitUsedIndex()) << step.what;
        EXPECT_EQ(fromIndex, fromWalk) << step.what;
        EXPECT_EQ(culled, walked.view->innerContainer()->lastCulledCount()) << step.what;
        // Two empty lists would also be equal and prove nothing.
        EXPECT_FALSE(fromIndex.empty()) << step.what;
    }
}

TEST(ScrollCulling, ScrollingKeepsTheIndexAndContentThatMovesEveryFrameWalks) {
    Director::reset();
    Column column;
    Renderer renderer;
    // The first frame walks and the second, with the children at rest, builds the index that the
    // scrolls below must keep.
    column.draw(renderer, false);
    column.draw(renderer, false);
    // Boxes that touch the window's edges count as inside.
    const struct {
        // At -1000 the window covers 1000 to 1100: row 50 starts at its lower edge and row 55 just
        // touches the upper one. At -10 it covers 10 to 110, where row 0 touches with its top at
        // 10 and row 5 ends at 110.
        float y;
        std::vector<int> shown;
    } places[] = {{-1000, {50, 51, 52, 53, 54, 55}},
                  {-2000, {100, 101, 102, 103, 104, 105}},
                  {-10, {0, 1, 2, 3, 4, 5}}};
    for (const auto& place : places) {
        // Only the container moves. The boxes are unchanged relative to it, so the index still
        // holds.
        column.view->innerContainer()->setPositionY(place.y);
        EXPECT_EQ(column.draw(renderer, false), place.shown) << place.y;
        EXPECT_TRUE(column.view->innerContainer()->lastVisitUsedIndex()) << place.y;
    }
    for (int frame = 0; frame < 3; ++frame) {
        // The first pass writes the x of 0 that the row already has, so the walk is expected after
        // the call itself, not only after a change of value.
        column.row(3)->setPositionX(static_cast<float>(frame));
        column.draw(renderer, false);
        EXPECT_FALSE(column.view->innerContainer()->lastVisitUsedIndex());
    }
}
