// Desktop and headless: announcements are recorded in the effects log as a
// screen reader would be handed them; less motion comes from --reduced-motion
// or the setting.
#include "src/core/AccessibilityHost.h"
#include "src/core/SettingKeys.h"
#include "src/host/HostOverrides.h"

#include "engine/actions/MotionPreference.h"
#include "engine/base/Json.h"
#include "engine/platform/EffectsLog.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"

void connectAccessibilityHost() {
    engine::setReducedMotion(reducedMotionOverride() ||
                             setting::read(engine::Settings::instance(), setting::REDUCED_MOTION));
    engine::Director::instance().accessibility().setAnnouncementListener(
        [](const std::string& text) {
            engine::JsonObjectWriter members;
            members.addString("announce", text);
            engine::EffectsLog::instance().record("a11y", members.members());
        });
}
