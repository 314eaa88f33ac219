// The system message box: a title, a message and one confirming button. It never
// blocks the frame loop; headless runs only record and log it.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class MessageBoxMode {
    RecordOnly, // headless and tests
    System,     // desktop: SDL's message box
};

struct ShownMessageBox {
    std::string title;
    std::string message;
    bool operator==(const ShownMessageBox&) const = default;
};

class MessageBox {
public:
    static MessageBox& instance();

    void setMode(MessageBoxMode mode);
    // Logs a "messageBox" effect and remembers it; in System mode the box opens
    // on a thread of its own, since SDL's box waits for the user's click.
    void show(std::string_view title, std::string_view message);

    std::vector<ShownMessageBox> shown() const;
    void clear();

private:
    MessageBox() = default;

    mutable std::mutex mutex_;
    MessageBoxMode mode_ = MessageBoxMode::RecordOnly;
    std::vector<ShownMessageBox> shown_;
};

inline void showMessageBox(std::string_view title, std::string_view message) {
    MessageBox::instance().show(title, message);
}

} // namespace engine
