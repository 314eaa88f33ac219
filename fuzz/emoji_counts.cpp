// The downloaded counts file ("save/ID_downloaded_likes.json"), which comes from
// the network: any text gives a row of counts, never a crash. forLine reaches
// RapidJSON only through parseJsonGuarded's depth check.
#include "fuzz/FuzzInput.h"
#include "src/reader/EmojiCounts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view json = fuzz::asText(data, size);
    // The line the reader asks for is one the document names, or not.
    int line = size > 0 ? data[0] % 16 : 0;
    EmojiCounts::Row row = EmojiCounts::forLine(json, line);
    EmojiCounts::Row other = EmojiCounts::forLine(json, -line - 1);
    return row[0] + other[0] == -1 ? 1 : 0;
}
