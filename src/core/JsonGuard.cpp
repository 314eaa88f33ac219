// Depth pre-scan and guarded parse for every JSON text the app reads.
#include "src/core/JsonGuard.h"

bool jsonDepthWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                return false;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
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
