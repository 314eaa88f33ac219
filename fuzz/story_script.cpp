// Story script files through the reader's loader: the bytes become
// "stories/fuzz/story.json" in a scratch content folder and are loaded and decoded
// node by node, as the reader does. RapidJSON only sees them after
// parseJsonGuarded's depth check (its DOM parser recurses once per level).
#include "engine/platform/FileSystem.h"
#include "fuzz/FuzzInput.h"
#include "src/reader/StoryScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        engine::FileSystem::instance().setSearchPaths({fuzz::scratchFolder().string()});
        return true;
    }();
    (void)ready;
    fuzz::writeScratchFile(fuzz::scratchFolder() / "stories/fuzz/story.json",
                           fuzz::asText(data, size));
    StoryScript script;
    if (script.load("fuzz", "story.json") != ScriptLoadStatus::Ok) {
        return 0;
    }
    std::size_t total = 0;
    for (int i = -1; i <= script.nodeCount(); ++i) {
        ScriptNode node = script.node(i);
        total += node.message.size() + node.choiceFileA.size() + node.choiceFileB.size();
        total += script.nodeType(i).size() + script.messageLength(i);
        // Choice targets name further files of the story: they must stay inside it.
        if (!node.choiceFileA.empty()) {
            (void)StoryScript::scriptPath("fuzz", node.choiceFileA);
        }
    }
    (void)script.endsWithChoice();
    return total == static_cast<std::size_t>(-1) ? 1 : 0;
}
