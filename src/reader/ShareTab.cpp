// Tab layout: anchored at its inner edge so that only 90 units show at the
// border; the invitation is a bold VelLabel of size 29, off-centre towards the
// shown part.
#include "src/reader/ShareTab.h"

#include "src/core/DeploymentSettings.h"
#include "src/widgets/ControlSemantics.h"
#include "src/widgets/VelLabel.h"

engine::Ref<engine::ImageView> ShareTab::create(bool onLeft, float y, std::string_view text) {
    auto tab = engine::ImageView::create(onLeft ? "share_left.png" : "share_right.png",
                                         engine::ImageSource::Frame);
    tab->setAnchorPoint(onLeft ? engine::Vec2(1, 0.5f) : engine::Vec2(0, 0.5f));
    tab->setPosition(onLeft ? 90 : 710, y);
    tab->setTouchEnabled(true);
    tab->setSemantics(buttonSemantics(std::string(text)));

    engine::Size size = tab->contentSize();
    auto label = VelLabel::create(text, 29, true);
    label->setPosition(size.width * (onLeft ? 0.45f : 0.55f), size.height * 0.5f);
    tab->addChild(label);
    return tab;
}

std::string ShareTab::link(std::string_view storyId) {
    return DeploymentSettings::storyPageUrl() + "/stories/" + std::string(storyId) + "/";
}
