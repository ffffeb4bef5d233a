#include "results.h"

#include <algorithm>
#include <utility>

namespace game {

namespace {

void putInt32(unsigned char* out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<unsigned char>(bits >> (8 * i));
    }
}

std::int32_t getInt32(const unsigned char* in) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        bits |= std::uint32_t{in[i]} << (8 * i);
    }
    return static_cast<std::int32_t>(bits);
}

std::string cutName(std::string name) {
    if (name.size() > kMaxNameLength) {
        name.resize(kMaxNameLength);
    }
    return name;
}

} // namespace

std::array<unsigned char, kRecordSize> encodeRecord(const TBestRec& rec) {
    std::array<unsigned char, kRecordSize> bytes{};
    const std::string name = cutName(rec.name);
    bytes[0] = static_cast<unsigned char>(name.size());
    std::copy(name.begin(), name.end(), bytes.begin() + 1);
    putInt32(&bytes[16], rec.clicks);
    putInt32(&bytes[20], rec.time);
    return bytes;
}

TBestRec decodeRecord(const unsigned char* bytes) {
    // A length byte beyond the name field must not reach into the numbers.
    const int length = std::min<int>(bytes[0], kMaxNameLength);
    TBestRec rec;
    rec.name.assign(reinterpret_cast<const char*>(bytes + 1), length);
    rec.clicks = getInt32(bytes + 16);
    rec.time = getInt32(bytes + 20);
    return rec;
}

int recordResult(BestTable& table, std::int32_t clicks, std::int32_t seconds,
                 const std::function<std::string()>& askName) {
    const int n = table.BestCount;
    const auto worse = [&](const TBestRec& rec) {
        return rec.clicks > clicks || (rec.clicks == clicks && rec.time > seconds);
    };
    if (n >= 1 && worse(table.BestList[n - 1])) {
        TBestRec entry{cutName(askName()), clicks, seconds};
        int k = n < kMaxEntries ? n + 1 : n;
        while (k > 1 && worse(table.BestList[k - 2])) {
            table.BestList[k - 1] = table.BestList[k - 2];
            --k;
        }
        table.BestList[k - 1] = std::move(entry);
        if (table.BestCount != kMaxEntries) {
            ++table.BestCount;
        }
        return k - 1;
    }
    if (n < kMaxEntries) {
        table.BestList[n] = TBestRec{cutName(askName()), clicks, seconds};
        table.BestCount = n + 1;
        return n;
    }
    return -1;
}

} // namespace game
