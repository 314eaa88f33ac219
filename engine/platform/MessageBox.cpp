#include "engine/platform/MessageBox.h"

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/platform/EffectsLog.h"
#if VELMORA_WITH_SDL
#include "engine/platform/SdlLibrary.h"
#endif

#include <thread>

namespace engine {

MessageBox& MessageBox::instance() {
    static MessageBox box;
    return box;
}

void MessageBox::setMode(MessageBoxMode mode) {
    std::lock_guard lock(mutex_);
    mode_ = mode;
}

void MessageBox::show(std::string_view title, std::string_view message) {
    ShownMessageBox box{std::string(title), std::string(message)};
    EffectsLog::instance().record("messageBox", JsonObjectWriter()
                                                    .addString("title", box.title)
                                                    .addString("message", box.message)
                                                    .members());
    MessageBoxMode mode;
    {
        std::lock_guard lock(mutex_);
        shown_.push_back(box);
        mode = mode_;
    }
    if (mode == MessageBoxMode::RecordOnly) {
        return;
    }
    // Only the SDL front end asks for System mode: a build without SDL records.
#if VELMORA_WITH_SDL
    // Detached: the box lives until the user closes it, which may be after the
    // app has ended; without a parent window SDL opens its own connection.
    const SdlLibrary* sdl = openSdl();
    if (!sdl) {
        logLine("messageBox", "cannot show: no SDL");
        return;
    }
    std::thread([sdl, box = std::move(box)] {
        if (sdl->SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, box.title.c_str(),
                                          box.message.c_str(), nullptr) != 0) {
            logLine("messageBox", std::string("cannot show: ") + sdl->SDL_GetError());
        }
    }).detach();
#endif
}

std::vector<ShownMessageBox> MessageBox::shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
}

void MessageBox::clear() {
    std::lock_guard lock(mutex_);
    shown_.clear();
}

} // namespace engine
