// The web view stand-in: what it shows, when it reports a load, and where
// navigations go.
#include "WidgetTestStage.h"

#include "engine/platform/UrlOpener.h"
#include "engine/ui/WebView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace engine;
using namespace engine::testing;

namespace {

struct WebViewFixture : ::testing::Test {
    WidgetTestStage stage;
    Ref<WebView> view = WebView::create();
    // The process id keeps test processes running at the same time out of each other's files.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("velmora-webview-" + std::to_string(getpid()));
    std::vector<std::string> finished;

    void SetUp() override {
        std::filesystem::create_directories(dir);
        view->setContentSize({300, 200});
        stage.scene->addChild(view);
        view->setLoadFinishedCallback(
            [this](WebView*, const std::string& url) { finished.push_back(url); });
        // The opener is one shared instance, so addresses left by another test would break the
        // checks on what was opened.
        UrlOpener::instance().clear();
    }
    void TearDown() override {
        UrlOpener::instance().clear();
        std::filesystem::remove_all(dir);
    }
    std::string page(const std::string& name, const std::string& text) {
        // The unnamed stream closes at the end of this statement, so the file is complete on disk
        // before its address is handed out.
        std::ofstream(dir / name) << text;
        return "file://" + (dir / name).string();
    }
};

} // namespace

TEST_F(WebViewFixture, ShowsALocalPagesTextOrElseTheAddress) {
    std::string local = page("terms.html", "<html><body><p>Be kind.</p></body></html>");
    view->loadUrl(local);
    EXPECT_EQ(view->url(), local);
    EXPECT_EQ(view->pageText(), "Be kind.");
    EXPECT_TRUE(finished.empty()); // reported on the next frame, not inside loadUrl
    stage.frame();
    EXPECT_EQ(finished, std::vector<std::string>{local});

    // A remote address is not fetched: the address itself becomes the text, yet the load still
    // counts as finished.
    view->loadUrl("https://example.test/license");
    EXPECT_EQ(view->pageText(), "https://example.test/license");
    stage.frame();
    EXPECT_EQ(finished.size(), 2u);

    std::string gone = "file://" + (dir / "missing.html").string();
    view->loadUrl(gone);
    EXPECT_EQ(view->pageText(), gone);
    stage.frame();
    EXPECT_EQ(finished.size(), 2u); // a page that could not be read did not finish
}

TEST_F(WebViewFixture, LongPagesScrollInsideThePanel) {
    std::string text;
    for (int i = 0; i < 60; ++i) {
        text += "Line " + std::to_string(i) + " of a long licence.\n";
    }
    view->loadUrl(page("long.txt", text));
    // The view's first child is the scroll view that holds the text; the cast gives null if that
    // ever changes.
    auto* scroll = dynamic_cast<ScrollView*>(view->children().front().get());
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->innerContainerSize().height, 200);
    EXPECT_EQ(scroll->verticalOffset(), scroll->minVerticalOffset()); // the top is shown
}

TEST_F(WebViewFixture, NoLoadReportAfterTheViewIsGone) {
    view->loadUrl("https://example.test/");
    // Both references have to go, the scene's and the fixture's, or the view would live on and
    // report its load in the next frame.
    view->removeFromParent();
    view = nullptr;
    stage.frame();
    EXPECT_TRUE(finished.empty());
}

// The comparison takes the whole scheme and its case. With "http" registered, "https" is no match
// although it begins the same way, and neither is "HTTP"; both load in the view as ordinary
// navigations.
TEST_F(WebViewFixture, CallbackSchemeIsMatchedExactly) {
    std::vector<std::string> handed;
    view->loadUrl("https://example.test/license");
    view->setCallbackScheme("http", [&handed](WebView* sender, const std::string& url) {
        EXPECT_NE(sender, nullptr);
        handed.push_back(url);
    });
    view->navigate("http://partner.test/privacy");
    EXPECT_EQ(handed, std::vector<std::string>{"http://partner.test/privacy"});
    EXPECT_EQ(view->url(), "https://example.test/license");
    EXPECT_TRUE(
        UrlOpener::instance().opened().empty()); // the callback decides, nothing else opens it

    view->navigate("https://example.test/more");
    view->navigate("HTTP://example.test/upper");
    EXPECT_EQ(handed.size(), 1u);
    EXPECT_EQ(view->url(), "HTTP://example.test/upper");

    // With the scheme set but no callback to take it, a matching address goes to the system opener
    // instead of loading in the view.
    view->setCallbackScheme("http", nullptr);
    view->navigate("http://partner.test/");
    EXPECT_EQ(UrlOpener::instance().opened(), std::vector<std::string>{"http://partner.test/"});
}

