// Blend factors as a GPU pipeline names them, applied to premultiplied colours:
// result = source * srcFactor + destination * dstFactor.
#pragma once

#include <cstdint>

namespace engine {

// One byte: every picture node holds a pair.
enum class BlendFactor : uint8_t {
    Zero,
    One,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstAlpha,
    OneMinusDstAlpha,
    SrcColor,
    OneMinusSrcColor,
    DstColor,
    OneMinusDstColor,
};

struct BlendFunc {
    BlendFactor src = BlendFactor::One;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;

    constexpr bool operator==(const BlendFunc&) const = default;
    constexpr bool isSourceOver() const {
        return src == BlendFactor::One && dst == BlendFactor::OneMinusSrcAlpha;
    }

    // Premultiplied source-over, the default for everything drawn.
    static constexpr BlendFunc sourceOver() { return {}; }
    // Replaces the destination, alpha included.
    static constexpr BlendFunc replace() { return {BlendFactor::One, BlendFactor::Zero}; }
    // Keeps the source only where the destination is opaque (the round mask).
    static constexpr BlendFunc maskedByDestination() {
        return {BlendFactor::DstAlpha, BlendFactor::Zero};
    }
};

} // namespace engine
