// JNI host: announcements and the semantics tree go to the host class's
// optional methods "announceForAccessibility" and "onAccessibilityTree"
// (looked up at load; a host without them is left as it is), and its
// "prefersReducedMotion" answers for the phone's "remove animations".
#include "src/core/AccessibilityHost.h"
#include "src/core/SettingKeys.h"
#include "src/host/HostOverrides.h"

#include "engine/actions/MotionPreference.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "src/host/jni/JavaHost.h"

void connectAccessibilityHost() {
    JavaHost& host = JavaHost::instance();
    bool hostWants = host.callBool(HostMethod::PrefersReducedMotion).value_or(false);
    engine::setReducedMotion(reducedMotionOverride() || hostWants ||
                             setting::read(engine::Settings::instance(), setting::REDUCED_MOTION));
    engine::Accessibility& access = engine::Director::instance().accessibility();
    if (host.hasMethod(HostMethod::AnnounceForAccessibility)) {
        access.setAnnouncementListener([](const std::string& text) {
            JavaHost::instance().callVoid(HostMethod::AnnounceForAccessibility, text);
        });
    }
}

void handleScreenReaderChanged(bool on) {
    engine::Accessibility& access = engine::Director::instance().accessibility();
    if (!on || !JavaHost::instance().hasMethod(HostMethod::OnAccessibilityTree)) {
        access.setTreeListener(nullptr);
        return;
    }
    access.setTreeListener([](const std::string& json) {
        JavaHost::instance().callVoid(HostMethod::OnAccessibilityTree, json);
    });
}

void handleAccessibilityAction(int action, int nodeId) {
    engine::Accessibility& access = engine::Director::instance().accessibility();
    switch (action) {
    case ACCESSIBILITY_ACTIVATE:
        access.activate(nodeId);
        break;
    case ACCESSIBILITY_SCROLL_FORWARD:
        access.scroll(engine::Node::ScrollStep::PageForward);
        break;
    case ACCESSIBILITY_SCROLL_BACKWARD:
        access.scroll(engine::Node::ScrollStep::PageBack);
        break;
    default:
        break;
    }
}
