// Audio: the recorded calls and "audio" log lines of the headless backend, and
// the SDL_mixer backend on SDL's dummy driver and on a machine without a device.
#include "engine/platform/Audio.h"
#if VELMORA_WITH_SDL
#include "engine/platform/AudioMixerBackend.h"
#endif
#include "engine/platform/AudioRecordingBackend.h"
#include "engine/platform/EffectsLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

// Audio and EffectsLog are both reached through instance() and outlive a single test. The fixture
// therefore empties the log before and after each test and takes the backend away at the end, so
// no test sees the calls or lines of another.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        EffectsLog::instance().reset();
        EffectsLog::instance().captureForTesting(true);
    }
    void TearDown() override {
        // The test moved its recorder into Audio, so raw pointers to the recorder must not be used
        // after this line.
        Audio::instance().setBackend(nullptr);
        EffectsLog::instance().reset();
    }
};

#if VELMORA_WITH_SDL
// SDL reads the driver from the environment when the audio subsystem starts.
class ScopedAudioDriver {
public:
    // Build this before the mixer opens its device, because a later change of the variable would
    // not reach a driver that is already running.
    explicit ScopedAudioDriver(const char* driver) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) {
            // Copied into a string because setenv below may overwrite or move the text that getenv
            // points to.
            old_ = old;
            hadOld_ = true;
        }
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    // Puts the variable back as it was. One that was not set is removed, not left behind with an
    // empty value.
    ~ScopedAudioDriver() {
        if (hadOld_) {
            setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }

private:
    std::string old_;
    // Tells a variable that was not set from one set to an empty string; old_ is empty in both
    // cases.
    bool hadOld_ = false;
};

// One second of 16-bit mono silence: long enough to still be playing when stopped.
std::string writeSilentWav() {
    auto path = std::filesystem::temp_directory_path() / "velmora-audio-test.wav";
    // Two bytes a sample: 22050 samples make 44100 data bytes.
    const uint32_t rate = 22050, samples = rate, dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    // Both helpers write the bytes as they lie in memory, which gives WAV's little-endian fields
    // on a little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts all that follows its own eight bytes: 36 of header and 44100 of data
    // make 44136.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // Length of the format block, then its fields in fixed order: PCM, one channel, sample rate,
    // bytes per second, bytes per sample frame, bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    out.write(std::string(dataBytes, '\0').data(), dataBytes);
    // The stream closes as the function returns, so the file is complete on disk before a caller
    // opens it.
    return path.string();
}
#endif

} // namespace

TEST_F(AudioTest, RecordsEveryCallAndLogsItAsAnAudioEffect) {
    auto recorder = std::make_unique<AudioRecordingBackend>();
    // Taken before the move: Audio owns the recorder afterwards, and this pointer is the way left
    // to read its calls.
    AudioRecordingBackend* calls = recorder.get();
    Audio::instance().setBackend(std::move(recorder));

    Audio& audio = Audio::instance();
    audio.preload("sounds/VL_GenericClick.mp3");
    int first = audio.play("sounds/VL_GenericClick.mp3");
    int second = audio.play("sounds/VL_MainMessage.mp3");
    audio.stop(first);
    audio.pauseAll();
    audio.resumeAll();

    EXPECT_GT(first, 0);
    EXPECT_NE(first, second);
    // Compares the whole list, so order and count matter too. Calls that concern no single sound
    // carry the id -1, and those without a file carry an empty path.
    EXPECT_EQ(calls->calls(), (std::vector<AudioCall>{
                                  {"preload", "sounds/VL_GenericClick.mp3", -1},
                                  {"play", "sounds/VL_GenericClick.mp3", first},
                                  {"play", "sounds/VL_MainMessage.mp3", second},
                                  {"stop", "", first},
                                  {"pauseAll", "", -1},
                                  {"resumeAll", "", -1},
                              }));
    auto lines = EffectsLog::instance().capturedLines();
    // An assertion that ends the test, because the lines below index into the list.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_NE(
        lines[0].find(R"("kind":"audio","call":"preload","path":"sounds/VL_GenericClick.mp3")"),
        std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find(R"("call":"play","path":"sounds/VL_GenericClick.mp3")"),
              std::string::npos)
        << lines[1];
    EXPECT_NE(lines[4].find(R"("call":"pauseAll")"), std::string::npos) << lines[4];
}

// The SDL_mixer backend; a build without SDL has the recorder alone.
#if VELMORA_WITH_SDL
TEST_F(AudioTest, MixerPlaysMp3AndWavStopsAndIgnoresStaleIdsOnTheDummyDriver) {
    // Declared before the mixer, so the mixer is destroyed first and the old driver name returns
    // only after that.
    ScopedAudioDriver driver("dummy");
    std::string wav = writeSilentWav();
    // The mixer asks this function for the file behind a sound name. It knows two names and
    // answers an empty path for others, as for the missing sound below.
    AudioMixerBackend mixer([&](const std::string& name) {
        if (name == "sounds/silence.wav") {
            return wav;
        }
        return name == "sounds/VL_GenericClick.mp3"
                   ? std::string(VELMORA_CONTENT_DIR) + "/sounds/VL_GenericClick.mp3"
                   : std::string();
    });
    ASSERT_TRUE(mixer.open());

    mixer.preload("sounds/silence.wav");
    int id = mixer.play("sounds/silence.wav");
    EXPECT_GT(id, 0);
    EXPECT_TRUE(mixer.isPlaying(id));
    EXPECT_EQ(mixer.play("sounds/missing.mp3"), -1);
    mixer.stop(id);
    EXPECT_FALSE(mixer.isPlaying(id));
    int next = mixer.play("sounds/silence.wav");
    EXPECT_GT(next, id) << "ids are never handed out twice";
    mixer.stop(id); // stale: must not stop the sound now on that channel
    mixer.stop(12345);
    EXPECT_TRUE(mixer.isPlaying(next));
    // The silent sound is still playing here, so this also needs a second channel. A failed load
    // would give -1, which is not above next.
    EXPECT_GT(mixer.play("sounds/VL_GenericClick.mp3"), next) << "the packaged MP3 decodes";
    mixer.pauseAll();
    mixer.resumeAll();
    // Shut down before the WAV is deleted, so that no sound is using the file any more.
    mixer.shutdown();
    std::filesystem::remove(wav);
}

TEST_F(AudioTest, WithoutASoundDeviceStaysSilentAndSaysSoOnce) {
    ScopedAudioDriver driver("no-such-driver");
    AudioMixerBackend mixer([](const std::string&) { return std::string(); });

    ::testing::internal::CaptureStderr();
    // open() has not been called yet, so these calls have to find out by themselves that there is
    // no device.
    mixer.preload("sounds/VL_GenericClick.mp3");
    int id = mixer.play("sounds/VL_GenericClick.mp3");
    mixer.play("sounds/VL_GenericClick.mp3");
    mixer.pauseAll();
    std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(id, -1);
    // Asked after the capture has ended, so that output from this attempt is not counted among the
    // messages below.
    EXPECT_FALSE(mixer.open());
    EXPECT_NE(said.find("no sound device"), std::string::npos) << said;
    // The first and last place of the text are the same only if it occurs once. The check above is
    // needed as well, since both searches also agree when the text is absent.
    EXPECT_EQ(said.find("no sound device"), said.rfind("no sound device")) << said;
}
#endif
