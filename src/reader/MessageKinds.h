// The reader's side of the message-kind table: for each node kind, how its view
// is added to the chat (with its sound and tap wait), how long automatic play
// waits on it and how its views change colour at night. The format's side (the
// "type" word and the keys each kind reads) is story::KIND_TABLE. A new kind is
// one file with its row (like TextMessage.cpp) and one entry in MessageKinds.cpp.
#pragma once

#include "engine/base/Ref.h"
#include "src/reader/ScriptNode.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace engine {
class Node;
struct Color4B;
} // namespace engine
class ChatScene;
class VelGame;

struct MessageKindRow {
    NodeKind kind;
    // Adds the node's view (or prompt) to the chat; while `restoring` the chat is
    // being rebuilt: no sound, no wait, no animation.
    void (*addView)(ChatScene& scene, const ScriptNode& node, int index, bool restoring);
    // Seconds automatic play waits on the node, from its "type" word as written
    // and the byte length of its "message".
    double (*autoInterval)(std::string_view type, std::size_t messageBytes);
    // Gives one of the chat's views its day or night colour; null when the kind's
    // views keep theirs.
    void (*recolour)(engine::Node& view, bool night);

    // The scene's own parts the rows build with (ChatScene befriends this struct).
    static VelGame& game(ChatScene& scene);
    // A speaker's message arrives: its side's sound and the message wait (none
    // while restoring).
    static void speakerArrives(ChatScene& scene, const ScriptNode& node, bool restoring);
    static engine::Ref<engine::Node> bubble(ChatScene& scene, const ScriptNode& node, int index);
    static engine::Ref<engine::Node> picture(ChatScene& scene, const ScriptNode& node);
};

extern const MessageKindRow TEXT_MESSAGE;
extern const MessageKindRow IMAGE_MESSAGE;
extern const MessageKindRow ANNOUNCEMENT_MESSAGE;
extern const MessageKindRow CHOICE_MESSAGE;

// Every row, one per NodeKind.
std::span<const MessageKindRow* const> messageKindTable();
// The row of `kind`; the text row for a kind the table lacks.
const MessageKindRow& messageKindRow(NodeKind kind);

// The announcement's text colour by day and by night.
engine::Color4B announcementColour(bool night);
