// Button picture and title. The title label lives outside the node tree so the
// button's children are only what the app adds.
#include "engine/ui/Button.h"

#include "engine/scene/Redraw.h"
#include "engine/text/FontCache.h"

namespace engine {

namespace {

// Keeps the button as large as its picture and the title centred on it. Loading, stretching and
// resizing change the picture first, then go through fitToPicture, which copies the picture's size
// to the node and recentres the title. The label is made on first need, and draw paints it after
// the picture.
constexpr float DEFAULT_TITLE_SIZE = 24;

} // namespace

Button::Button() {
    setTouchEnabled(true);
}

Ref<Button> Button::create() {
    return makeRef<Button>();
}

Ref<Button> Button::create(std::string_view normalImage, ImageSource source) {
    Ref<Button> button = makeRef<Button>();
    button->loadTextureNormal(normalImage, source);
    return button;
}

bool Button::loadTextureNormal(std::string_view image, ImageSource source) {
    bool loaded = picture_.load(image, source);
    fitToPicture();
    return loaded;
}

void Button::setScale9Enabled(bool enabled) {
    picture_.setScale9Enabled(enabled);
    fitToPicture();
}

void Button::setContentSize(Size size) {
    picture_.setPreferredSize(size);
    fitToPicture();
}

void Button::fitToPicture() {
    // Calls the base version by name: this class's own setContentSize ends in fitToPicture, so
    // calling that here would recurse without end.
    Node::setContentSize(picture_.size());
    placeTitle();
}

Label* Button::titleLabel() {
    if (!title_) {
        title_ = Label::create("", FontCache::instance().defaultFontPath(), DEFAULT_TITLE_SIZE, 0,
                               TextHAlignment::Center, TextVAlignment::Center);
        title_->setAnchorPoint({0.5f, 0.5f});
        placeTitle();
    }
    return title_.get();
}

void Button::placeTitle() {
    if (title_) {
        Size size = contentSize();
        title_->setPosition(size.width / 2, size.height / 2);
        requestRedraw();
    }
}

void Button::setTitleText(std::string_view text) {
    titleLabel()->setString(text);
    requestRedraw();
}

// Reading the text or size never creates the label; without one the answers are an empty string
// and the default size.
std::string Button::titleText() const {
    return title_ ? title_->string() : std::string();
}

void Button::setTitleFontName(std::string_view fontFile) {
    titleLabel()->setFontFile(fontFile);
    requestRedraw();
}

void Button::setTitleFontSize(float size) {
    titleLabel()->setFontSize(size);
    requestRedraw();
}

float Button::titleFontSize() const {
    return title_ ? title_->fontSize() : DEFAULT_TITLE_SIZE;
}

void Button::draw(Renderer& renderer, const DrawContext& context) {
    picture_.draw(renderer, context);
    if (title_ && !title_->string().empty() && title_->isVisible()) {
        DrawContext titleContext = context;
        // No parent visits the label, so its transform is joined to the button's here. The copied
        // context carries the button's colour and opacity along.
        titleContext.nodeToWorld = title_->nodeToParentTransform().concat(context.nodeToWorld);
        title_->draw(renderer, titleContext);
    }
}

bool Button::describeSemantics(Semantics& out) const {
    out.role = SemanticsRole::Button;
    out.label = title_ ? title_->string() : std::string();
    return true;
}

} // namespace engine
