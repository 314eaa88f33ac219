// Draws the scene into the RGBA frame buffer on the CPU. Nodes call it from
// their draw hook with the transform from their own space to the world (design
// units); the renderer maps the world to pixels of the current target (the frame
// buffer, or a render target's image while one is drawing) and keeps the clip stack.
//
// A frame is recorded, not drawn, between beginFrame and endFrame: each draw
// call becomes a command for the rasteriser. endFrame compares the commands
// with the previous frame's and redraws only the damaged rectangles (where a
// command appeared, went, changed or changed places with another it overlaps)
// into the frame buffer, which is kept between frames. Every pixel outside
// them would come out as it already is, so the frame equals a whole redraw.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/Blend.h"
#include "engine/render/CoverageRuns.h"
#include "engine/render/Image.h"
#include "engine/render/PictureCache.h"
#include "engine/render/Raster.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// How a picture is drawn: `color` tints it (multiplies its colour channels),
// `opacity` fades it, `blend` combines it with what is already there.
struct DrawStyle {
    Color3B color = Color3B::white();
    uint8_t opacity = 255;
    bool flipX = false;
    bool flipY = false;
    // Unscaled draws land on whole pixels, keeping glyphs sharp.
    bool snapToPixel = false;
    BlendFunc blend = BlendFunc::sourceOver();
    // Names pixels that do not change under this id (Texture::pictureId), so a
    // scaled draw may be served from the picture cache, placed on whole pixels.
    // 0: always resampled in place.
    uint64_t pictureId = 0;
};

class Renderer {
public:
    Renderer() = default;
    virtual ~Renderer() = default;

    // Starts a frame: the frame buffer takes the pixel size and is cleared to the
    // colour (straight alpha) before the frame's draws land on it. The clip
    // stack starts empty.
    void beginFrame(int pixelWidth, int pixelHeight, Color4B clearColor);
    // Draws what was recorded since beginFrame. Reading the frame buffer ends
    // the frame too; draws after the end go straight to the frame buffer, and
    // the next frame is then drawn whole.
    void endFrame();
    // Maps a design size onto the frame: separate x and y scales, y flipped.
    void setDesignSize(Size designSize);
    const Image& frameBuffer() const;
    bool savePng(const std::string& path) const;

    // Off: every frame is drawn whole (still recorded). On by default.
    void setPartialRedraw(bool on);
    bool partialRedraw() const { return partial_; }
    // The next frame is drawn whole.
    void invalidate() { retainedValid_ = false; }
    // Off: every draw call goes straight to the rasteriser as it comes, the way
    // to draw a frame without recording it (for comparisons). On by default.
    void setRecording(bool on);
    // The pixel rectangles the last frame redrew, none when nothing changed;
    // the whole frame when it was drawn whole.
    const std::vector<IntRect>& lastDamage() const { return damage_; }
    bool lastFrameWasWhole() const { return lastWhole_; }
    // At most this many rectangles are redrawn; past that the nearest merge.
    static constexpr std::size_t MAX_DAMAGE_RECTS = 8;

    // World (design units, y up) to target pixels (y down).
    void setWorldToPixel(const AffineTransform& transform) { worldToPixel_ = transform; }
    const AffineTransform& worldToPixel() const { return worldToPixel_; }

    // Clipping rectangles are given in world coordinates and nest: each new clip is
    // cut down to the one around it. An empty clip stack means the whole target.
    void pushClip(const Rect& worldRect);
    void popClip();
    bool hasClip() const { return !clips_.empty(); }
    Rect clip() const { return clips_.empty() ? Rect() : clips_.back(); }
    // False when the world rectangle lies wholly outside the current clip (or the
    // target), so the node owning it can skip drawing.
    bool isVisible(const Rect& worldRect) const;

    // Solid and vertical-gradient fills of a rectangle in the node's own space.
    // Colours are straight (not premultiplied) alpha; the alpha is the shown opacity.
    void fillRect(const AffineTransform& nodeToWorld, const Rect& localRect, Color4B color,
                  BlendFunc blend = BlendFunc::sourceOver());
    void fillVerticalGradient(const AffineTransform& nodeToWorld, const Rect& localRect,
                              Color4B bottom, Color4B top,
                              BlendFunc blend = BlendFunc::sourceOver());

    // Draws `sourceRect` (pixels, rows top-down) of `image` stretched over
    // `localRect` of the node's space.
    void drawImage(const AffineTransform& nodeToWorld, const Image& image,
                   const IntRect& sourceRect, const Rect& localRect, const DrawStyle& style);
    // One premultiplied colour through `mask` laid over `localRect`, when that
    // maps the mask one to one onto target pixels (after snapping to whole
    // pixels); false, drawing nothing, for any other transform.
    bool drawMask(const AffineTransform& nodeToWorld, const CoverageRuns& mask,
                  const Rect& localRect, uint32_t color);
    // A nine-slice: `frameRect` of `image` shown at `size` (node units) with the
    // centre rectangle `capInsets` (node units from the frame's top-left). Without
    // stretching the frame is drawn as a plain picture scaled to `size`.
    void drawNineSlice(const AffineTransform& nodeToWorld, const Image& image,
                       const IntRect& frameRect, float pixelsPerUnit, const Rect& capInsets,
                       Size size, bool stretch, const DrawStyle& style);

