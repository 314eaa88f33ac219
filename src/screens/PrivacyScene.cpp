// Terms and ad-consent pages, their answers and the hand-over. The pages are the
// deployment's licence and ad-consent addresses; "http" links open outside.
#include "src/screens/PrivacyScene.h"

#include "engine/platform/MessageBox.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/text/Label.h"
#include "engine/ui/ImageView.h"
#include "src/core/AnalyticsParams.h"
#include "src/core/DeploymentSettings.h"
#include "src/core/Navigator.h"
#include "src/core/PlatformBridge.h"
#include "src/core/SettingKeys.h"
#include "src/core/SplashAssets.h"
#include "src/core/VelGame.h"
#include "src/widgets/ControlSemantics.h"

namespace {

// Shows the terms and ad-consent pages in one layer, swapping nodes instead of scenes. createScene
// sets the mode before init, which opens the page that mode asks for. Each page starts with
// buildPage and is completed by addText and addButton; all their nodes pass through addPageNode,
// so that the next buildPage can take them away. Clicks arrive in handleClick, which leads from
// the terms to the ad consent, or reports the consent answer and leaves through startGame.
constexpr const char* TERMS_TEXT =
    "We want you to know how our service works and why we need your\n"
    "registration details. If you do not comply with these new terms we\n"
    "unfortunately cannot allow you to play the game. By agreeing,you\n"
    "confirm you are over the age of 16 and accept our Terms of Use.";
constexpr const char* AD_CONSENT_INTRO =
    "This app personalizes your advertising experience. Below is\n"
    "a list of partners we use to provide relevant advertising messages.";
constexpr const char* AD_CONSENT_TEXT =
    "By agreeing below, you are consenting to allow us to share your data\n"
    "with our advertising partners in order to provide you with personalized\n"
    "advertisements. I understand that I can withdraw my consent at any\n"
    "time from within the Data Settings of the game.";

std::string countryParams() {
    return userCountryParams(PCGetCountryCode());
}

} // namespace

engine::Ref<engine::Scene> PrivacyScene::createScene(bool adConsentOnly) {
    auto layer = engine::makeRef<PrivacyScene>();
    layer->adConsentOnly = adConsentOnly;
    return sceneWith(layer);
}

bool PrivacyScene::init() {
    if (!VelLayer::init()) {
        return false;
    }
    // Registered before either page is built, since addButton creates its pictures by name.
    SplashAssets::ensureSheet("consent.plist");
    if (adConsentOnly) {
        showAdConsent();
    } else {
        showTermsAndConditions();
    }
    return true;
}

// The list holds its own reference beside the parent's. The move has to come last, because
// addChild still needs the node.
void PrivacyScene::addPageNode(engine::Ref<engine::Node> node) {
    addChild(node);
    pageNodes.push_back(std::move(node));
}

void PrivacyScene::buildPage(const char* title, const std::string& url) {
    for (const auto& node : pageNodes) {
        node->removeFromParent(true);
    }
    pageNodes.clear();
    const float H = visibleHeight;
    addPageNode(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), 800, H));

    auto heading = engine::Label::create(title, FONT, 66);
    engine::Semantics headingSemantics;
    headingSemantics.role = engine::SemanticsRole::Heading;
    headingSemantics.label = title;
    heading->setSemantics(headingSemantics);
    heading->setTextColor(engine::Color4B(77, 77, 77, 255));
    heading->setPosition(400, H - 0.065f * H);
    addPageNode(heading);

    webView = engine::WebView::create();
    webView->setAnchorPoint({0.5f, 0});
    webView->setPosition(410, 0.11f * H + 170);
    webView->setContentSize({700, 0.79f * H - 210});
    webView->setScalesPageToFit(true);
    webView->setBackgroundTransparent(true);
    // Plain "http" links leave the view for the system browser; others stay in it.
    webView->setCallbackScheme(
        "http", [](engine::WebView*, const std::string& link) { engine::openUrl(link); });
    webView->setLoadFinishedCallback([](engine::WebView*, const std::string&) {});
    webView->loadUrl(url);
    addPageNode(webView);
}

void PrivacyScene::addText(const std::string& text, float y) {
    auto label = engine::Label::create(text, FONT, 23, 0, engine::TextHAlignment::Center,
                                       engine::TextVAlignment::Center);
    label->setTextColor(engine::Color4B(106, 106, 106, 255));
    label->setPosition(400, y);
    addPageNode(label);
}

void PrivacyScene::addButton(const char* frame, const char* name, float x, float y) {
    auto button = engine::ImageView::create(frame);
    button->setTouchEnabled(true);
    button->setName(name);
    // Both pages answer with a decline and an accept picture.
    button->setSemantics(
        buttonSemantics(std::string_view(frame) == "decline.png" ? "Decline" : "Accept"));
    button->setPosition(x, y);
    button->setClickCallback([this](engine::Widget* sender) { handleClick(sender); });
    addPageNode(button);
}

void PrivacyScene::showTermsAndConditions() {
    page = "terms";
    const float H = visibleHeight;
    buildPage("Terms & Conditions", DeploymentSettings::licenseUrl());
    addText(TERMS_TEXT, 0.11f * H + 57.2f);
    // The terms_ prefix separates these two from the ad page's accept and decline, which share the
    // handler but end in startGame.
    addButton("decline.png", "terms_decline", 220, 0.055f * H);
    addButton("rounded_accept.png", "terms_accept", 580, 0.055f * H);
}

void PrivacyScene::showAdConsent() {
    page = "adConsent";
    const float H = visibleHeight;
    buildPage("Ad Consent", DeploymentSettings::adConsentUrl());
    addText(AD_CONSENT_INTRO, H - 0.065f * H - 70);
    addText(AD_CONSENT_TEXT, 0.11f * H + 57.2f);
    addButton("decline.png", "decline", 220, 0.055f * H);
    addButton("rounded_accept.png", "accept", 580, 0.055f * H);
}

void PrivacyScene::handleClick(engine::Node* sender) {
    // The terms button's page is replaced below while its callback runs.
    engine::Ref<engine::Node> keep = engine::retained(sender);
    const std::string name = sender->name();
    if (name == "terms_accept") {
        game->playSound(CLICK_SOUND);
        game->scheduleUserDefaultFlush();
        showAdConsent();
        PCTrackEventDDNA("termsAndConditionsAccepted", countryParams());
    } else if (name == "terms_decline") {
        game->playSound(CLICK_SOUND);
        PCTrackEventDDNA("termsAndConditionsDecline", countryParams());
        // Nothing is stored and the page stays, so the player can still accept after closing the
        // message.
        engine::showMessageBox("", DECLINE_MESSAGE);
    } else if (name == "accept") {
        // The host gets 1 for consent and 0 for refusal, in both cases before startGame replaces
        // the scene.
        PCNotifyConsent(1);
        PCTrackEventDDNA("adConsentAccepted", countryParams());
        startGame();
    } else if (name == "decline") {
        PCNotifyConsent(0);
        PCTrackEventDDNA("adConsentDeclined", countryParams());
        startGame();
    }
}

void PrivacyScene::startGame() {
    game->playSound(CLICK_SOUND);
    engine::Settings& settings = game->getStore();
    setting::write(settings, setting::SHOW_TERMS, false);
    game->scheduleUserDefaultFlush();
    if (setting::read(settings, setting::FIRST_LAUNCH)) {
        setting::write(settings, setting::FIRST_LAUNCH, false);
        game->scheduleUserDefaultFlush();
    }
    if (engine::Ref<engine::Scene> next = Navigator::current().firstScene()) {
        engine::Director::instance().replaceScene(next);
    }
}
