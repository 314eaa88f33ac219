// A story title drawn as the app's labels draw it: the engine's shaping, bidi
// and face fallback over the content's own faces, never the machine's, so the
// generator's covers read as the app's screens do on any machine.
#pragma once

#include "engine/render/Image.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmora::covertitle {

struct TitleRequest {
    std::vector<std::string> contentFolders; // searched in order for the faces
    std::string fontFile = "fonts/Roboto-Bold.ttf";
    float pixelSize = 56;
    std::string text; // UTF-8; drawn in NFC
};

// The title on one line, centred, in white on transparent pixels (its
// coverage in the alpha channel), as large as its label; an empty image for
// an empty title or a face that cannot be loaded.
engine::Image drawTitle(const TitleRequest& request);

} // namespace velmora::covertitle
