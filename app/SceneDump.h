// The headless `dump` and `settings` lines: the running scene as one JSON
// object (scene class, time, stack, node tree) and the settings store, typed.
#pragma once

#include <string>

namespace engine {
class Node;
class Scene;
} // namespace engine

// The class of a scene's main layer: its first child that is a VelLayer, else
// its first child, else the scene's own class.
std::string sceneClassName(const engine::Scene* scene);
// One node and its subtree, children in drawing order.
std::string dumpNode(engine::Node& node);
// {"scene": ..., "time": ..., "stack": [...], "root": ...} for the running scene.
std::string dumpRunningScene();
// {"settings": {KEY: VALUE, ...}} in the store's key order.
std::string dumpSettings();
