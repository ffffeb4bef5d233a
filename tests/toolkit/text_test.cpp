/*
 * Compares the toolkit's Windows-1251 conversion with iconv in both directions, one byte or one
 * character at a time. UTF-16LE is the common form in which decoded characters are compared. Two
 * further tests convert whole strings, to cover round trips and characters the code page lacks.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <iconv.h>
#include <optional>
#include <string>

#include "toolkit/text.h"

namespace {

// glibc's own Windows-1251 tables, converting one piece at a time.
class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (ok())
            iconv_close(cd_);
    }
    // A copy would hold the same descriptor and close it a second time.
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    // iconv_open reports failure as -1 cast to its handle type, not as null, and such a value must
    // not be closed.
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // The converted bytes, or nothing when the input has no counterpart.
    std::optional<std::string> operator()(std::string in) {
        // A call without input resets the conversion state, so a failed piece cannot affect the
        // next one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // Callers pass a single character, which needs two bytes at most in either encoding.
        char out[16];
        char* inPtr = in.data();
        std::size_t inLeft = in.size();
        char* outPtr = out;
        std::size_t outLeft = sizeof out;
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
            return std::nullopt;
        return std::string(out, static_cast<std::size_t>(outPtr - out));
    }

private:
    iconv_t cd_;
};

// Low byte first: U+0411 becomes 0x11, 0x04.
std::string utf16le(char16_t c) {
    return {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
}

TEST(Ansi, DecodesEveryByteAsIconvDoes) {
    Iconv decode("UTF-16LE", "CP1251");
    ASSERT_TRUE(decode.ok());
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << b);
        const std::string byte(1, static_cast<char>(b));
        const QString ours = tk::fromAnsi(byte);
        ASSERT_EQ(ours.size(), 1);
        const auto theirs = decode(byte);
        // 0x98 is the one byte without a character in this code page. iconv refuses it, while
        // fromAnsi yields the replacement character.
        if (b == 0x98) {
            EXPECT_FALSE(theirs.has_value());
            EXPECT_EQ(ours.at(0).unicode(), 0xFFFD);
        } else {
            ASSERT_TRUE(theirs.has_value());
            EXPECT_EQ(utf16le(ours.at(0).unicode()), *theirs);
        }
    }
}

TEST(Ansi, EncodesEveryCharacterAsIconvDoes) {
    Iconv encode("CP1251", "UTF-16LE");
    ASSERT_TRUE(encode.ok());
    int stored = 0;
    // The counter is wider than 16 bits so that it can pass 0xFFFF and end the loop.
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue; // half of a pair is not a character
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(c));
        const QChar ch(static_cast<char16_t>(c));
        const auto theirs = encode(utf16le(static_cast<char16_t>(c)));
        ASSERT_EQ(tk::isAnsi(ch), theirs.has_value());
        EXPECT_EQ(tk::toAnsi(QString(ch)), theirs.value_or(""));
        stored += theirs.has_value();
    }
    // All 256 byte values except 0x98.
    EXPECT_EQ(stored, 255);
}

TEST(Ansi, DefinedBytesSurviveARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        // 0x98 decodes to U+FFFD, which has no byte to go back to.
        if (b != 0x98)
            all.push_back(static_cast<char>(b));
    }
    EXPECT_EQ(tk::toAnsi(tk::fromAnsi(all)), all);
}

TEST(Ansi, DropsWhatCannotBeStored) {
    // The euro sign is stored as 0x88 and the Cyrillic letter as 0xC1. The others, including the
    // emoji's surrogate pair, vanish without a substitute.
    EXPECT_EQ(tk::toAnsi(QString::fromUtf8("Ał中€😀Б\uFFFD")), std::string("A\x88\xC1"));
}

} // namespace
