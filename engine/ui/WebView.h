// Web view stand-in: a white panel in its rectangle showing the page, a local
// file's readable text or else the page's address. A long page scrolls by drag
// and wheel as a scroll view does and is cut below its last whole line.
// Navigations to the callback scheme go to the callback instead of the view.
#pragma once

#include "engine/scene/Node.h"
#include "engine/text/Label.h"
#include "engine/ui/ScrollView.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class WebView : public Node {
public:
    using UrlCallback = std::function<void(WebView* sender, const std::string& url)>;

    WebView();
    static Ref<WebView> create();
    std::string className() const override { return "WebView"; }

    // Shows the page at once; the load-finished callback follows on the next
    // frame, and not at all for a local file that cannot be read.
    void loadUrl(std::string_view url);
    const std::string& url() const { return url_; }
    // What the panel shows.
    const std::string& pageText() const { return pageText_; }

    // Kept for the app; the stand-in always wraps its text to the view's width.
    void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }
    bool scalesPageToFit() const { return scalesPageToFit_; }
    // Kept for the app; the stand-in's page paints its own white panel.
    void setBackgroundTransparent(bool transparent) { backgroundTransparent_ = transparent; }
    bool isBackgroundTransparent() const { return backgroundTransparent_; }

    // Addresses whose scheme is exactly `scheme` ("http" takes "http://x" but not
    // "https://x" or "HTTP://x") go to `callback` instead of loading. Without a
    // callback they are handed to the system browser (openUrl).
    void setCallbackScheme(std::string scheme, UrlCallback callback);
    void setLoadFinishedCallback(UrlCallback callback) { loadFinished_ = std::move(callback); }

    // A navigation from inside the page, as a followed link: the callback scheme
    // goes to its callback, anything else loads in the view. A remote page may
    // not lead to a local file, as in a browser; such a link is ignored.
    void navigate(std::string_view url);

    void setContentSize(Size size) override;
    void draw(Renderer& renderer, const DrawContext& context) override;

    static constexpr float MARGIN = 16;
    static constexpr float TEXT_SIZE = 22;

private:
    void layoutPage();
    bool showingLocalPage() const;

    std::string url_;
    std::string pageText_;
    std::string callbackScheme_;
    UrlCallback schemeCallback_;
    UrlCallback loadFinished_;
    Ref<ScrollView> page_;
    Ref<Label> text_;
    bool scalesPageToFit_ = false;
    bool backgroundTransparent_ = false;
};

} // namespace engine
