// The web view stand-in: page text through the file system, scheme routing, and
// the white panel. The text sits in a scroll view child so long pages scroll.
#include "engine/ui/WebView.h"

#include "engine/base/MainQueue.h"
#include "engine/base/WeakRef.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Redraw.h"
#include "engine/text/FontCache.h"
#include "engine/text/Normalization.h"
#include "engine/ui/WebPage.h"

#include <algorithm>
#include <cmath>

namespace engine {

WebView::WebView() {
    setAnchorPoint({0.5f, 0.5f});
    page_ = ScrollView::create();
    page_->setScrollBarEnabled(true);
    text_ = Label::create("", FontCache::instance().defaultFontPath(), TEXT_SIZE);
    text_->setTextColor(Color4B(40, 40, 40, 255));
    text_->setAnchorPoint({0, 1});
    page_->innerContainer()->addChild(text_);
    addChild(page_);
}

Ref<WebView> WebView::create() {
    return makeRef<WebView>();
}

void WebView::setContentSize(Size size) {
    Node::setContentSize(size);
    layoutPage();
}

void WebView::layoutPage() {
    if (!page_) {
        return;
    }
    Size size = contentSize();
    text_->setMaxLineWidth(std::max(1.0f, size.width - 2 * MARGIN));
    text_->setString(pageText_);
    float height = text_->contentSize().height + 2 * MARGIN;
    // The page is clipped below its last whole line, never through one; the
    // margin under it stays white. A wheel notch moves one line, so the cut
    // stays between lines as the page scrolls.
    float line = text_->lineCount() > 0 ? text_->contentSize().height / text_->lineCount() : 0;
    float shown = size.height;
    if (line > 0 && height > size.height) {
        float lines = std::floor((size.height - MARGIN) / line);
        shown = std::max(line, MARGIN + lines * line);
        page_->setWheelStep(line);
    }
    page_->setContentSize({size.width, std::min(shown, size.height)});
    page_->setPosition(0, size.height - page_->contentSize().height);
    page_->setInnerContainerSize({size.width, height});
    Size inner = page_->innerContainerSize();
    text_->setPosition(MARGIN, inner.height - MARGIN);
    page_->jumpToTop();
    requestRedraw();
}

bool WebView::showingLocalPage() const {
    return url_.empty() || webpage::localPath(url_).has_value();
}

void WebView::loadUrl(std::string_view url) {
    url_ = std::string(url);
    bool loaded = true;
    if (auto path = webpage::localPath(url_)) {
        if (auto text = FileSystem::instance().readText(*path)) {
            pageText_ = toNfc(webpage::readableText(*text));
        } else {
            pageText_ = url_;
            loaded = false;
        }
    } else {
        pageText_ = url_;
    }
    layoutPage();
    if (!loaded) {
        return;
    }
    // A real view reports the load later, never inside loadUrl; the same order
    // here keeps callers honest. The view may be gone by then.
    WeakRef<WebView> weak(this);
    std::string finished = url_;
    MainQueue::instance().post([weak, finished] {
        Ref<WebView> view = weak.lock();
        if (view && view->loadFinished_ && view->url_ == finished) {
            UrlCallback callback = view->loadFinished_;
            callback(view.get(), finished);
        }
    });
}

void WebView::setCallbackScheme(std::string scheme, UrlCallback callback) {
    callbackScheme_ = std::move(scheme);
    schemeCallback_ = std::move(callback);
}

void WebView::navigate(std::string_view url) {
    std::string address(url);
    if (!callbackScheme_.empty() && webpage::schemeOf(address) == callbackScheme_) {
        if (schemeCallback_) {
            UrlCallback callback = schemeCallback_;
            callback(this, address);
        } else {
            openUrl(address);
        }
        return;
    }
    if (webpage::localPath(address) && !showingLocalPage()) {
        return;
    }
    loadUrl(address);
}

void WebView::draw(Renderer& renderer, const DrawContext& context) {
    Size size = contentSize();
    renderer.fillRect(context.nodeToWorld, Rect(0, 0, size.width, size.height),
                      Color4B(255, 255, 255, context.opacity));
}

} // namespace engine
