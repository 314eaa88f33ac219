// What a scene-graph listener is bound to. The dispatcher only keeps owners as
// keys and asks its ListenerGraph about them; the scene's Node is the one
// owner type, so this folder knows no node type and the scene may build on it.
// Empty and without virtual functions, it costs a node nothing.
#pragma once

namespace engine {

class ListenerOwner {
protected:
    ListenerOwner() = default;
    ~ListenerOwner() = default;
};

} // namespace engine
