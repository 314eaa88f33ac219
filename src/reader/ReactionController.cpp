// Emoji reactions on bubbles: the picker with the shared counts, the reader's own
// reaction (reaction file for the marks, settings key for the vote), and the
// requests that move the vote and fetch the counts a second after it.
#include "src/reader/ReactionController.h"

#include "src/reader/ChatHost.h"

#include "engine/base/WeakCallback.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/FileWorker.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/PropertyList.h"
#include "engine/platform/Settings.h"
#include "engine/ui/ImageView.h"
#include "src/core/SettingKeys.h"
#include "src/reader/EmojiCounts.h"
#include "src/reader/EmojiPicker.h"
#include "src/reader/ReactionMark.h"
#include "src/reader/ReactionRequests.h"

#include <charconv>
#include <unordered_map>

namespace {

void ensureSaveFolder() {
    auto& files = engine::FileSystem::instance();
    std::string folder = files.writablePath() + "save";
    if (!files.isDirectory(folder)) {
        files.createDirectory(folder);
    }
}

// "line" + decimal line value; anything else in a hand-edited file is skipped.
bool lineOfKey(const std::string& key, int& line) {
    // The bare word "line" is refused here, so at least one character is left to parse.
    if (key.size() <= 4 || key.compare(0, 4, "line") != 0) {
        return false;
    }
    const char* first = key.data() + 4;
    const char* last = key.data() + key.size();
    auto [end, error] = std::from_chars(first, last, line);
    // Both tests are needed: "line12x" parses as 12 but stops before the end, and a number too
    // large for int reports an error.
    return error == std::errc() && end == last;
}

} // namespace

std::string ReactionController::reactionFilePath() const {
    return engine::FileSystem::instance().writablePath() + "save/" + chat.getStoryId() +
           "_emojis.plist";
}

std::string ReactionController::countsFilePath() const {
    return engine::FileSystem::instance().writablePath() + "save/" + chat.getStoryId() +
           "_downloaded_likes.json";
}

void ReactionController::showEmojis(engine::Node* bubble) {
    // A press still pending on a bubble of a column rebuilt since opens nothing.
    if (!bubble || !chat.isInColumn(*bubble)) {
        return;
    }
    // An open picker is removed first, so there is one at most.
    hideEmojis();
    // The bubble's tag is its line value, the number under which counts, marks and votes are all
    // looked up.
    int line = bubble->tag();
    EmojiCounts::Row counts = EmojiCounts::readForLine(countsFilePath(), line);
    // The callback keeps the line value and not the bubble, so it does not depend on the bubble
    // still existing when a button is pressed.
    emojiPicker =
        EmojiPicker::create(counts, [this, line](int emoji) { emojiChosen(line, emoji); });
    emojiPicker->setPosition(EmojiPicker::positionFor(*bubble, chat.settledContentY(*bubble)));
    chat.addToChatContent(emojiPicker);
}

void ReactionController::hideEmojis() {
    if (emojiPicker) {
        emojiPicker->removeFromParent();
        emojiPicker = nullptr;
    }
}

void ReactionController::emojiChosen(int lineValue, int emoji) {
    // The button that called us goes with the picker.
    engine::Ref<engine::Node> keep = emojiPicker;
    chat.playSound("sounds/VL_GenericClick.mp3");
    hideEmojis();
    // The mark is saved on every choice, even a repeated one, while the vote below is sent only if
    // the emoji changed.
    saveEmojiLikes(lineValue, emoji);
    incrementEmojiLikes(lineValue, emoji);
}

void ReactionController::saveEmojiLikes(int lineValue, int emoji) {
    std::string path = reactionFilePath();
    engine::Value reactions;
    if (reactionWritesPending > 0) {
        reactions = pendingReactions;
    } else if (std::optional<engine::Value> stored = engine::readPropertyListFile(path)) {
        reactions = std::move(*stored);
    }
    reactions.dictionary().set("line" + std::to_string(lineValue), engine::Value(emoji));
    // The copy has to be taken before the dictionary is moved into the write below.
    pendingReactions = reactions;
    ++reactionWritesPending;
    ensureSaveFolder();
    // The callback uses this controller, so it is tied to the chat's lifetime.
    engine::FileWorker::instance().writePropertyList(
        path, std::move(reactions), engine::weakCallback(chat.lifetime(), [this](bool) {
            // With two writes queued, the first answer lowers the count to 1 and the marks are
            // still drawn from the pending dictionary. The last answer drops it, and from then on
            // the file is read again.
            if (--reactionWritesPending == 0) {
                pendingReactions = engine::Value();
            }
            showEmojiLikes();
        }));
}

