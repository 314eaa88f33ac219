// The story list document: every story that comes out must carry a safe id, since
// ids name folders and save files.
#include "fuzz/FuzzInput.h"
#include "src/core/StoryId.h"
#include "src/core/StoryList.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // parseStoryList reaches RapidJSON only through parseJsonGuarded.
    for (const StoryInfo& story : parseStoryList(fuzz::asText(data, size))) {
        if (!isSafeStoryId(story.id)) {
            std::abort();
        }
    }
    return 0;
}
