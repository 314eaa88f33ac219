// The node that holds the chat's message views inside the scroll view. The
// whole column moves up when a message arrives, instead of every view, and it
// draws only the views that reach into the clip, so a chat of thousands of
// messages costs a tap and a frame what a short one does. It must hold only the
// message views, oldest first: drawing relies on their y falling with the index
// (prompts, pickers and tabs belong in the scroll content beside it). Its
// bubbles hear touches through one router of the column's instead of one
// receiver each.
#pragma once

#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

class ChatColumn : public engine::Node {
public:
    // `bubbleTouches` hears the presses of every bubble the column holds.
    static engine::Ref<ChatColumn> create(engine::Widget::TouchCallback bubbleTouches);
    std::string className() const override { return "ChatColumn"; }
    void visit(engine::Renderer& renderer, const engine::DrawContext& parentContext) override;

    std::size_t lastVisitedCount() const { return lastVisited_; }

private:
    std::size_t lastVisited_ = 0;
};
