// Each page's readable text, as the web view reduces it, through the glyph check.
#include "tools/storycheck/PageChecker.h"

#include "engine/text/Normalization.h"
#include "engine/ui/WebPage.h"
#include "src/story/WholeFile.h"
#include "tools/storycheck/DrawableText.h"

namespace velmora::storycheck {

void checkPages(const ContentFolders& folders, Findings& findings) {
    for (const std::string& name : folders.filesUnder("web")) {
        const std::string relative = "web/" + name;
        const auto path = folders.find(relative);
        const std::string page = story::readWholeFile(*path).value_or("");
        const std::string text = engine::toNfc(engine::webpage::readableText(page));
        checkDrawable(folders, folders.shown(relative), -1, text, findings);
    }
}

} // namespace velmora::storycheck
