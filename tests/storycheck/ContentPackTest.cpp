// The packaged sheets and pictures: every frame the app names is registered by
// one of the splash screen's sheets, lies inside its texture, and has twice the
// pixels in w1600; stand-alone pictures exist at both resolutions; fonts and
// sounds are where the app asks for them.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path CONTENT = VELMORA_CONTENT_DIR;

// Base names; each stands for a .plist and a .png of the same name in both w800 and w1600.
const char* const SHEETS[] = {"nav", "list",    "chat",         "side_menu",
                              "end", "consent", "splash-screen"};

// Names that must be found in both folders. A frame in a sheet but not listed here is still
// checked against its texture and for duplicates, but not for its doubled size.
const char* const FRAMES[] = {"nav_bar.png",
                              "nav_menu.png",
                              "nav_close.png",
                              "bottom_bar.png",
                              "aa_small.png",
                              "aa_large.png",
                              "day.png",
                              "night.png",
                              "play.png",
                              "pause.png",
                              "choice_center.png",
                              "choice_button.png",
                              "bubble.png",
                              "bubble_arrow.png",
                              "emojis.png",
                              "emo1.png",
                              "emo2.png",
                              "emo3.png",
                              "emo4.png",
                              "emo5.png",
                              "emoji_count_bg.png",
                              "share_left.png",
                              "share_right.png",
                              "nav_search.png",
                              "list_item.png",
                              "tag_round_rect.png",
                              "tag_search.png",
                              "grid_progress_background.png",
                              "grid_progress_foreground.png",
                              "progress_background.png",
                              "progress_foreground.png",
                              "progress_dot.png",
                              "the_end.png",
                              "return_to_lobby.png",
                              "next_story.png",
                              "start_over.png",
                              "email_btn.png",
                              "sms_btn.png",
                              "facebook_btn.png",
                              "side_menu.png",
                              "side_close.png",
                              "side_btn2.png",
                              "side_btn3.png",
                              "side_btn4.png",
                              "side_btn5.png",
                              "side_btn6.png",
                              "side_btn6b.png",
                              "side_btn7.png",
                              "menu_item_bg.png",
                              "data_settings.png",
                              "my_data.png",
                              "change_consent.png",
                              "decline.png",
                              "rounded_accept.png",
                              "quillborn.png",
                              "brain.png",
                              "big-gear.png",
                              "small-gear.png"};

// Zero by zero stands for a picture that could not be read, so callers check the width before
// trusting a comparison.
struct Size {
    int w = 0, h = 0;
    bool operator==(const Size&) const = default;
};

// A rectangle in texture pixels: the corner x, y and then the size.
struct Frame {
    int x, y, w, h;
};

// Reads the size from the start of the file without decoding the picture: in a PNG the width is at
// byte 16 and the height at byte 20, so 24 bytes are enough.
Size pngSize(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    // PNG numbers have the high byte first: 00 00 06 40 gives 6 * 256 + 64 = 1600. Each byte is
    // widened before the shift because a plain byte becomes a signed int, which a high byte moved
    // up by 24 bits would overflow.
    auto be32 = [&](int at) {
        return static_cast<int>((uint32_t(header[at]) << 24) | (uint32_t(header[at + 1]) << 16) |
                                (uint32_t(header[at + 2]) << 8) | uint32_t(header[at + 3]));
    };
    // A missing file or one shorter than 24 bytes puts the stream in a failed state, which becomes
    // the zero size.
    return in ? Size{be32(16), be32(20)} : Size{};
}

// frame name -> rectangle, from one sheet's property list.
std::map<std::string, Frame> framesOf(const fs::path& plist) {
    // A list that cannot be opened gives an empty text and so an empty map; its frames then turn
    // up as missing names in the test.
    std::ifstream in(plist);
    std::stringstream text;
    text << in.rdbuf();
    const std::string body = text.str();
    // Matches an entry only when frame is the first key of its dict and the rectangle has no
    // spaces or signs: "{{10,20},{30,40}}" gives x 10, y 20, w 30, h 40. A sheet exported in
    // another layout needs a change here. Being static, the pattern is compiled once.
    static const std::regex entry(
        R"(<key>([^<]+)</key>\s*<dict>\s*<key>frame</key>\s*<string>\{\{(\d+),(\d+)\},\{(\d+),(\d+)\}\}</string>)");
    std::map<std::string, Frame> frames;
    // The matches point into body, so that string has to stay alive and unchanged through the
    // loop.
    for (std::sregex_iterator it(body.begin(), body.end(), entry), end; it != end; ++it) {
        const auto& m = *it;
        frames[m[1]] = {std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])};
    }
    return frames;
}

