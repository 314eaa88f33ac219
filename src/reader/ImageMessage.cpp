// Image nodes: a round picture from the story folder on the speaker's side,
// with the speaker's name under it.
#include "src/reader/MessageKinds.h"

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "src/widgets/ImageMasker.h"

namespace {

engine::Ref<engine::Node> buildPicture(const MessageViewHost& chat, const ScriptNode& node) {
    // A picture that cannot be loaded or masked is left out: the column gets no
    // view for it and its step arithmetic stays that of the views it has.
    engine::Ref<engine::Texture> masked = ImageMasker::maskedRoundTexture(
        "stories/" + chat.getStoryId() + "/" + node.message, "mask.png");
    if (!masked) {
        return nullptr;
    }
    auto picture = engine::Sprite::createWithTexture(masked);
    float scale = 0.75f * engine::Director::instance().contentScaleFactor();
    picture->setScale(scale);
    picture->setAnchorPoint({0, 0});

    bool main = node.isMainCharacter();
    engine::Size size = picture->contentSize();
    auto container = engine::Node::create();
    container->setContentSize({size.width * scale, size.height * scale});
    container->setPositionRefersToAnchor(true);
    container->setCascadeOpacityEnabled(true);
    container->setAnchorPoint(main ? engine::Vec2(1, 0) : engine::Vec2(0, 0));
    container->setPositionX(main ? 770 : 30);
    container->addChild(picture);
    container->addChild(speakerName(chat, node, container->contentSize().width, -17));
    return container;
}

void addPicture(MessageViewHost& chat, const ScriptNode& node, int, bool restoring) {
    speakerArrives(chat, node, restoring);
    if (engine::Ref<engine::Node> widget = buildPicture(chat, node)) {
        chat.appendToChatColumn(widget, !restoring);
    }
}

double pictureInterval(std::string_view, std::size_t) {
    return 2.0;
}

} // namespace

const MessageKindRow IMAGE_MESSAGE = {NodeKind::Image, addPicture, pictureInterval, nullptr};
