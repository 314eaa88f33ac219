// The measure file, little-endian whatever the machine (the checksum is read in
// the machine's order: the file is read where it was written):
//
//   "VLMEASR\0"            8 bytes of magic
//   format version         u32 (FORMAT_VERSION)
//   layout version         u32 (TEXT_LAYOUT_VERSION)
//   fingerprint            u32 length, bytes
//   entry count            u32
//   per entry              u32 key length, key bytes, then 24 bytes of measures:
//                          width and height (f32 bits), lines, letters, missing
//                          glyphs (u32), direction (u8) and three zero bytes
//   letter count           u32
//   per letter             u32 key length, key bytes (a measure's key and the
//                          letter's index, u32), then 16 bytes: drawn (u32),
//                          centre x and y (f32 bits), line (u32)
//   checksum               u64 contentHash of every byte before it
//
// A key is the face's file path, NUL, the pixel size's, the width's bits and the
// alignment, then the UTF-8 text: what TextLayoutCache keys a measure on, with
// the face named by its file instead of its address.
#include "engine/text/TextMeasureStore.h"

#include "engine/base/ContentHash.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/FileWorker.h"
#include "engine/text/Font.h"
#include "engine/text/FontChain.h"
#include "engine/text/Utf8.h"

#include <bit>
#include <cstring>

namespace engine {

namespace {

constexpr char MAGIC[8] = {'V', 'L', 'M', 'E', 'A', 'S', 'R', '\0'};
constexpr std::size_t MEASURE_BYTES = 24;
constexpr std::size_t LETTER_BYTES = 16;
// Far above any chat's: a count past it is a damaged file, not a huge one.
constexpr uint32_t MAX_ENTRIES = 10'000'000;

void putU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

void putU64(std::string& out, uint64_t v) {
    putU32(out, static_cast<uint32_t>(v));
    putU32(out, static_cast<uint32_t>(v >> 32));
}

// Reads from the front of `bytes`, failing once without bounds.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool u32(uint32_t& v) {
        if (bytes_.size() < 4) {
            return false;
        }
        v = 0;
        for (int i = 0; i < 4; ++i) {
            v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes_[static_cast<std::size_t>(i)]))
                 << (8 * i);
        }
        bytes_.remove_prefix(4);
        return true;
    }
    bool take(std::size_t count, std::string_view& out) {
        if (bytes_.size() < count) {
            return false;
        }
        out = bytes_.substr(0, count);
        bytes_.remove_prefix(count);
        return true;
    }
    bool done() const { return bytes_.empty(); }

private:
    std::string_view bytes_;
};

bool sameMetrics(const TextMetrics& a, const TextMetrics& b) {
    return std::bit_cast<uint32_t>(a.width) == std::bit_cast<uint32_t>(b.width) &&
           std::bit_cast<uint32_t>(a.height) == std::bit_cast<uint32_t>(b.height) &&
           a.lineCount == b.lineCount && a.letterCount == b.letterCount &&
           a.missingGlyphs == b.missingGlyphs && a.direction == b.direction;
}

} // namespace

TextMeasureStore& TextMeasureStore::instance() {
    static TextMeasureStore store;
    return store;
}

