// Desktop and headless: announcements are recorded in the effects log as a
// screen reader would be handed them; less motion comes from --reduced-motion
// or the setting.
#include "src/core/AccessibilityHost.h"
#include "src/core/SettingKeys.h"

#include "engine/actions/MotionPreference.h"
#include "engine/base/Json.h"
#include "engine/platform/EffectsLog.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"

namespace {
bool reducedMotionAsked = false;
} // namespace

void setReducedMotionOverride(bool reduced) {
    reducedMotionAsked = reduced;
}

void connectAccessibilityHost() {
    engine::setReducedMotion(reducedMotionAsked ||
                             setting::read(engine::Settings::instance(), setting::REDUCED_MOTION));
    engine::Director::instance().accessibility().setAnnouncementListener(
        [](const std::string& text) {
            engine::JsonObjectWriter members;
            members.addString("announce", text);
            engine::EffectsLog::instance().record("a11y", members.members());
        });
}
