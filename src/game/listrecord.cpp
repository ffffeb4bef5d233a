/*
 * Turns result entries into fixed-size records and back, handling numbers byte by byte so that the
 * layout does not depend on the machine's byte order.
 */
#include "listrecord.h"

#include <algorithm>
#include <string>

namespace game {

namespace {

void putInt32(unsigned char* out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first: 300 becomes 44, 1, 0, 0.
        out[i] = static_cast<unsigned char>(bits >> (8 * i));
    }
}

std::int32_t getInt32(const unsigned char* in) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        // Widened to unsigned before the shift, since a byte of 128 or more moved up 24 bits would
        // not fit a signed int.
        bits |= std::uint32_t{in[i]} << (8 * i);
    }
    return static_cast<std::int32_t>(bits);
}

} // namespace

std::array<unsigned char, kRecordSize> encodeRecord(const TBestRec& rec) {
    // Zero-filled, so the bytes after a short name are the same each time.
    std::array<unsigned char, kRecordSize> bytes{};
    const std::string name = cutName(rec.name);
    bytes[0] = static_cast<unsigned char>(name.size());
    std::copy(name.begin(), name.end(), bytes.begin() + 1);
    putInt32(&bytes[16], rec.clicks);
    putInt32(&bytes[20], rec.time);
    return bytes;
}

// Reads up to bytes[23] unchecked, so the caller must supply a whole record.
TBestRec decodeRecord(const unsigned char* bytes) {
    // A length byte beyond the name field must not reach into the numbers.
    const int length = std::min<int>(bytes[0], kMaxNameLength);
    TBestRec rec;
    rec.name.assign(reinterpret_cast<const char*>(bytes + 1), length);
    rec.clicks = getInt32(bytes + 16);
    rec.time = getInt32(bytes + 20);
    return rec;
}

std::vector<unsigned char> encodeTable(const BestTable& table) {
    std::vector<unsigned char> bytes;
    for (int i = 0; i < table.BestCount; ++i) {
        const auto record = encodeRecord(table.BestList[i]);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

} // namespace game
