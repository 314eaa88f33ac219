// Masking by blend factors: the mask replaces the cleared target, then the
// picture is multiplied by the alpha the mask left there (a row kernel of the
// renderer). The result is cached under the resolved files and the mask's size.
#include "src/widgets/ImageMasker.h"

#include "engine/platform/FileSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Sprite.h"

engine::Ref<engine::Texture> ImageMasker::maskedRoundTexture(std::string_view imagePath,
                                                             std::string_view maskPath) {
    const engine::FileSystem& files = engine::FileSystem::instance();
    const std::string picture = files.fullPath(imagePath);
    const std::string mask = files.fullPath(maskPath);
    if (picture.empty() || mask.empty()) {
        return nullptr;
    }
    engine::Ref<engine::Texture> maskTexture = engine::TextureCache::instance().addImage(mask);
    if (!maskTexture) {
        return nullptr;
    }
    // The files, the size the cut is made at (the mask's pixels at this content
    // scale), and the picture's name as given, which the cut remembers.
    const std::string key = "masked\n" + picture + "\n" + mask + "\n" + std::string(imagePath) +
                            "\n" + std::to_string(maskTexture->pixelWidth()) + "x" +
                            std::to_string(maskTexture->pixelHeight()) + "@" +
                            std::to_string(engine::Director::instance().contentScaleFactor());
    engine::TextureCache& cache = engine::TextureCache::instance();
    if (engine::Ref<engine::Texture> made = cache.madeTexture(key)) {
        return made;
    }
    // Cut from the names as given: the render target remembers the picture by
    // the name its caller used.
    engine::Ref<engine::Texture> made = cut(imagePath, maskPath);
    if (made) {
        cache.addMadeTexture(key, made);
        // The picture itself served only the cut, which answers every later
        // ask: a chat's pictures are large, and kept twice they cost megabytes.
        cache.removeImage(picture);
    }
    return made;
}

engine::Ref<engine::Texture> ImageMasker::cut(std::string_view imagePath,
                                              std::string_view maskPath) {
    engine::Ref<engine::Sprite> mask = engine::Sprite::createWithFile(maskPath);
    engine::Ref<engine::Sprite> picture = engine::Sprite::createWithFile(imagePath);
    if (!mask || !picture) {
        return nullptr;
    }
    engine::Size maskSize = mask->contentSize();
    engine::Size pictureSize = picture->contentSize();
    if (maskSize.width < 1 || maskSize.height < 1 || pictureSize.width <= 0) {
        return nullptr;
    }
    engine::Vec2 centre(maskSize.width / 2, maskSize.height / 2);
    mask->setPosition(centre);

    // The target's rows are bottom-up; flipping the picture makes the sprite
    // made from the result show it upright.
    picture->setFlippedY(true);
    picture->setScale(maskSize.width / pictureSize.width);
    picture->setPosition(centre);

    mask->setBlendFunc(engine::BlendFunc::replace());
    picture->setBlendFunc(engine::BlendFunc::maskedByDestination());

    engine::Ref<engine::RenderTarget> target =
        engine::RenderTarget::create(maskSize.width, maskSize.height);
    if (!target) {
        return nullptr;
    }
    target->texture()->setLinearFilter(true);
    target->begin();
    target->visit(*mask);
    target->visit(*picture);
    target->end();
    return target->texture();
}
