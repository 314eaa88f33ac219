// Headless message boxes: recorded in order and logged with title and message.
#include "engine/platform/MessageBox.h"

#include "engine/platform/EffectsLog.h"

#include <gtest/gtest.h>

using namespace engine;

// Shows two boxes and reads back both traces they leave, the list of shown boxes and the captured
// log lines. Capture starts before the first box, and the shared instances are cleared before and
// after the test.
TEST(MessageBox, HeadlessRecordsAndLogsWithoutBlocking) {
    EffectsLog::instance().reset();
    EffectsLog::instance().captureForTesting(true);
    MessageBox::instance().clear();

    showMessageBox("", "If you do not comply with these new terms, we unfortunately cannot "
                       "allow you to play the game.");
    showMessageBox("News \"today\"", "Line one\nline two");

    auto shown = MessageBox::instance().shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], (ShownMessageBox{"News \"today\"", "Line one\nline two"}));
    auto lines = EffectsLog::instance().capturedLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(R"("kind":"messageBox","title":"","message":"If you do not comply)"),
              std::string::npos)
        << lines[0];
    // The raw string holds the escaped form: the quotes and the line break are logged as backslash
    // sequences, so the entry stays on one line.
    EXPECT_NE(lines[1].find(R"("title":"News \"today\"","message":"Line one\nline two")"),
              std::string::npos)
        << lines[1];
    MessageBox::instance().clear();
    EffectsLog::instance().reset();
}