    // Redirects drawing into `target` until the matching endTarget; the world maps
    // onto it with `worldToPixel`. Clips and the previous target are restored after.
    void beginTarget(Image& target, const AffineTransform& worldToPixel);
    void endTarget();
    bool isDrawingIntoTarget() const { return !saved_.empty(); }
    // Sprites drawn into a target name their picture here; the target keeps the
    // last one as the source of its texture.
    void noteTargetSource(const std::string& name) { targetSource_ = name; }
    const std::string& targetSource() const { return targetSource_; }

    // Draw calls that reached the rasteriser since the frame began; culled nodes
    // do not count.
    int drawCount() const { return drawCount_; }

    // Pictures resampled at the sizes they are drawn with, and composed labels.
    PictureCache& pictureCache() { return pictures_; }

private:
    struct SavedTarget {
        Image* target;
        AffineTransform worldToPixel;
        std::vector<Rect> clips;
    };
    // One rasteriser call of a recorded frame.
    struct Command {
        enum class Kind : uint8_t { Gradient, Image, Mask };
        Kind kind = Kind::Gradient;
        bool hasCovered = false;
        // An opaque fill over the whole frame: no clear needed under it.
        bool coversFrame = false;
        // Pixels this draw makes opaque whatever lay under them.
        IntRect hides;
        IntRect clip;
        AffineTransform transform;
        Rect rect; // the local rectangle of a fill, the covered rectangle of a picture
        IntRect source;
        Color4B bottom, top;
        uint32_t color = 0; // a picture's tint, a mask's colour
        BlendFunc blend;
        const Image* image = nullptr;
        const CoverageRuns* mask = nullptr;
        int x = 0, y = 0;
    };
    // What decides a command's pixels, word for word (floats by their bits),
    // and the pixels it may touch.
    struct Signature {
        std::array<uint32_t, 28> words{};
        uint64_t hash = 0;
        IntRect bounds;
        bool operator==(const Signature& o) const { return hash == o.hash && words == o.words; }
    };

    Image& target() { return target_ ? *target_ : frame_; }
    const Image& target() const { return target_ ? *target_ : frame_; }
    IntRect pixelClip() const;
    void flushClear() const;
    bool drawFromCache(const Image& image, const IntRect& sourceRect,
                       const AffineTransform& sourceToPixel, uint32_t tint, const DrawStyle& style);
    bool recordingFrame() const { return recordingFrame_ && !target_; }
    void submit(Command command);
    void execute(const Command& command, Image& into, const IntRect* window) const;
    Signature sign(const Command& command) const;
    void finishFrame() const;
    void findDamage(std::vector<IntRect>& damage) const;
    // The first command is an opaque fill of one colour over the whole frame.
    bool plainBackground() const;
    void redraw(const IntRect& area) const;
    IntRect opaqueCover(const Command& command) const;
    void findPatches() const;
    void dropUnusedPatches() const;
    void fillBackground(const Command& background, const IntRect& area) const;

    // The frame is recorded until something reads or ends it, which may be a
    // const read of the frame buffer.
    mutable Image frame_;
    mutable bool pendingClear_ = false;
    uint32_t clearColor_ = 0;
    bool recording_ = true;
    bool partial_ = true;
    mutable bool recordingFrame_ = false;
    mutable bool retainedValid_ = false;
    mutable bool lastWhole_ = false;
    mutable std::vector<Command> commands_;
    mutable std::vector<Signature> signatures_, previous_;
    mutable std::vector<IntRect> damage_;
    // Turned pictures kept as the pixels they write, by signature.
    struct KeptPatch {
        std::array<uint32_t, 28> words{};
        raster::Patch patch;
        uint64_t frame = 0;
    };
    mutable std::unordered_map<uint64_t, KeptPatch> patches_;
    mutable std::vector<const raster::Patch*> patchFor_;
    mutable std::vector<uint64_t> seenNow_, seenLast_;
    mutable int64_t patchPixels_ = 0;
    mutable uint64_t frameNumber_ = 0;
    // What the previous frame's pixels also depend on.
    mutable uint32_t previousClear_ = 0;
    mutable const void* previousKernels_ = nullptr;
    Image* target_ = nullptr;
    std::vector<SavedTarget> saved_;
    AffineTransform worldToPixel_;
    std::vector<Rect> clips_;
    std::string targetSource_;
    int drawCount_ = 0;
    mutable PictureCache pictures_;
};

} // namespace engine
