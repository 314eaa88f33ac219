// The terms screen: the terms page, then the ad-consent page, each a web view
// with explanations and two buttons. The terms cannot be refused; answering the
// ad consent either way tells the host and leaves for the catalogue or the
// first story. Opened on the ad-consent page alone from the data settings.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/WebView.h"
#include "src/core/VelLayer.h"

#include <string>
#include <vector>

class PrivacyScene : public VelLayer {
public:
    static constexpr const char* FONT = "fonts/Roboto-Bold.ttf";
    static constexpr const char* CLICK_SOUND = "sounds/VL_GenericClick.mp3";
    static constexpr const char* DECLINE_MESSAGE =
        "If you do not comply with these new terms, we unfortunately cannot allow you to play "
        "the game.";

    // Null when the layer cannot be created.
    static engine::Ref<engine::Scene> createScene(bool adConsentOnly);

    PrivacyScene() = default;
    std::string className() const override { return "PrivacyScene"; }
    bool init() override;

    void showTermsAndConditions();
    void showAdConsent();
    // The click callback of the four buttons, told apart by name.
    void handleClick(engine::Node* sender);
    void startGame();

    bool isAdConsentOnly() const { return adConsentOnly; }
    engine::WebView* getWebView() const { return webView.get(); }
    // "terms" or "adConsent".
    const std::string& getPage() const { return page; }

private:
    void buildPage(const char* title, const std::string& url);
    void addText(const std::string& text, float y);
    void addButton(const char* frame, const char* name, float x, float y);
    void addPageNode(engine::Ref<engine::Node> node);

    bool adConsentOnly = false;
    std::string page;
    engine::Ref<engine::WebView> webView;
    // The current page's nodes; the next page removes them (the overlay stays).
    std::vector<engine::Ref<engine::Node>> pageNodes;
};
