// Fields beyond the common ones come from the most specific engine class a
// node is; labels that are buttons' titles are not children, so the button
// reports its title itself. What a screen reader is told (role, label, state,
// focused) comes from the semantics tree of the running scene.
#include "app/SceneDump.h"

#include "engine/base/Json.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/WebView.h"
#include "src/core/VelLayer.h"

#include <vector>

namespace {

// Gives finished JSON, such as [255,128,0], so callers add it with addRaw; addString would turn it
// into a quoted text.
std::string rgb(engine::Color3B c) {
    return "[" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "]";
}

std::string rgba(engine::Color4B c) {
    return "[" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + "]";
}

const char* directionName(engine::TextDirection direction) {
    // Without a default case the compiler can warn when a new direction is not handled. The return
    // after the switch covers a value outside the enum.
    switch (direction) {
    case engine::TextDirection::LeftToRight:
        return "ltr";
    case engine::TextDirection::RightToLeft:
        return "rtl";
    case engine::TextDirection::Mixed:
        return "mixed";
    }
    return "ltr";
}

void addText(engine::JsonObjectWriter& out, const engine::Label& label) {
    out.addString("text", label.string())
        .addNumber("fontSize", label.fontSize())
        .addRaw("textColor", rgba(label.textColor()))
        .addNumber("missingGlyphs", label.missingGlyphs())
        .addString("direction", directionName(label.direction()))
        .addRaw("lines", engine::jsonStringArray(label.lineTexts()));
}

// The key is left out when there is no image, so its absence means "none" and not an empty name.
void addImage(engine::JsonObjectWriter& out, const std::string& image) {
    if (!image.empty()) {
        out.addString("image", image);
    }
}

// The first cast that fits decides and the rest are skipped. The order therefore matters: a class
// derived from one tested earlier would never reach a later branch of its own. A node that fits
// none keeps just the common fields.
void addKindFields(engine::JsonObjectWriter& out, engine::Node& node) {
    if (auto* label = dynamic_cast<engine::Label*>(&node)) {
        addText(out, *label);
    } else if (auto* sprite = dynamic_cast<engine::Sprite*>(&node)) {
        addImage(out, sprite->imageName());
        if (std::string source = sprite->sourceName(); !source.empty()) {
            out.addString("source", source);
        }
    } else if (auto* slice = dynamic_cast<engine::NineSlice*>(&node)) {
        addImage(out, slice->imageName());
    } else if (auto* button = dynamic_cast<engine::Button*>(&node)) {
        addImage(out, button->imageName());
        // A button without a title, or with an empty one, gets no text fields at all, unlike an
        // empty label, which still reports its text.
        if (engine::Label* title = button->titleLabel(); title && !title->string().empty()) {
            addText(out, *title);
        }
    } else if (auto* image = dynamic_cast<engine::ImageView*>(&node)) {
        addImage(out, image->imageName());
    } else if (auto* bar = dynamic_cast<engine::ProgressBar*>(&node)) {
        // The image name is asked for only when the bar has a sprite; the percentage is written
        // either way.
        if (bar->sprite()) {
            addImage(out, bar->imageName());
        }
        out.addNumber("percent", bar->percent());
    } else if (auto* web = dynamic_cast<engine::WebView*>(&node)) {
        out.addString("url", web->url());
    }
}

// What a screen reader is told of the node, where the semantics tree holds it.
void addSemantics(engine::JsonObjectWriter& out, const engine::Node& node,
                  const engine::SemanticsTree& tree, const engine::Node* focused) {
    const engine::SemanticsEntry* entry = tree.find(&node);
    if (!entry) {
        return;
    }
    out.addString("role", engine::semanticsRoleName(entry->semantics.role))
        .addString("label", entry->semantics.label);
    if (!entry->semantics.state.empty()) {
        out.addString("state", entry->semantics.state);
    }
    if (&node == focused) {
        out.addBool("focused", true);
    }
}

std::string dumpNodeWith(engine::Node& node, const engine::SemanticsTree& tree,
                         const engine::Node* focused) {
    engine::Rect box = node.worldBoundingBox();
    engine::JsonObjectWriter out;
    out.addString("class", node.className())
        .addString("name", node.name())
        .addInt("tag", node.tag())
        .addNumber("x", box.minX())
        .addNumber("y", box.minY())
        .addNumber("w", box.size.width)
        .addNumber("h", box.size.height)
        .addBool("visible", node.isVisible())
        .addInt("opacity", node.displayedOpacity())
        .addRaw("color", rgb(node.displayedColor()));
    addKindFields(out, node);
    addSemantics(out, node, tree, focused);
    std::vector<std::string> children;
    children.reserve(node.childCount());
    for (const auto& child : node.children()) {
        children.push_back(dumpNodeWith(*child, tree, focused));
    }
    out.addRaw("children", engine::jsonArray(children));
    return out.object();
}

} // namespace

// The effects log, the dump's "scene" and its "stack" all take their names from here, so they can
// be compared directly. A null scene gives an empty string, which lets callers pass on whatever
// they hold.
std::string sceneClassName(const engine::Scene* scene) {
    if (!scene) {
        return "";
    }
    // A scene may have other children in front of its main layer, so the whole list is searched
    // before falling back to the first child. The cast also accepts classes derived from VelLayer.
    for (const auto& child : scene->children()) {
        if (dynamic_cast<const VelLayer*>(child.get())) {
            return child->className();
        }
    }
    if (!scene->children().empty()) {
        return scene->children().front()->className();
    }
    return scene->className();
}

std::string dumpNode(engine::Node& node) {
    engine::Accessibility& access = engine::Director::instance().accessibility();
    return dumpNodeWith(node, access.currentTree(), access.focusedNode());
}

std::string dumpRunningScene() {
    engine::Director& director = engine::Director::instance();
    engine::Scene* running = director.runningScene();
    std::vector<std::string> stack;
    for (const auto& scene : director.sceneStack()) {
        stack.push_back(sceneClassName(scene.get()));
    }
    engine::JsonObjectWriter out;
    out.addString("scene", sceneClassName(running))
        .addNumber("time", director.reportedTime())
        .addRaw("stack", engine::jsonStringArray(stack));
    if (running) {
        engine::Accessibility& access = director.accessibility();
        out.addRaw("root", dumpNodeWith(*running, access.currentTree(), access.focusedNode()));
    } else {
        out.addNull("root");
    }
    return out.object();
}

std::string dumpSettings() {
    std::string members;
    // A comma goes in front of every member but the first. Keys are quoted by jsonQuote and values
    // bring their own JSON form, so two entries give {"settings":{"a":1,"b":true}}.
    for (const auto& [key, value] : engine::Settings::instance().entries()) {
        if (!members.empty()) {
            members += ',';
        }
        members += engine::jsonQuote(key) + ":" + value.toJson();
    }
    return "{\"settings\":{" + members + "}}";
}
