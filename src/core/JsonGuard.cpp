// Depth pre-scan and guarded parse for every JSON text the app reads.
#include "src/core/JsonGuard.h"

#include "engine/base/JsonDepth.h"

bool jsonDepthWithin(std::string_view text, int maxDepth) {
    return engine::jsonDepthWithin(text, maxDepth);
}

bool parseJsonGuarded(rapidjson::Document& doc, std::string_view text) {
    doc.SetNull();
    if (!jsonDepthWithin(text)) {
        return false;
    }
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError()) {
        doc.SetNull();
        return false;
    }
    return true;
}
