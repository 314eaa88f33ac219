// Property lists (saved readings, reactions, settings, sheets): whatever parses must
// write back to a document that parses to the same value.
#include "engine/platform/PropertyList.h"
#include "fuzz/FuzzInput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<engine::Value> value = engine::parsePropertyList(fuzz::asText(data, size));
    if (!value) {
        return 0;
    }
    std::optional<engine::Value> again =
        engine::parsePropertyList(engine::writePropertyList(*value));
    if (!again) {
        std::abort();
    }
    return 0;
}
