// The process-wide core singleton: what start-up decided about the screen, the
// sound switch, launch and tap counters, the tag index, and the services every
// scene uses (sounds, the "game_event" broadcast, the deferred settings flush).
#pragma once

#include "engine/base/Object.h"
#include "engine/base/Ref.h"
#include "src/core/TagIndex.h"

#include <string>
#include <vector>

namespace engine {
class Settings;
} // namespace engine

class VelGame : public engine::Object {
public:
    // The timer key of the deferred flush and its delay.
    static constexpr const char* FLUSH_KEY = "flushCallback";
    static constexpr double FLUSH_DELAY = 2.0;
    static constexpr const char* GAME_EVENT = "game_event";

    static VelGame* getInstance();
    static void destroyInstance();
    ~VelGame() override;

    // Once, by start-up: keeps the screen decisions, reads the stored switches and
    // counts this launch. Always true.
    bool init(int os, int screenType, float scale, bool hd);

    virtual float getScale() const { return scale; }
    virtual void setScale(float value) { scale = value; }
    virtual int getScreenType() const { return screenType; }
    virtual void setScreenType(int value) { screenType = value; }
    virtual int getOS() const { return os; }
    virtual void setOS(int value) { os = value; }
    bool isHD() const { return hd; }

    bool isSoundEnabled() const { return soundEnabled; }
    void setSoundEnabled(bool enabled);
    // Plays the file once when sound is on and returns its audio id; -1 when off.
    int playSound(const std::string& path);
    // Stops `id`, or with -1 the last sound playSound started.
    void pauseSound(int id);

    // Dispatches "game_event" synchronously; the user data is the address of `name`.
    void sendCustomEvent(const std::string& name);
    // Writes the settings store 2 seconds after the first change of a burst.
    void scheduleUserDefaultFlush();
    bool isFlushPending() const { return flushPending; }
    static int getCurrentTimeInSec();
    // -1: one more story message was revealed.
    void updateTap(int delta);
    // Builds the tag index from "stories/list.json"; once per process.
    void populateTags();

    engine::Settings& getStore();
    int getSessionCount() const { return sessionCount; }
    int getTotalTaps() const { return totalTaps; }
    int getLastSoundId() const { return lastSoundId; }

    // Start-up handshake between the splash screen and the consent prompt.
    int consentPromptPending = 0;
    int startupComplete = 0;
    // The tag index: names in order of first appearance, colours by name.
    std::vector<std::string> tagNames;
    TagColorMap tagColors;

private:
    VelGame() = default;
    template <class T, class... Args> friend engine::Ref<T> engine::makeRef(Args&&... args);

    void flushCallback();

    static engine::Ref<VelGame> s_VelGame;

    bool soundEnabled = true;
    bool flushPending = false;
    bool hd = true;
    int lastSoundId = -1;
    int totalTaps = 0;
    float scale = 1.0f;
    int screenType = 0;
    int os = 0;
    int sessionCount = 0;
    engine::Settings* store = nullptr;
};
