// Case folding of UTF-8 text.
#include "platform/rtl/casefold.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Fold(const std::string& s)
{
    std::string out;
    casefold::FoldUtf8(reinterpret_cast<const unsigned char*>(s.data()), s.size(), out);
    return out;
}

TEST(CaseFold, FoldsEveryCharacterToItsFullFolding)
{
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"ABC xyz 019 @[`{", "abc xyz 019 @[`{"},
        {"ĂÂÎȘȚ ăâîșț", "ăâîșț ăâîșț"},
        {"ŞŢ şţ", "şţ şţ"},  // the cedilla letters stay apart from the comma ones
        {"Straße STRASSE ẞ", "strasse strasse ss"},
        {"ﬁle", "file"},
        {"\u212A", "k"},         // Kelvin sign
        {"İ", "İ"},  // its upper case is itself: no folding
        {"ΟΔΌΣ οδός", "οδόσ οδόσ"},
        {"МОСКВА", "москва"},
        {"\U00010400", "\U00010428"},  // beyond the basic plane: simple folding
        {"", ""},
        {"long ASCII run, then: ȘI ÎNCĂ", "long ascii run, then: și încă"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Fold(c.text), c.folded);
        EXPECT_EQ(casefold::FoldText(QString::fromUtf8(c.text)), c.folded);
    }
}

TEST(CaseFold, KeepsBytesThatAreNotUtf8)
{
    const std::string broken[] = {"\xC8", "A\x99Z", "\xE2\x84", "\xED\xA0\x80", "\xC0\x80", "\xF5\x80\x80\x80"};
    for (const std::string& s : broken) {
        std::string expected = s;
        for (char& b : expected)
            b = char(casefold::kAsciiLower[static_cast<unsigned char>(b)]);
        EXPECT_EQ(Fold(s), expected);
    }
}

TEST(CaseFold, FindsTheCharactersThatFoldToAscii)
{
    auto bytes = [](const char* s) { return reinterpret_cast<const unsigned char*>(s); };
    const struct {
        const char* text;
        bool any;
    } cases[] = {
        {"ăâîșț ĂÂÎȘȚ ş ţ", false}, {"abc", false}, {"Straße", true}, {"\u212A", true}, {"ﬁ", true}, {"ſ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(casefold::AnyFoldsToAscii(bytes(c.text), std::strlen(c.text)), c.any);
    }
    EXPECT_TRUE(casefold::FoldStartsAscii(bytes("ß"), 2));
    EXPECT_FALSE(casefold::FoldStartsAscii(bytes("ș"), 2));
}

}  // namespace
