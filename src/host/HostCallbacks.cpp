// What each host callback changes: settings, host calls or the running scene.
// Remote parameters and links come from outside, so both are checked before use.
#include "src/host/HostCallbacks.h"

#include "engine/platform/MessageBox.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "src/core/JsonGuard.h"
#include "src/core/Navigator.h"
#include "src/core/PlatformBridge.h"
#include "src/core/SettingKeys.h"
#include "src/core/VelGame.h"

#include <string_view>

namespace {

std::string_view textOf(const char* text) {
    return text ? std::string_view(text) : std::string_view();
}

// A parameters object holds strings and numbers only, so anything nested inside
// it is not a parameters object and is refused before parsing.
constexpr int PARAMS_DEPTH = 1;

void applyParameters(std::string_view text) {
    if (text.size() > MAX_REMOTE_PARAMS_BYTES || !jsonDepthWithin(text, PARAMS_DEPTH)) {
        return;
    }
    rapidjson::Document doc;
    if (!parseJsonGuarded(doc, text) || !doc.IsObject()) {
        return;
    }
    engine::Settings& settings = VelGame::getInstance()->getStore();
    auto member = [&doc](const char* name) -> const rapidjson::Value* {
        auto found = doc.FindMember(name);
        return found == doc.MemberEnd() ? nullptr : &found->value;
    };
    if (const auto* lobby = member("lobbyType"); lobby && lobby->IsString()) {
        setting::write(settings, setting::LOBBY_TYPE, lobby->GetString());
    }
    if (const auto* first = member("firstStory"); first && first->IsString()) {
        // Only until the first hand-over writes the story back.
        // Absent counts as empty here, not as the default story.
        if (settings.getString(setting::FIRST_STORY.name, "").empty()) {
            setting::write(settings, setting::FIRST_STORY, first->GetString());
        }
    }
    if (const auto* share = member("shareStoryText"); share && share->IsString()) {
        setting::write(settings, setting::SHARE_STORY_TEXT, share->GetString());
    }
    if (const auto* per = member("shareStoryPer"); per && per->IsInt()) {
        setting::write(settings, setting::SHARE_STORY_PERCENT, per->GetInt());
    }
}

} // namespace

void handleGameParameterChanged(const char*, const char* params) {
    applyParameters(textOf(params));
    VelGame::getInstance()->scheduleUserDefaultFlush();
}

void handleDDNAImageMessageAction(const char* action) {
    std::string_view text = textOf(action);
    if (text == "share") {
        PCShare("");
    } else if (text == "inviteFriends") {
        PCInviteFriends();
    } else if (text == "rateApp") {
        PCRateApp();
    }
}

void handleDDNADeepLink(const char* link) {
    static constexpr std::string_view INVITE_MARKER = "vl://invitefriends";
    static constexpr std::string_view STORY_MARKER = "vl://story/";
    std::string_view text = textOf(link);
    if (text.find(INVITE_MARKER) != std::string_view::npos) {
        PCInviteFriends();
        return;
    }
    auto story = text.find(STORY_MARKER);
    if (story == std::string_view::npos) {
        return;
    }
    // The reader refuses an id that is not a safe name or names no story; the
    // running scene then stays.
    std::string id(text.substr(story + STORY_MARKER.size()));
    if (auto scene = Navigator::current().chatScene(id)) {
        engine::Director::instance().replaceScene(scene);
    }
}

void handleDDNATextMessage(const char* title, const char* message) {
    engine::showMessageBox(textOf(title), textOf(message));
}

void handlePromptConsent() {
    VelGame* game = VelGame::getInstance();
    engine::Settings& settings = game->getStore();
    setting::write(settings, setting::SHOW_TERMS, true);
    setting::write(settings, setting::CONSENT_DIALOG_SHOWN, true);
    settings.flush();
    if (game->startupComplete == 1) {
        if (auto terms = Navigator::current().privacyScene(false)) {
            engine::Director::instance().pushScene(terms);
        }
    } else {
        game->consentPromptPending = 1;
    }
}
