// Touch walk order, claiming and swallowing, scene-graph listeners, custom
// events nesting, keys, and listeners changed during dispatch.
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Sends touches, keys and custom events through the Director's dispatcher and compares the order
// in which listeners answer. The fixture keeps a scene running, because listeners bound to a node
// are heard only while that node is on stage. Listeners from recorder() append to one shared log,
// and tap() sends a whole touch, so the log shows both the walk order and who claimed. Tests then
// add or remove listeners, some of them in the middle of a walk, and check the log against
// listenerCount().
class EventDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        scene = Scene::create();
        Director::instance().runWithScene(scene);
    }
    void TearDown() override {
        // The fixture lets go of its reference first, so it does not keep the scene alive past the
        // reset.
        scene = nullptr;
        Director::reset();
    }
    EventDispatcher& events() { return Director::instance().eventDispatcher(); }

    // The claim is what onTouchBegan returns: a claimer goes on to hear moved and ended, others
    // hear only began. The swallow flag matters only together with a claim. The callbacks hold the
    // fixture by plain pointer and the label by value.
    Ref<TouchListener> recorder(const std::string& label, bool claims, bool swallows) {
        auto l = TouchListener::create();
        l->swallowTouches = swallows;
        l->onTouchBegan = [this, label, claims](const Touch&) {
            log.push_back(label + ":began");
            return claims;
        };
        l->onTouchMoved = [this, label](const Touch&) { log.push_back(label + ":moved"); };
        l->onTouchEnded = [this, label](const Touch&) { log.push_back(label + ":ended"); };
        return l;
    }
    // Adds one log entry for a listener that does not claim and three for one that does.
    void tap() {
        events().dispatchTouchBegan({1, 1});
        events().dispatchTouchMoved({2, 2});
        events().dispatchTouchEnded({2, 2});
    }

    Ref<Scene> scene;
    std::vector<std::string> log;
};

} // namespace

TEST_F(EventDispatcherTest, TouchWalkOrderClaimAndSwallow) {
    auto below = Node::create();
    auto above = Node::create();
    scene->addChild(above, 2);
    scene->addChild(below, 1);
    // Registered in a mixed order on purpose. The walk takes negative priorities upwards (-14, -4,
    // -3), then node listeners from front to back (z 2 before z 1), then positive priorities.
    events().addListener(recorder("+1", true, false), 1);
    events().addListener(recorder("-3", false, false), -3);
    events().addListener(recorder("below", true, false), below.get());
    events().addListener(recorder("above", false, false), above.get());
    events().addListener(recorder("-14", true, false), -14);
    events().addListener(recorder("-4", false, false), -4);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"-14:began", "-4:began", "-3:began", "above:began",
                                             "below:began", "+1:began", "-14:moved", "below:moved",
                                             "+1:moved", "-14:ended", "below:ended", "+1:ended"}));

    // A swallowing claimer stops the walk.
    log.clear();
    // Shares priority -4 with an earlier listener and comes after it, so ties keep the order of
    // adding. It silences -3, both nodes and +1, but -14 had claimed before it and still gets its
    // moved and ended.
    events().addListener(recorder("-4b", true, true), -4);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"-14:began", "-4:began", "-4b:began", "-14:moved",
                                             "-4b:moved", "-14:ended", "-4b:ended"}));
}

TEST_F(EventDispatcherTest, SceneGraphListenerIsDeafOffStage) {
    auto node = Node::create();
    events().addListener(recorder("node", true, true), node.get());
    // The node has no parent yet, so even a claiming, swallowing listener hears nothing.
    tap();
    EXPECT_TRUE(log.empty());
    scene->addChild(node);
    tap();
    EXPECT_EQ(log.size(), 3u);
    node->removeFromParent(false); // without cleanup the listener stays, but deaf
    log.clear();
    tap();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(events().listenerCount(), 1u);
}

