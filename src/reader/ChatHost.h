// What the reader's controllers (reactions, the share prompt) may ask of the
// chat they serve: the story and the place read, the views of the column and
// where they will stand, the scroll content to put their own nodes in, the
// settings store, sounds, the store's flush and a keyed timer tied to the
// scene's life. ChatScene implements it; the controllers see nothing else.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/WeakRef.h"
#include "engine/scene/Node.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Settings;
}
class StoryScript;

class ChatHost {
public:
    virtual const std::string& getStoryId() const = 0;
    // The loaded script file and the index of its last node shown.
    virtual const StoryScript& getScript() const = 0;
    virtual int getNodeIndex() const = 0;

    // Every view of the column, oldest first.
    virtual const std::vector<engine::Ref<engine::Node>>& getChatWidgets() const = 0;
    // False for a view of a column rebuilt since (a press still pending on it).
    virtual bool isInColumn(const engine::Node& view) const = 0;
    // Where a column view stands in the scroll content once the column's moves end.
    virtual float settledContentY(const engine::Node& widget) const = 0;
    // Puts a node into the scroll content, over the column; it goes when the
    // chat is rebuilt.
    virtual void addToChatContent(engine::Ref<engine::Node> node) = 0;
    // A node of the controller that leaves the chat stops taking taps.
    virtual void removeClickable(engine::Node* node) = 0;

    virtual engine::Settings& settings() = 0;
    // Plays a sound when the reader's sound switch is on.
    virtual void playSound(const std::string& path) = 0;
    virtual void scheduleUserDefaultFlush() = 0;
    // A one-shot timer under `key` on the scene, replacing one pending there.
    virtual void scheduleOnScene(std::string_view key, double seconds,
                                 std::function<void()> callback) = 0;
    // The scene, watched: asynchronous answers that come after it died are dropped.
    virtual engine::WeakRef<engine::Node> lifetime() = 0;

protected:
    // Never owned through this interface.
    ~ChatHost() = default;
};
