// Masking by blend factors: the mask replaces the cleared target, then the
// picture is multiplied by the alpha the mask left there.
#include "src/widgets/ImageMasker.h"

#include "engine/scene/Node.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Sprite.h"

engine::Ref<engine::Texture> ImageMasker::getMaskedRoundSprite(std::string_view imagePath,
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