TEST_F(EventDispatcherTest, CustomEventsAreSynchronousAndNest) {
    std::vector<std::string> seen;
    auto outer = CustomEventListener::create("game_event", [&](const CustomEvent& e) {
        // userData is an untyped pointer to the sender's local string. It is valid here because
        // the dispatch has not returned yet; the text is copied before the nested call.
        std::string name = *static_cast<std::string*>(e.userData);
        seen.push_back(name);
        if (name == "EVENT_HELP_DIALOG") {
            std::string inner = "EVENT_INNER";
            // Enters this same listener again. The inner name does not match the condition, so the
            // nesting stops at the second level, and "after-inner" shows that the inner dispatch
            // finished before the outer handler went on.
            events().dispatchCustomEvent("game_event", &inner);
            seen.push_back("after-inner");
        }
    });
    // Listens under another name and would add "x" if events were not matched by name.
    auto other =
        CustomEventListener::create("other", [&](const CustomEvent&) { seen.push_back("x"); });
    events().addListener(outer, scene.get());
    events().addListener(other, scene.get());
    std::string name = "EVENT_HELP_DIALOG";
    events().dispatchCustomEvent("game_event", &name);
    EXPECT_EQ(seen, (std::vector<std::string>{"EVENT_HELP_DIALOG", "EVENT_INNER", "after-inner"}));
}

TEST_F(EventDispatcherTest, ListenersMayRemoveThemselvesAndOthersDuringDispatch) {
    // Declared ahead of the first listener because that callback refers to it, although it is
    // filled in only later, before any touch is sent.
    Ref<TouchListener> second;
    auto first = TouchListener::create();
    first->onTouchBegan = [&](const Touch&) {
        log.push_back("first");
        // Removes the listener whose callback is running; the test's own reference keeps the
        // object alive meanwhile.
        events().removeListener(first.get());
        events().removeListener(second.get());
        // Not claiming lets the walk go on, so the silence of the second listener is due to its
        // removal and not to a swallowed touch.
        return false;
    };
    second = recorder("second", true, true);
    events().addListener(first, -2);
    events().addListener(second, -1);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    EXPECT_EQ(events().listenerCount(), 0u);
    EXPECT_FALSE(first->isRegistered());
}

TEST_F(EventDispatcherTest, RemovingNodeListenersWithOrWithoutChildren) {
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    events().addListener(KeyboardListener::create(), parent.get());
    events().addListener(KeyboardListener::create(), child.get());
    events().addListener(KeyboardListener::create(), -1);
    // Without children only the parent's listener goes, leaving the child's and the fixed-priority
    // one. After the parent's is put back, the recursive removal takes two of three and leaves the
    // one bound to no node.
    events().removeListenersForNode(parent.get(), false);
    EXPECT_EQ(events().listenerCount(), 2u);
    events().addListener(KeyboardListener::create(), parent.get());
    events().removeListenersForNode(parent.get(), true);
    EXPECT_EQ(events().listenerCount(), 1u);
}

TEST_F(EventDispatcherTest, BackKeyReleaseReachesKeyboardListeners) {
    std::vector<KeyCode> released;
    auto keys = KeyboardListener::create();
    keys->onKeyReleased = [&](KeyCode key) { released.push_back(key); };
    events().addListener(keys, scene.get());
    // Only the release handler is set, so the press must pass without leaving a trace in the list.
    events().dispatchKeyPressed(KeyCode::Back);
    events().dispatchKeyReleased(KeyCode::Back);
    EXPECT_EQ(released, std::vector<KeyCode>{KeyCode::Back});
}

