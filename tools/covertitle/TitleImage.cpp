// One label in a frame of its own size: the engine's Label, drawn by the
// engine's renderer at one pixel per design unit, with the system faces off.
#include "tools/covertitle/TitleImage.h"

#include "engine/platform/FileSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/text/FontChain.h"
#include "engine/text/Label.h"
#include "engine/text/Normalization.h"

#include <cmath>

namespace velmora::covertitle {

engine::Image drawTitle(const TitleRequest& request) {
    engine::Director::instance().setContentScaleFactor(1);
    engine::FileSystem::instance().setSearchPaths(request.contentFolders);
    engine::FontChain::instance().setSystemFaces(false);
    engine::FontChain::instance().reset();
    engine::Ref<engine::Label> label =
        engine::Label::create(engine::toNfc(request.text), request.fontFile, request.pixelSize, 0,
                              engine::TextHAlignment::Center);
    label->setTextColor(engine::Color4B(255, 255, 255, 255));
    engine::Size size = label->contentSize();
    int width = static_cast<int>(std::ceil(size.width));
    int height = static_cast<int>(std::ceil(size.height));
    if (width <= 0 || height <= 0) {
        return engine::Image();
    }
    engine::Renderer renderer;
    renderer.beginFrame(width, height, engine::Color4B(0, 0, 0, 0));
    renderer.setDesignSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
    label->setAnchorPoint(engine::Vec2(0, 0));
    label->setPosition(0, 0);
    label->visit(renderer, engine::DrawContext{});
    return renderer.frameBuffer();
}

} // namespace velmora::covertitle