std::string TextMeasureStore::encode(std::string_view fingerprint, const Contents& contents) {
    std::string out(MAGIC, sizeof MAGIC);
    putU32(out, FORMAT_VERSION);
    putU32(out, static_cast<uint32_t>(TEXT_LAYOUT_VERSION));
    putU32(out, static_cast<uint32_t>(fingerprint.size()));
    out.append(fingerprint);
    putU32(out, static_cast<uint32_t>(contents.measures.size()));
    for (const auto& [key, m] : contents.measures) {
        putU32(out, static_cast<uint32_t>(key.size()));
        out.append(key);
        putU32(out, std::bit_cast<uint32_t>(m.width));
        putU32(out, std::bit_cast<uint32_t>(m.height));
        putU32(out, static_cast<uint32_t>(m.lineCount));
        putU32(out, static_cast<uint32_t>(m.letterCount));
        putU32(out, static_cast<uint32_t>(m.missingGlyphs));
        putU32(out, static_cast<uint32_t>(m.direction));
    }
    putU32(out, static_cast<uint32_t>(contents.letters.size()));
    for (const auto& [key, place] : contents.letters) {
        putU32(out, static_cast<uint32_t>(key.size()));
        out.append(key);
        putU32(out, place.drawn ? 1 : 0);
        putU32(out, std::bit_cast<uint32_t>(place.centreX));
        putU32(out, std::bit_cast<uint32_t>(place.centreY));
        putU32(out, static_cast<uint32_t>(place.line));
    }
    putU64(out, contentHash(out));
    return out;
}

std::optional<TextMeasureStore::Contents> TextMeasureStore::decode(std::string_view bytes,
                                                                   std::string_view fingerprint) {
    if (bytes.size() < sizeof MAGIC + 8 || std::memcmp(bytes.data(), MAGIC, sizeof MAGIC) != 0) {
        return std::nullopt;
    }
    // The checksum first: a damaged or cut file is refused before anything in
    // it is believed.
    std::string_view body = bytes.substr(0, bytes.size() - 8);
    Reader tail(bytes.substr(bytes.size() - 8));
    uint32_t low = 0, high = 0;
    tail.u32(low);
    tail.u32(high);
    if (contentHash(body) != (static_cast<uint64_t>(high) << 32 | low)) {
        return std::nullopt;
    }
    Reader in(body.substr(sizeof MAGIC));
    uint32_t format = 0, layout = 0, length = 0, count = 0;
    std::string_view kept;
    if (!in.u32(format) || format != FORMAT_VERSION || !in.u32(layout) ||
        layout != static_cast<uint32_t>(TEXT_LAYOUT_VERSION) || !in.u32(length) ||
        !in.take(length, kept) || kept != fingerprint || !in.u32(count) || count > MAX_ENTRIES) {
        return std::nullopt;
    }
    Contents contents;
    std::unordered_map<std::string, TextMetrics>& entries = contents.measures;
    entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        std::string_view key, measures;
        if (!in.u32(length) || !in.take(length, key) || !in.take(MEASURE_BYTES, measures)) {
            return std::nullopt;
        }
        Reader m(measures);
        uint32_t width = 0, height = 0, lines = 0, letters = 0, missing = 0, direction = 0;
        m.u32(width);
        m.u32(height);
        m.u32(lines);
        m.u32(letters);
        m.u32(missing);
        m.u32(direction);
        if (direction > static_cast<uint32_t>(TextDirection::Mixed)) {
            return std::nullopt;
        }
        TextMetrics metrics;
        metrics.width = std::bit_cast<float>(width);
        metrics.height = std::bit_cast<float>(height);
        metrics.lineCount = static_cast<int>(lines);
        metrics.letterCount = static_cast<int>(letters);
        metrics.missingGlyphs = static_cast<int>(missing);
        metrics.direction = static_cast<TextDirection>(direction);
        entries.emplace(key, metrics);
    }
    if (!in.u32(count) || count > MAX_ENTRIES) {
        return std::nullopt;
    }
    for (uint32_t i = 0; i < count; ++i) {
        std::string_view key, fields;
        if (!in.u32(length) || !in.take(length, key) || !in.take(LETTER_BYTES, fields)) {
            return std::nullopt;
        }
        Reader f(fields);
        uint32_t drawn = 0, x = 0, y = 0, line = 0;
        f.u32(drawn);
        f.u32(x);
        f.u32(y);
        f.u32(line);
        if (drawn > 1) {
            return std::nullopt;
        }
        contents.letters.emplace(key, LetterPlace{drawn == 1, std::bit_cast<float>(x),
                                                  std::bit_cast<float>(y), static_cast<int>(line)});
    }
    if (!in.done()) {
        return std::nullopt;
    }
    return contents;
}

