// Unicode case folding of UTF-8 text, for comparisons that ignore case.
//
// Full case folding: every character folds to its simple folding, except the
// characters whose upper case spells several characters (ß, ligatures, Greek
// with iota subscript, ...), which fold to the folding of that spelling, so
// "Straße" and "STRASSE" fold alike. Bytes that are not well-formed UTF-8 are
// kept as they are. Characters above the basic plane fold simply.
#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace casefold {

constexpr std::array<unsigned char, 256> MakeAsciiLowerTable()
{
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[size_t(i)] = static_cast<unsigned char>((i >= 'A' && i <= 'Z') ? i + 32 : i);
    return t;
}
// A..Z to a..z, every other byte to itself.
inline constexpr std::array<unsigned char, 256> kAsciiLower = MakeAsciiLowerTable();

inline constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Eight ASCII bytes in lower case: 0x20 added to A..Z only.
inline uint64_t LowerAsciiWord(uint64_t w)
{
    const uint64_t atLeastA = w + 0x3F3F3F3F3F3F3F3Full;  // high bit: byte >= 'A'
    const uint64_t aboveZ = w + 0x2525252525252525ull;    // high bit: byte > 'Z'
    return w | ((atLeastA & ~aboveZ & kHighBits) >> 2);
}

bool HasNonAscii(const unsigned char* s, size_t n);

// Length of the character starting at s (at least 1, at most rem): a lead
// byte and the continuation bytes that follow it.
size_t CharLen(const unsigned char* s, size_t rem);

// Decodes one well-formed UTF-8 sequence; returns its length, or 0 when the
// bytes at s are not one.
size_t DecodeUtf8(const unsigned char* s, size_t rem, char32_t& cp);
void AppendUtf8(std::string& out, char32_t cp);

// Appends the folding of the UTF-8 bytes s[0..n) to out.
void FoldUtf8(const unsigned char* s, size_t n, std::string& out);
// The folding of a text, as UTF-8.
std::string FoldText(const QString& s);

// The folding of one character.
struct TFoldedChar {
    const char* bytes;  // UTF-8, len bytes
    size_t len;
    char scratch[4];
};
// Folds the character at s; returns its length in s, or 0 when s does not
// start with well-formed UTF-8 (FoldUtf8 keeps such a byte as it is).
size_t FoldChar(const unsigned char* s, size_t rem, TFoldedChar& out);

// The lead bytes (first UTF-8 bytes) of every character whose folding
// starts with cp, cp's own among them: where a match of a folded text that
// starts with cp can start in the unfolded text.
std::vector<unsigned char> LeadsFoldingTo(char32_t cp);
// The characters whose folding holds cp after its first character (ß, which
// folds to "ss", for "s"): a match of a folded text that starts with cp can
// also start inside their folding.
std::vector<char32_t> FoldingsHoldingInside(char32_t cp);

// Whether the folding of the non-ASCII character at s starts with an ASCII
// byte (false for bytes that are not well-formed UTF-8).
bool FoldStartsAscii(const unsigned char* s, size_t rem);
// Whether some non-ASCII character of s[0..n) folds to a form holding an
// ASCII byte (ß to "ss", the Kelvin sign to "k", ...).
bool AnyFoldsToAscii(const unsigned char* s, size_t n);

}  // namespace casefold
