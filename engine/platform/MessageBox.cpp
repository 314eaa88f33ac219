#include "engine/platform/MessageBox.h"

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/platform/EffectsLog.h"

#include <SDL.h>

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
    // Detached: the box lives until the user closes it, which may be after the
    // app has ended; without a parent window SDL opens its own connection.
    std::thread([box = std::move(box)] {
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, box.title.c_str(),
                                     box.message.c_str(), nullptr) != 0) {
            logLine("messageBox", std::string("cannot show: ") + SDL_GetError());
        }
    }).detach();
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
