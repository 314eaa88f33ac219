// Core singleton: settings-backed switches and counters, sounds, the event
// broadcast and the coalesced settings flush on the director's scheduler.
#include "src/core/VelGame.h"

#include "engine/platform/Audio.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "src/core/PlatformBridge.h"
#include "src/core/SettingKeys.h"

#include <chrono>

engine::Ref<VelGame> VelGame::s_VelGame;

VelGame* VelGame::getInstance() {
    if (!s_VelGame) {
        s_VelGame = engine::makeRef<VelGame>();
    }
    return s_VelGame.get();
}

void VelGame::destroyInstance() {
    s_VelGame = nullptr;
}

// A pending flush needs no cancelling: the scheduler watches its targets' life
// tokens and drops timers of a dead one. Touching the director here could reach
// it after its own static teardown at exit.
VelGame::~VelGame() = default;

bool VelGame::init(int osCode, int type, float layoutScale, bool highResolution) {
    screenType = type;
    os = osCode;
    scale = layoutScale;
    store = &engine::Settings::instance();
    hd = highResolution;
    soundEnabled = setting::read(*store, setting::SOUND);
    sessionCount = setting::read(*store, setting::SESSION_COUNT);
    totalTaps = setting::read(*store, setting::TOTAL_TAPS);
    ++sessionCount;
    setting::write(*store, setting::SESSION_COUNT, sessionCount);
    return true;
}

engine::Settings& VelGame::getStore() {
    return store ? *store : engine::Settings::instance();
}

void VelGame::setSoundEnabled(bool enabled) {
    soundEnabled = enabled;
    setting::write(getStore(), setting::SOUND, enabled);
    scheduleUserDefaultFlush();
}

int VelGame::playSound(const std::string& path) {
    if (!soundEnabled) {
        return -1;
    }
    lastSoundId = engine::Audio::instance().play(path);
    return lastSoundId;
}

void VelGame::pauseSound(int id) {
    if (id == -1) {
        id = lastSoundId;
    }
    if (id != -1) {
        engine::Audio::instance().stop(id);
    }
    lastSoundId = -1;
}

void VelGame::sendCustomEvent(const std::string& name) {
    // Receivers get the address of the caller's string and copy what they keep.
    engine::Director::instance().eventDispatcher().dispatchCustomEvent(
        GAME_EVENT, const_cast<std::string*>(&name));
}

void VelGame::scheduleUserDefaultFlush() {
    if (flushPending) {
        return;
    }
    flushPending = true;
    // The director's scheduler, asked for each time: tests start fresh directors.
    engine::Director::instance().scheduler().schedule(this, FLUSH_KEY, FLUSH_DELAY,
                                                      [this] { flushCallback(); });
}

void VelGame::flushCallback() {
    getStore().flush();
    flushPending = false;
}

int VelGame::getCurrentTimeInSec() {
    using namespace std::chrono;
    return static_cast<int>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

void VelGame::updateTap(int delta) {
    if (delta != -1) {
        return;
    }
    ++totalTaps;
    setting::write(getStore(), setting::TOTAL_TAPS, totalTaps);
    if (totalTaps == 150) {
        PCTrackEventDDNA("first150Taps", "");
    } else if (totalTaps == 100) {
        PCTrackEventDDNA("first100Taps", "");
    } else if (totalTaps == 50) {
        PCTrackEventDDNA("first50Taps", "");
    }
    scheduleUserDefaultFlush();
}

void VelGame::populateTags() {
    populateTagIndex(readStoryListTags(), tagNames, tagColors);
}