void TextMeasureStore::open(std::string path, std::string fingerprint) {
    close();
    open_ = true;
    path_ = std::move(path);
    fingerprint_ = std::move(fingerprint);
    chainRevision_ = FontChain::instance().revision();
    if (auto bytes = FileSystem::instance().readBytes(path_)) {
        std::string_view view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        if (auto contents = decode(view, fingerprint_)) {
            kept_ = std::move(*contents);
            return;
        }
    }
    // Missing, damaged or made for something else: made anew from what is measured.
    changed_ = true;
}

void TextMeasureStore::writeSoon() {
    if (!open_ || !changed_) {
        return;
    }
    changed_ = false;
    FileWorker::instance().writeText(path_, encode(fingerprint_, kept_), nullptr);
}

void TextMeasureStore::close() {
    open_ = false;
    changed_ = false;
    kept_ = Contents{};
    ++generation_;
    path_.clear();
    fingerprint_.clear();
    checked_ = 0;
    served_ = 0;
}

bool TextMeasureStore::chainChanged() {
    uint64_t revision = FontChain::instance().revision();
    if (revision == chainRevision_) {
        return false;
    }
    chainRevision_ = revision;
    kept_ = Contents{};
    ++generation_;
    changed_ = true;
    return true;
}

const std::string& TextMeasureStore::key(const Font& font, std::string_view text, float maxWidth,
                                         TextHAlignment alignment) {
    key_.assign(font.path());
    key_.push_back('\0');
    putU32(key_, std::bit_cast<uint32_t>(font.pixelSize()));
    putU32(key_, std::bit_cast<uint32_t>(maxWidth));
    key_.push_back(static_cast<char>(alignment));
    key_.append(text);
    return key_;
}

std::optional<TextMetrics> TextMeasureStore::find(Font& font, std::string_view text, float maxWidth,
                                                  TextHAlignment alignment) {
    if (!open_ || chainChanged() || kept_.measures.empty()) {
        return std::nullopt;
    }
    auto found = kept_.measures.find(key(font, text, maxWidth, alignment));
    if (found == kept_.measures.end()) {
        return std::nullopt;
    }
    if (checked_ < CHECKED) {
        ++checked_;
        if (!sameMetrics(found->second, measureText(font, decodeUtf8(text), maxWidth))) {
            kept_ = Contents{};
            ++generation_;
            changed_ = true;
            return std::nullopt;
        }
    }
    ++served_;
    return found->second;
}

void TextMeasureStore::remember(const Font& font, std::string_view text, float maxWidth,
                                TextHAlignment alignment, const TextMetrics& metrics) {
    if (!open_) {
        return;
    }
    chainChanged();
    if (kept_.measures.try_emplace(key(font, text, maxWidth, alignment), metrics).second) {
        changed_ = true;
    }
}

std::optional<LetterPlace> TextMeasureStore::findLetter(const Font& font, std::string_view text,
                                                        float maxWidth, TextHAlignment alignment,
                                                        int index) {
    // Trusted only once the measures of the same file have passed their check.
    if (!open_ || chainChanged() || kept_.letters.empty() || checked_ < CHECKED) {
        return std::nullopt;
    }
    key(font, text, maxWidth, alignment);
    putU32(key_, static_cast<uint32_t>(index));
    auto found = kept_.letters.find(key_);
    if (found == kept_.letters.end()) {
        return std::nullopt;
    }
    return found->second;
}

void TextMeasureStore::rememberLetter(const Font& font, std::string_view text, float maxWidth,
                                      TextHAlignment alignment, int index,
                                      const LetterPlace& place) {
    if (!open_) {
        return;
    }
    chainChanged();
    key(font, text, maxWidth, alignment);
    putU32(key_, static_cast<uint32_t>(index));
    if (kept_.letters.try_emplace(key_, place).second) {
        changed_ = true;
    }
}

} // namespace engine
