// The reader's side of the message-kind table: for each node kind, how its view
// is built and added to the chat (with its sound and tap wait), how long
// automatic play waits on it and how its views change colour at night. The
// kinds, and the name of each kind's row, come from the list in
// src/story/NodeKindList.h; each row is defined in its own file
// (TextMessage.cpp, ImageMessage.cpp, ...). Rows reach the chat only through
// MessageViewHost.
#pragma once

#include "engine/base/Ref.h"
#include "src/reader/MessageViewHost.h"
#include "src/reader/ScriptNode.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace engine {
class Node;
struct Color4B;
} // namespace engine

struct MessageKindRow {
    NodeKind kind;
    // Adds the node's view (or prompt) to the chat; while `restoring` the chat is
    // being rebuilt: no sound, no wait, no animation.
    void (*addView)(MessageViewHost& chat, const ScriptNode& node, int index, bool restoring);
    // Seconds automatic play waits on the node, from its "type" word as written
    // and the byte length of its "message".
    double (*autoInterval)(std::string_view type, std::size_t messageBytes);
    // Gives one of the chat's views its day or night colour; null when the kind's
    // views keep theirs.
    void (*recolour)(engine::Node& view, bool night);
};

// One row per kind of the list, each defined in its kind's file.
#define VELMORA_DECLARE_ROW(kind, word, keys, readerRow) extern const MessageKindRow readerRow;
VELMORA_NODE_KINDS(VELMORA_DECLARE_ROW)
#undef VELMORA_DECLARE_ROW

// Every row, in the order of story::NodeKind.
std::span<const MessageKindRow* const> messageKindTable();
// The row of `kind`.
const MessageKindRow& messageKindRow(NodeKind kind);

// What the speakers' rows (text, image) share.
// A speaker's message arrives: its side's sound and the message wait (none
// while restoring).
void speakerArrives(MessageViewHost& chat, const ScriptNode& node, bool restoring);
// The speaker's name under a view `width` wide, its centre `y` below the view's
// bottom edge, on the speaker's side.
engine::Ref<engine::Node> speakerName(const MessageViewHost& chat, const ScriptNode& node,
                                      float width, float y);

// The announcement row's widget, also the ending's closing line
// (ChatScene::createAnnouncementWidget), and its text colour by day and night.
// A row of the chat, hidden until it is revealed, has its emoji pictures from
// the start (EmojiLabel::Layout::picturesAtOnce).
engine::Ref<engine::Node> announcementWidget(const std::string& text, bool night,
                                             bool picturesAtOnce = false);
engine::Color4B announcementColour(bool night);