TEST(ContentPack, EveryNamedFrameIsInASheetAtBothResolutions) {
    // Folder name to the frames of all its sheets together, because frames are looked up by name
    // without naming a sheet.
    std::map<std::string, std::map<std::string, Frame>> byFolder;
    for (const char* folder : {"w800", "w1600"}) {
        for (const char* sheet : SHEETS) {
            const fs::path plist = CONTENT / folder / (std::string(sheet) + ".plist");
            const Size texture = pngSize(CONTENT / folder / (std::string(sheet) + ".png"));
            // Stops at an unreadable texture, since a width of 0 would make each frame of the
            // sheet fail as well.
            ASSERT_GT(texture.w, 0) << plist;
            for (const auto& [name, f] : framesOf(plist)) {
                // A frame may touch the edge: x 90 with w 10 fits a texture 100 wide.
                EXPECT_LE(f.x + f.w, texture.w) << folder << "/" << sheet << " " << name;
                EXPECT_LE(f.y + f.h, texture.h) << folder << "/" << sheet << " " << name;
                // emplace keeps the first entry and answers false for a name already there, which
                // catches one name in two sheets. The same name in the other folder goes to
                // another map and is expected.
                EXPECT_TRUE(byFolder[folder].emplace(name, f).second)
                    << name << " is in two sheets of " << folder;
            }
        }
    }
    for (const char* name : FRAMES) {
        // These must stop the test before the lookups below: indexing a map with a missing name
        // adds an empty 0 by 0 frame, and 0 equals 2 * 0.
        ASSERT_TRUE(byFolder["w800"].count(name)) << name;
        ASSERT_TRUE(byFolder["w1600"].count(name)) << name;
        const Frame& low = byFolder["w800"][name];
        const Frame& high = byFolder["w1600"][name];
        // Only sizes are compared, so the two resolutions may pack a frame at different places:
        // 120 by 40 must become 240 by 80 wherever it lies.
        EXPECT_EQ(high.w, 2 * low.w) << name;
        EXPECT_EQ(high.h, 2 * low.h) << name;
    }
}

TEST(ContentPack, PicturesFontsAndSoundsAreWhereTheAppLooks) {
    for (const char* name :
         {"play_tutorial.png", "grid.png", "dialog.png", "dialog_close.png", "help-dialog.png"}) {
        const Size low = pngSize(CONTENT / "w800" / name);
        // Without this, a picture missing from both folders would pass, since zero by zero is also
        // twice zero by zero.
        ASSERT_GT(low.w, 0) << name;
        EXPECT_EQ(pngSize(CONTENT / "w1600" / name), (Size{2 * low.w, 2 * low.h})) << name;
    }
    EXPECT_GT(pngSize(CONTENT / "mask.png").w, 0);
    // The mask lies at the top of the content folder, outside the resolution folders, and a second
    // copy in w800 is refused.
    EXPECT_FALSE(fs::exists(CONTENT / "w800" / "mask.png"));
    for (const char* font :
         {"MuseoSansRounded-900.ttf", "MuseoSansRounded-1000.ttf", "Roboto-Bold.ttf"}) {
        // False for a missing path and for a folder of that name, so either one is reported.
        EXPECT_TRUE(fs::is_regular_file(CONTENT / "fonts" / font)) << font;
    }
    // Names are listed without the extension; ".mp3" is added for the check.
    for (const char* sound : {"VL_BreakMessage", "VL_ClosePopup", "VL_GenericClick",
                              "VL_MainMessage", "VL_OtherMessage", "VL_OpenPopup",
                              "VL_SettingsSwitch", "VL_SideBar_Close", "VL_SideBar_Open"}) {
        EXPECT_TRUE(fs::is_regular_file(CONTENT / "sounds" / (std::string(sound) + ".mp3")))
            << sound;
    }
}

} // namespace