// What counts is the page being shown when the navigation starts. From an https page a file
// address is ignored and the url stays as it was; from a local page the same kind of address
// loads. A direct loadUrl is the program's own request and is not held to this.
TEST_F(WebViewFixture, RemotePageCannotLeadToALocalFile) {
    std::string secret = page("secret.txt", "private");
    std::string next = page("next.txt", "next page");
    view->loadUrl("https://example.test/");
    view->navigate(secret);
    EXPECT_EQ(view->url(), "https://example.test/");

    view->loadUrl(page("start.txt", "start"));
    view->navigate(next);
    EXPECT_EQ(view->pageText(), "next page");
}

TEST_F(WebViewFixture, ALongPageIsCutBelowAWholeLineAndScrollsByWheelAndDrag) {
    std::string text;
    for (int i = 0; i < 60; ++i) {
        text += "Line " + std::to_string(i) + " of a long licence.\n";
    }
    view->loadUrl(page("long.txt", text));
    auto* scroll = dynamic_cast<ScrollView*>(view->children().front().get());
    ASSERT_NE(scroll, nullptr);
    auto* label = dynamic_cast<Label*>(scroll->innerContainer()->children().front().get());
    ASSERT_NE(label, nullptr);
    // The label's height shared out over its lines gives the unit for both the clip and the wheel
    // checks below.
    const float line = label->contentSize().height / static_cast<float>(label->lineCount());

    // The clip ends where a line ends: the top margin and whole lines.
    float shownLines = (scroll->contentSize().height - WebView::MARGIN) / line;
    EXPECT_NEAR(shownLines, std::round(shownLines), 1e-3);
    // Together the two bounds ask for as many whole lines as fit. With a margin of 10 and lines of
    // 24, for example, the height must be over 166 and at most 200, which seven lines meet at 178
    // and eight would miss at 202.
    EXPECT_LE(scroll->contentSize().height, 200);
    EXPECT_GT(scroll->contentSize().height, 200 - WebView::MARGIN - line);

    EventDispatcher& events = Director::instance().eventDispatcher();
    const float top = scroll->verticalOffset();
    // The view is 300 by 200 and was never moved from the origin, so this point misses it: the
    // event is reported as unhandled and the offset stays.
    EXPECT_FALSE(events.dispatchScrollWheel({400, 400}, -1)) << "outside the view";
    EXPECT_EQ(scroll->verticalOffset(), top);
    EXPECT_TRUE(events.dispatchScrollWheel({0, 0}, -2)); // towards the end: two lines
    EXPECT_FLOAT_EQ(scroll->verticalOffset(), top + 2 * line);
    // The view is two lines down, so five lines back would overshoot the top by three; the offset
    // is held at its starting value.
    EXPECT_TRUE(events.dispatchScrollWheel({0, 0}, 5));
    EXPECT_EQ(scroll->verticalOffset(), top) << "a wheel stops at the top";

    // Without inertia the offset depends on the drag alone, not on movement that goes on after the
    // release.
    scroll->setInertiaScrollEnabled(false);
    stage.down(0, 0);
    // The pointer moves up by 60 in two steps, which pulls the text up and raises the offset. The
    // check asks for more than 40 rather than for the exact distance.
    stage.move(0, 30);
    stage.move(0, 60);
    stage.up(0, 60);
    EXPECT_GT(scroll->verticalOffset(), top + 40) << "a drag reads on";
}