void ReactionController::showEmojiLikes() {
    // The marks are rebuilt from nothing each time, so a changed reaction leaves no old mark. One
    // that has already lost its parent only needs dropping from the list.
    for (const auto& mark : emojiMarks) {
        if (mark->parent()) {
            mark->removeFromParent();
        }
    }
    emojiMarks.clear();

    engine::Value reactions;
    if (reactionWritesPending > 0) {
        reactions = pendingReactions;
    } else if (std::optional<engine::Value> stored =
                   engine::readPropertyListFile(reactionFilePath())) {
        reactions = std::move(*stored);
    }
    if (!reactions.isDictionary()) {
        return;
    }
    // The first bubble of each line value; pictures and announcements carry none.
    std::unordered_map<int, engine::Node*> bubbles;
    // The bubbles are indexed once, so each stored reaction is one lookup. A later bubble with the
    // same tag does not replace the first, because emplace keeps the existing entry.
    for (const auto& widget : chat.getChatWidgets()) {
        if (dynamic_cast<engine::ImageView*>(widget.get())) {
            bubbles.emplace(widget->tag(), widget.get());
        }
    }
    for (const auto& [key, value] : reactions.asDictionary()) {
        int line = 0;
        if (!lineOfKey(key, line) || !value.isInt()) {
            continue;
        }
        // A line not in this chat (another branch, an earlier reading) is passed
        // over, so it cannot hide the marks of the lines after it.
        auto bubble = bubbles.find(line);
        if (bubble == bubbles.end()) {
            continue;
        }
        int64_t emoji = value.asInt();
        // The range is checked on the 64-bit value before the cast to int; a stored 4294967296
        // could otherwise turn into emoji 0.
        if (emoji < 0 || emoji >= EmojiCounts::EMOJI_COUNT) {
            continue;
        }
        if (auto mark = ReactionMark::create(static_cast<int>(emoji), *bubble->second)) {
            // As a child of the bubble, the mark moves and disappears with it.
            bubble->second->addChild(mark);
            emojiMarks.push_back(mark);
        }
    }
}

void ReactionController::incrementEmojiLikes(int lineValue, int emoji) {
    setting::NamedKey<int> key = setting::reaction(chat.getStoryId(), lineValue);
    int previous = setting::read(chat.settings(), key);
    if (emoji == previous) {
        return;
    }
    if (previous != setting::NO_REACTION) {
        decrementEmojiLikes(lineValue, previous);
    }
    setting::write(chat.settings(), key, emoji);
    chat.scheduleUserDefaultFlush();
    engine::HttpClient::instance().post(
        ReactionRequests::request("/increment",
                                  ReactionRequests::voteBody(chat.getStoryId(), lineValue, emoji)),
        engine::weakCallback(chat.lifetime(), [this](const engine::HttpResponse& response) {
            onIncrementRequestCompleted(&engine::HttpClient::instance(), response);
        }));
}

void ReactionController::decrementEmojiLikes(int lineValue, int emoji) {
    // No callback is needed, as the increment that follows a withdrawn vote leads to the fetch of
    // new counts.
    engine::HttpClient::instance().post(
        ReactionRequests::request("/decrement",
                                  ReactionRequests::voteBody(chat.getStoryId(), lineValue, emoji)),
        nullptr);
}

void ReactionController::onIncrementRequestCompleted(engine::HttpClient*,
                                                     const engine::HttpResponse& response) {
    if (ReactionRequests::succeeded(response)) {
        // The counts are fetched only after a vote that succeeded, and with a delay of one second.
        chat.scheduleOnScene(DOWNLOAD_EMOJI_LIKES_KEY, DOWNLOAD_AFTER_VOTE,
                             [this] { downloadEmojiLikes(); });
    }
}

void ReactionController::downloadEmojiLikes() {
    engine::HttpClient::instance().post(
        ReactionRequests::request("/current", ReactionRequests::currentBody(chat.getStoryId())),
        engine::weakCallback(chat.lifetime(), [this](const engine::HttpResponse& response) {
            onDownloadEmojiRequestCompleted(&engine::HttpClient::instance(), response);
        }));
}

void ReactionController::onDownloadEmojiRequestCompleted(engine::HttpClient*,
                                                         const engine::HttpResponse& response) {
    // A failed or oversized answer leaves the last counts in place.
    if (!ReactionRequests::succeeded(response) ||
        response.body.size() > EmojiCounts::MAX_FILE_BYTES) {
        return;
    }
    // The counts can arrive before any reaction was saved, so the folder may not exist yet.
    ensureSaveFolder();
    // The body is stored unparsed; its contents are checked when a picker opens and reads the
    // file. A picker already open keeps the counts it was built with.
    engine::FileWorker::instance().writeText(countsFilePath(), response.body, nullptr);
}
