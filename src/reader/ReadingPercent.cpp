// The reading percentage of ReadingPercent.h.
#include "src/reader/ReadingPercent.h"

#include <cmath>

int readingPercent(int index, int count, bool endsInChoice) {
    int percent = 100;
    if (index < count - 2) {
        // Single precision, as the catalogue's stored values were computed.
        float ratio = static_cast<float>(index) / static_cast<float>(count) * 100.0f;
        percent = static_cast<int>(std::floor(ratio));
    }
    if (endsInChoice) {
        percent = static_cast<int>(std::floor(percent * 0.5));
    }
    return percent;
}
