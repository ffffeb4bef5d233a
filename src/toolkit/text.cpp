/*
 * Converts between Windows-1251 bytes and UTF-16 one unit at a time; both directions share one
 * table, so each byte but 0x98 survives a round trip.
 */
#include "toolkit/text.h"

#include <array>

namespace tk {
namespace {

// Bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F in order.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

char16_t decode(unsigned char b) {
    if (b < 0x80)
        return b;
    if (b >= 0xC0)
        return static_cast<char16_t>(0x0410 + (b - 0xC0));
    // Only 0x80 to 0xBF get here, so the index stays within 0 to 63: byte 0x88 reads entry 8,
    // U+20AC.
    return kHigh[b - 0x80];
}

// -1 when the character has no byte.
int encode(char16_t c) {
    if (c < 0x80)
        return c;
    if (c >= 0x0410 && c <= 0x044F)
        return 0xC0 + (c - 0x0410);
    // The table holds U+FFFD as the filler for 0x98; without this test the search below would find
    // it and return that byte.
    if (c == 0xFFFD)
        return -1;
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == c)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

} // namespace

QString fromAnsi(std::string_view bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (char b : bytes)
        out.append(QChar(decode(static_cast<unsigned char>(b))));
    return out;
}

std::string toAnsi(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) {
        // A character beyond U+FFFF arrives as two surrogates; neither has a byte, so both are
        // dropped and the result is shorter than the text.
        int b = encode(c.unicode());
        if (b >= 0)
            out.push_back(static_cast<char>(b));
    }
    return out;
}

bool isAnsi(QChar c) {
    return encode(c.unicode()) >= 0;
}

} // namespace tk
