// The measure file a reopen reads from the data folder: any bytes are refused or
// read back whole, never read past. The input is tried as a whole file and, to
// reach past the checksum, as the entries of a file whose header and checksum
// are made here; what is read back writes and reads again to the same.
#include "engine/base/ContentHash.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextMeasureStore.h"
#include "fuzz/FuzzInput.h"

#include <cstdlib>
#include <string>

namespace {

constexpr const char* FINGERPRINT = "fuzz";

void putU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using engine::TextMeasureStore;
    std::string_view input = fuzz::asText(data, size);
    (void)TextMeasureStore::decode(input, FINGERPRINT);

    std::string file("VLMEASR\0", 8);
    putU32(file, TextMeasureStore::FORMAT_VERSION);
    putU32(file, static_cast<uint32_t>(engine::TEXT_LAYOUT_VERSION));
    putU32(file, 4);
    file.append(FINGERPRINT);
    file.append(input);
    const uint64_t sum = engine::contentHash(file);
    putU32(file, static_cast<uint32_t>(sum));
    putU32(file, static_cast<uint32_t>(sum >> 32));
    auto read = TextMeasureStore::decode(file, FINGERPRINT);
    if (read) {
        auto again =
            TextMeasureStore::decode(TextMeasureStore::encode(FINGERPRINT, *read), FINGERPRINT);
        if (!again || again->measures.size() != read->measures.size() ||
            again->letters.size() != read->letters.size()) {
            std::abort();
        }
    }
    return 0;
}