TEST_F(EventDispatcherTest, InputIsIgnoredFromASceneChangeRequestOn) {
    // Bound to a priority and not to the outgoing scene, so the swap does not take it away; its
    // silence below comes from the blocked input.
    events().addListener(recorder("l", true, true), -1);
    events().dispatchTouchBegan({1, 1});
    Director::instance().replaceScene(Scene::create());
    events().dispatchTouchEnded({1, 1}); // the outgoing scene hears no more
    events().dispatchTouchBegan({1, 1});
    Director::instance().stepFrame(1.0 / 60); // swap: input open again
    // Input is open again, but this touch began while it was blocked and nobody claimed it, so the
    // rest of it stays unheard. The later tap is a new touch and adds three entries to the one
    // from before the request.
    events().dispatchTouchMoved({2, 2});      // belongs to the ignored touch
    events().dispatchTouchEnded({2, 2});
    EXPECT_EQ(log, (std::vector<std::string>{"l:began"}));
    tap();
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(EventDispatcherTest, ListenerRemovedThenAddedAgainIsHeardOnce) {
    auto node = Node::create();
    scene->addChild(node);
    auto again = recorder("again", false, false);
    // Each way out of the dispatcher, then back in: heard once, counted once.
    for (bool byNode : {true, false}) {
        log.clear();
        // The same object is used in both rounds, so anything a removal leaves behind would show
        // as a second "began" or a wrong count.
        events().addListener(again, node.get());
        if (byNode) {
            events().removeListenersForNode(node.get(), false);
        } else {
            events().removeListener(again.get());
        }
        EXPECT_FALSE(again->isRegistered());
        events().removeListener(again.get()); // a second removal changes nothing
        events().addListener(again, node.get());
        tap();
        EXPECT_EQ(log, std::vector<std::string>{"again:began"}) << "by node: " << byNode;
        EXPECT_EQ(events().listenerCount(), 1u);
        events().removeListener(again.get());
        EXPECT_EQ(events().listenerCount(), 0u);
    }
}

TEST_F(EventDispatcherTest, NodeListenersRemovedDuringDispatchAreNotCalled) {
    auto above = Node::create();
    auto below = Node::create();
    scene->addChild(below, 1);
    scene->addChild(above, 2);
    auto remover = TouchListener::create();
    remover->onTouchBegan = [&](const Touch&) {
        // This runs first because its node has the higher z. It drops the listener on the node
        // still to come and both on its own node, including the "above" recorder that was next in
        // line.
        log.push_back("remover");
        events().removeListenersForNode(below.get(), false);
        events().removeListenersForNode(above.get(), false); // itself
        return false;
    };
    events().addListener(remover, above.get());
    events().addListener(recorder("above", false, false), above.get());
    events().addListener(recorder("below", false, false), below.get());
    // Comes after all node listeners, so hearing it proves that the removals did not cut the walk
    // short.
    events().addListener(recorder("+1", false, false), 1);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"remover", "+1:began"}));
    EXPECT_EQ(events().listenerCount(), 1u);
}

TEST_F(EventDispatcherTest, ManyRemovalsKeepOrderAndLeaveTheRestRemovable) {
    // Enough removals that the list is squeezed; the survivors keep their order
    // and can still be found one by one afterwards.
    auto keeper = Node::create();
    scene->addChild(keeper);
    std::vector<Ref<Node>> passing;
    std::vector<Ref<TouchListener>> kept;
    for (int i = 0; i < 300; ++i) {
        auto node = Node::create();
        keeper->addChild(node);
        events().addListener(recorder("passing", false, false), node.get());
        passing.push_back(node);
        // Every third round adds a listener on the keeper, 100 in all (0, 3, up to 297), spread
        // among the 300 that will go. The removals therefore leave gaps all along the list and not
        // just at one end.
        if (i % 3 == 0) {
            kept.push_back(recorder(std::to_string(i), false, false));
            events().addListener(kept.back(), keeper.get());
        }
    }
    for (auto& node : passing) {
        node->removeFromParent(); // cleans up, dropping the node's listener
    }
    EXPECT_EQ(events().listenerCount(), kept.size());
    tap();
    ASSERT_EQ(log.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        // None of the survivors claims, so each logs one "began"; entry i must carry the label i *
        // 3, for example "6:began" at index 2.
        EXPECT_EQ(log[i], std::to_string(i * 3) + ":began");
    }
    for (auto& l : kept) {
        events().removeListener(l.get());
        EXPECT_FALSE(l->isRegistered());
    }
    EXPECT_EQ(events().listenerCount(), 0u);
}

TEST_F(EventDispatcherTest, RemovingOneOfANodesListenersLeavesTheOthersBoundToIt) {
    // First, middle and last of a node's listeners, each taken out alone: the
    // rest still hear, and removing the node's listeners then takes exactly them.
    auto node = Node::create();
    scene->addChild(node);
    const std::vector<std::string> labels{"a", "b", "c"};
    // Each round binds three new listeners, so one that stayed behind from an earlier round would
    // spoil the count or the log.
    for (std::size_t out = 0; out < labels.size(); ++out) {
        std::vector<Ref<TouchListener>> bound;
        for (const auto& label : labels) {
            bound.push_back(recorder(label, false, false));
            events().addListener(bound.back(), node.get());
        }
        events().removeListener(bound[out].get());
        log.clear();
        tap();
        std::vector<std::string> heard;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            if (i != out) {
                heard.push_back(labels[i] + ":began");
            }
        }
        EXPECT_EQ(log, heard) << "removed " << labels[out];
        // Two are still bound at this point. A count of zero afterwards shows that taking one out
        // did not lose track of the others.
        events().removeListenersForNode(node.get(), false);
        EXPECT_EQ(events().listenerCount(), 0u) << "removed " << labels[out];
        for (const auto& l : bound) {
            EXPECT_FALSE(l->isRegistered());
        }
    }
}
