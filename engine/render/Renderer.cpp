#include "engine/render/Renderer.h"

namespace engine {

void Renderer::pushClip(const Rect& worldRect) {
    clips_.push_back(clips_.empty() ? worldRect : clips_.back().intersection(worldRect));
}

void Renderer::popClip() {
    if (!clips_.empty()) {
        clips_.pop_back();
    }
}

bool Renderer::isVisible(const Rect& worldRect) const {
    return clips_.empty() || clips_.back().intersects(worldRect);
}

// Placeholder bodies until the rasteriser lands; the node tree already calls them.
void Renderer::fillRect(const AffineTransform&, const Rect&, Color4B) {}
void Renderer::fillVerticalGradient(const AffineTransform&, const Rect&, Color4B, Color4B) {}

} // namespace engine
