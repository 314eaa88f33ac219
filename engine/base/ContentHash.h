// A fast 64-bit hash of a run of bytes, eight at a time: for telling whether a
// file's content is the one seen before (a story file, a face) and for the
// checksums of files the app writes for itself. Not for anything an attacker
// chooses to collide. Words are read in the machine's order: a file checked
// with it is read back on the device that wrote it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace engine {

inline uint64_t contentHash(std::string_view bytes) {
    constexpr uint64_t K1 = 0x9E3779B97F4A7C15ull;
    constexpr uint64_t K2 = 0x87C37B91114253D5ull;
    uint64_t h = 0xCBF29CE484222325ull ^ (bytes.size() * K1);
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, 8);
        h ^= word * K1;
        h = ((h << 31) | (h >> 33)) * K2;
    }
    for (; i < bytes.size(); ++i) {
        h = (h ^ static_cast<uint8_t>(bytes[i])) * 0x100000001B3ull;
    }
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
}

} // namespace engine
