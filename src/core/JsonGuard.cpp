// Depth pre-scan and guarded parse for every JSON text the app reads.
#include "src/core/JsonGuard.h"

#include "engine/base/JsonParse.h"

bool jsonDepthWithin(std::string_view text, int maxDepth) {
    return engine::jsonDepthWithin(text, maxDepth);
}

bool parseJsonGuarded(rapidjson::Document& doc, std::string_view text) {
    if (engine::parseJson(doc, text, {MAX_JSON_DEPTH}) != engine::JsonRefusal::None) {
        doc.SetNull();
        return false;
    }
    return true;
}
