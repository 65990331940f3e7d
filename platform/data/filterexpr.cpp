#include "platform/data/filterexpr.h"

#include "platform/rtl/dateutils.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using uchar8 = unsigned char;

// ---------------------------------------------------------------------------
// Bytes and case folding

constexpr std::array<uchar8, 256> MakeLowerTable()
{
    std::array<uchar8, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = uchar8((i >= 'A' && i <= 'Z') ? i + 32 : i);
    return t;
}
constexpr std::array<uchar8, 256> kLower = MakeLowerTable();

// In compiled patterns this byte stands for "_" (one character). It never
// occurs in valid UTF-8, so it cannot come from the filter text itself.
constexpr char kAnyChar = '\xFF';

bool HasNonAscii(const uchar8* s, size_t n)
{
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, s + i, 8);
        if (w & 0x8080808080808080ull)
            return true;
    }
    for (; i < n; ++i)
        if (s[i] & 0x80)
            return true;
    return false;
}

// Length of the character starting at s (at least 1, at most rem): a lead
// byte and the continuation bytes that follow it.
size_t CharLen(const uchar8* s, size_t rem)
{
    const uchar8 c = s[0];
    if (c < 0xC0)
        return 1;
    const size_t want = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    size_t k = 1;
    while (k < want && k < rem && (s[k] & 0xC0) == 0x80)
        ++k;
    return k;
}

// Decodes one well-formed UTF-8 sequence; returns its length, or 0 when the
// bytes at s are not one (the caller then keeps the byte as it is).
size_t DecodeUtf8(const uchar8* s, size_t rem, char32_t& cp)
{
    const uchar8 c = s[0];
    auto cont = [&](size_t i) { return i < rem && (s[i] & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF) {
        if (!cont(1))
            return 0;
        cp = char32_t(c & 0x1F) << 6 | (s[1] & 0x3F);
        return 2;
    }
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2))
            return 0;
        cp = char32_t(c & 0x0F) << 12 | char32_t(s[1] & 0x3F) << 6 | (s[2] & 0x3F);
        if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
            return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3))
            return 0;
        cp = char32_t(c & 0x07) << 18 | char32_t(s[1] & 0x3F) << 12 | char32_t(s[2] & 0x3F) << 6 | (s[3] & 0x3F);
        if (cp < 0x10000 || cp > 0x10FFFF)
            return 0;
        return 4;
    }
    return 0;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Full case folding of one code point as UTF-8: the simple folding, and for
// the characters whose upper case spells several characters (ß, ligatures,
// Greek with iota subscript, ...) the folding of that spelling, so "Straße"
// and "STRASSE" fold alike.
std::string FoldCodePoint(char32_t cp)
{
    const char32_t simple = QChar::toCaseFolded(cp);
    std::string out;
    const QString upper = QString::fromUcs4(&simple, 1).toUpper();
    if (upper.size() > 1 && !(upper.size() == 2 && upper.at(0).isHighSurrogate())) {
        const QString folded = upper.toCaseFolded();
        const QByteArray u8 = folded.toUtf8();
        out.assign(u8.constData(), size_t(u8.size()));
    } else {
        AppendUtf8(out, simple);
    }
    return out;
}

// The folding of every character of the basic plane, built once, and two
// bit sets over the plane: the characters whose folded form holds an ASCII
// byte (ß gives "ss", the Kelvin sign "k"), and those whose folded form
// starts with one.
struct FoldEntry {
    uchar8 len;
    char bytes[7];
};

struct FoldTables {
    std::vector<FoldEntry> entries = std::vector<FoldEntry>(0x10000);
    std::vector<uint64_t> hasAscii = std::vector<uint64_t>(0x10000 / 64);
    std::vector<uint64_t> startsAscii = std::vector<uint64_t>(0x10000 / 64);
    // The first two UTF-8 bytes of the hasAscii characters, as 16-bit keys.
    std::vector<uint64_t> startOfHasAscii = std::vector<uint64_t>(0x10000 / 64);

    static bool Test(const std::vector<uint64_t>& bits, char32_t cp) { return (bits[cp >> 6] >> (cp & 63)) & 1; }
};

const FoldTables& Folds()
{
    static const FoldTables tables = [] {
        FoldTables t;
        for (char32_t cp = 0; cp < 0x10000; ++cp) {
            FoldEntry& e = t.entries[cp];
            std::string f;
            if (cp >= 0xD800 && cp <= 0xDFFF) {
                AppendUtf8(f, cp);  // never decoded; kept for completeness
            } else if (cp < 0x80) {
                f = char(kLower[cp]);
            } else {
                f = FoldCodePoint(cp);
                if (f.size() > sizeof e.bytes) {
                    f.clear();
                    AppendUtf8(f, QChar::toCaseFolded(cp));
                }
            }
            e.len = uchar8(f.size());
            std::memcpy(e.bytes, f.data(), f.size());
            if (cp >= 0x80) {
                bool any = false;
                for (char b : f)
                    any = any || uchar8(b) < 0x80;
                if (any) {
                    t.hasAscii[cp >> 6] |= uint64_t(1) << (cp & 63);
                    std::string u8;
                    AppendUtf8(u8, cp);
                    const unsigned key = unsigned(uchar8(u8[0])) << 8 | uchar8(u8[1]);
                    t.startOfHasAscii[key >> 6] |= uint64_t(1) << (key & 63);
                }
                if (!f.empty() && uchar8(f[0]) < 0x80)
                    t.startsAscii[cp >> 6] |= uint64_t(1) << (cp & 63);
            }
        }
        return t;
    }();
    return tables;
}

constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Eight ASCII bytes in lower case: 0x20 added to A..Z only.
inline uint64_t LowerAsciiWord(uint64_t w)
{
    const uint64_t atLeastA = w + 0x3F3F3F3F3F3F3F3Full;  // high bit: byte >= 'A'
    const uint64_t aboveZ = w + 0x2525252525252525ull;    // high bit: byte > 'Z'
    return w | ((atLeastA & ~aboveZ & kHighBits) >> 2);
}

// Appends the case folding of the UTF-8 bytes s[0..n) to out. Bytes that are
// not well-formed UTF-8 are kept as they are.
void FoldUtf8(const uchar8* s, size_t n, std::string& out)
{
    const FoldEntry* table = nullptr;
    const size_t base = out.size();
    // A character folds to at most three times its length (2 bytes to 6);
    // the slack lets a table entry be copied whole.
    out.resize(base + 3 * n + sizeof(FoldEntry));
    char* w = out.data() + base;
    size_t i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, s + i, 8);
            if (!(word & kHighBits)) {
                word = LowerAsciiWord(word);
                std::memcpy(w, &word, 8);
                w += 8;
                i += 8;
                continue;
            }
        }
        const uchar8 c = s[i];
        if (c < 0x80) {
            *w++ = char(kLower[c]);
            ++i;
            continue;
        }
        char32_t cp;
        const size_t len = DecodeUtf8(s + i, n - i, cp);
        if (len == 0) {
            *w++ = char(c);
            ++i;
            continue;
        }
        if (cp < 0x10000) {
            if (!table)
                table = Folds().entries.data();
            const FoldEntry& e = table[cp];
            std::memcpy(w, e.bytes, sizeof e.bytes);
            w += e.len;
        } else {
            std::string t;
            AppendUtf8(t, QChar::toCaseFolded(cp));
            std::memcpy(w, t.data(), t.size());
            w += t.size();
        }
        i += len;
    }
    out.resize(size_t(w - out.data()));
}

// Whether the folded form of the non-ASCII character at s starts with an
// ASCII byte. Bytes that are not well-formed UTF-8 stay as they are.
bool FoldStartsAscii(const uchar8* s, size_t rem)
{
    char32_t cp;
    const size_t len = DecodeUtf8(s, rem, cp);
    return len != 0 && cp < 0x10000 && FoldTables::Test(Folds().startsAscii, cp);
}

// Whether some character of s[0..n) folds to a form holding an ASCII byte
// (ASCII characters themselves aside). Such characters are rare, so each
// byte pair is first looked up among their first two bytes.
bool AnyFoldsToAscii(const uchar8* s, size_t n)
{
    const FoldTables& t = Folds();
    for (size_t i = 0; i + 1 < n; ++i) {
        const unsigned key = unsigned(s[i]) << 8 | s[i + 1];
        if (!FoldTables::Test(t.startOfHasAscii, key))
            continue;
        char32_t cp;
        const size_t len = DecodeUtf8(s + i, n - i, cp);
        if (len != 0 && cp < 0x10000 && FoldTables::Test(t.hasAscii, cp))
            return true;
    }
    return false;
}

std::string FoldText(const QString& s)
{
    const QByteArray u8 = s.toUtf8();
    std::string out;
    FoldUtf8(reinterpret_cast<const uchar8*>(u8.constData()), size_t(u8.size()), out);
    return out;
}

std::string ToUtf8(const QString& s)
{
    const QByteArray u8 = s.toUtf8();
    return std::string(u8.constData(), size_t(u8.size()));
}

// Scratch buffer for folding one cell; one per thread so evaluation stays
// re-entrant.
std::string& FoldBuffer()
{
    thread_local std::string buf;
    buf.clear();
    return buf;
}

// ---------------------------------------------------------------------------
// Patterns: a `like` pattern, or the text of an = comparison, compiled into
// chunks separated by "%" (any run). Chunks hold kAnyChar for "_".

struct Pattern {
    enum Shape { Exact, Prefix, Suffix, Contains, General };
    std::vector<std::string> chunks;  // at least one; chunks.size()-1 runs of "%"
    Shape shape = Exact;
    bool asciiOnly = true;         // every byte of every chunk is ASCII (no kAnyChar)
    bool literalNonAscii = false;  // some literal character is not ASCII
};

void FinishPattern(Pattern& p)
{
    // "%%" is one run: drop empty middle chunks.
    std::vector<std::string> c;
    for (size_t i = 0; i < p.chunks.size(); ++i) {
        if (p.chunks[i].empty() && i != 0 && i + 1 != p.chunks.size())
            continue;
        c.push_back(std::move(p.chunks[i]));
    }
    p.chunks = std::move(c);
    bool anyWild = false;
    p.asciiOnly = true;
    p.literalNonAscii = false;
    for (const std::string& ch : p.chunks) {
        for (char b : ch) {
            if (b == kAnyChar)
                anyWild = true;
            else if (uchar8(b) & 0x80)
                p.literalNonAscii = true;
            if (uchar8(b) & 0x80)
                p.asciiOnly = false;
        }
    }
    const size_t k = p.chunks.size();
    if (anyWild)
        p.shape = Pattern::General;
    else if (k == 1)
        p.shape = Pattern::Exact;
    else if (k == 2 && p.chunks[1].empty())
        p.shape = Pattern::Prefix;
    else if (k == 2 && p.chunks[0].empty())
        p.shape = Pattern::Suffix;
    else if (k == 3 && p.chunks[0].empty() && p.chunks[2].empty())
        p.shape = Pattern::Contains;
    else
        p.shape = Pattern::General;
}

// A `like` pattern: "%" any run, "_" one character, every other character
// literal. Folded when the comparison ignores case.
Pattern CompileLike(const QString& text, bool fold)
{
    Pattern p;
    p.chunks.emplace_back();
    QString literal;
    auto flush = [&] {
        if (!literal.isEmpty())
            p.chunks.back() += fold ? FoldText(literal) : ToUtf8(literal);
        literal.clear();
    };
    for (QChar ch : text) {
        if (ch == QLatin1Char('%')) {
            flush();
            p.chunks.emplace_back();
        } else if (ch == QLatin1Char('_')) {
            flush();
            p.chunks.back() += kAnyChar;
        } else {
            literal += ch;
        }
    }
    flush();
    FinishPattern(p);
    return p;
}

// The text of an = comparison: exact, or a prefix test.
Pattern CompileEquals(const QString& text, bool fold, bool prefix)
{
    Pattern p;
    p.chunks.push_back(fold ? FoldText(text) : ToUtf8(text));
    if (prefix)
        p.chunks.emplace_back();
    FinishPattern(p);
    return p;
}

// Matches chunk at s[at..); returns the end, or -1.
ptrdiff_t MatchAt(const uchar8* s, size_t n, size_t at, const std::string& chunk)
{
    size_t i = at;
    for (char b : chunk) {
        if (i >= n)
            return -1;
        if (b == kAnyChar)
            i += CharLen(s + i, n - i);
        else if (s[i] == uchar8(b))
            ++i;
        else
            return -1;
    }
    return ptrdiff_t(i);
}

bool HasAnyChar(const std::string& chunk)
{
    return chunk.find(kAnyChar) != std::string::npos;
}

// Leftmost match of chunk at or after from; returns its end, or -1.
ptrdiff_t FindFrom(const uchar8* s, size_t n, size_t from, const std::string& chunk)
{
    if (!HasAnyChar(chunk)) {
        const std::string_view hay(reinterpret_cast<const char*>(s), n);
        const size_t at = hay.find(chunk, from);
        return at == std::string_view::npos ? -1 : ptrdiff_t(at + chunk.size());
    }
    for (size_t st = from; st < n; st += CharLen(s + st, n - st)) {
        const ptrdiff_t e = MatchAt(s, n, st, chunk);
        if (e >= 0)
            return e;
    }
    return -1;
}

// Byte-exact match of the whole of s[0..n) against the pattern.
bool MatchBytes(const Pattern& p, const uchar8* s, size_t n)
{
    const auto& c = p.chunks;
    switch (p.shape) {
    case Pattern::Exact:
        return n == c[0].size() && std::memcmp(s, c[0].data(), n) == 0;
    case Pattern::Prefix:
        return n >= c[0].size() && std::memcmp(s, c[0].data(), c[0].size()) == 0;
    case Pattern::Suffix:
        return n >= c[1].size() && std::memcmp(s + n - c[1].size(), c[1].data(), c[1].size()) == 0;
    case Pattern::Contains:
        return std::string_view(reinterpret_cast<const char*>(s), n).find(c[1]) != std::string_view::npos;
    case Pattern::General:
        break;
    }
    ptrdiff_t pos = MatchAt(s, n, 0, c[0]);
    if (pos < 0)
        return false;
    if (c.size() == 1)
        return size_t(pos) == n;
    for (size_t k = 1; k + 1 < c.size(); ++k) {
        pos = FindFrom(s, n, size_t(pos), c[k]);
        if (pos < 0)
            return false;
    }
    const std::string& last = c.back();
    if (last.empty())
        return true;
    if (!HasAnyChar(last)) {
        return n - size_t(pos) >= last.size() && std::memcmp(s + n - last.size(), last.data(), last.size()) == 0;
    }
    for (size_t st = size_t(pos); st < n; st += CharLen(s + st, n - st))
        if (MatchAt(s, n, st, last) == ptrdiff_t(n))
            return true;
    return false;
}

// The first min(n, 8) bytes of s as a little-endian word, zeros above,
// without reading past s[n - 1].
inline uint64_t LoadUpTo8(const uchar8* s, size_t n)
{
    if (n >= 8) {
        uint64_t w;
        std::memcpy(&w, s, 8);
        return w;
    }
    if (n >= 4) {
        uint32_t lo, hi;
        std::memcpy(&lo, s, 4);
        std::memcpy(&hi, s + n - 4, 4);
        return lo | (uint64_t(hi) << (8 * (n - 4)));
    }
    if (n > 0)
        return s[0] | (uint64_t(s[n / 2]) << (8 * (n / 2))) | (uint64_t(s[n - 1]) << (8 * (n - 1)));
    return 0;
}

// Case-insensitive fast paths on ASCII cells. Each returns 1 (match), 0 (no
// match) or -1 (a non-ASCII byte decides: fold the cell and compare again).
// The pattern bytes are folded already. Cell bytes up to the deciding point
// are ASCII, and ASCII folds to itself in lower case, byte for byte.
constexpr int kFallback = -1;

int FoldedPrefix(const uchar8* s, size_t n, const std::string& p, bool whole)
{
    const size_t m = p.size();
    const size_t k = std::min(n, m);
    for (size_t i = 0; i < k; ++i) {
        const uchar8 c = s[i];
        if (c & 0x80) {
            // The folded cell has a non-ASCII byte here unless this
            // character folds to ASCII; the pattern has an ASCII one.
            return FoldStartsAscii(s + i, n - i) ? kFallback : 0;
        }
        if (kLower[c] != uchar8(p[i]))
            return 0;
    }
    if (n < m)
        return 0;  // the whole cell was ASCII and is shorter
    // A longer cell still matches a prefix; for a whole match its remaining
    // characters fold to at least one byte each, so it cannot be equal.
    return whole ? (n == m ? 1 : 0) : 1;
}

int FoldedSuffix(const uchar8* s, size_t n, const std::string& p)
{
    const size_t m = p.size();
    if (m > n)
        return AnyFoldsToAscii(s, n) ? kFallback : 0;
    for (size_t j = 0; j < m; ++j) {
        const uchar8 c = s[n - 1 - j];
        if (c & 0x80)
            return kFallback;
        if (kLower[c] != uchar8(p[m - 1 - j]))
            return 0;
    }
    return 1;
}

bool VerifyFolded(const uchar8* s, const std::string& p)
{
    for (size_t j = 1; j < p.size(); ++j) {
        const uchar8 c = s[j];
        if ((c & 0x80) || kLower[c] != uchar8(p[j]))
            return false;
    }
    return true;
}

// Searches an ASCII needle (folded, not empty) in s, ignoring ASCII case. A
// match among ASCII bytes is a match of the folded cell; without one, a
// non-ASCII byte anywhere means the folded cell must be searched.
int FoldedContains(const uchar8* s, size_t n, const std::string& p)
{
    const size_t m = p.size();
    if (m > n)
        return AnyFoldsToAscii(s, n) ? kFallback : 0;
    const size_t last = n - m;
    const uchar8 p0 = uchar8(p[0]);
    const uchar8 caseBit = (p0 >= 'a' && p0 <= 'z') ? 0x20 : 0;
    unsigned nonAscii = 0;
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(char(p0));
    const __m128i fold = _mm_set1_epi8(char(caseBit));
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        nonAscii |= unsigned(_mm_movemask_epi8(v));
        unsigned hits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(v, fold), first)));
        while (hits) {
            const size_t at = i + size_t(std::countr_zero(hits));
            hits &= hits - 1;
            if (at <= last && VerifyFolded(s + at, p))
                return 1;
        }
    }
    if (i < n && n >= 16) {
        // The tail: one more block ending at the cell's end, without the
        // positions already seen.
        const size_t from = n - 16;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + from));
        const unsigned seen = (1u << (i - from)) - 1;
        nonAscii |= unsigned(_mm_movemask_epi8(v)) & ~seen;
        unsigned hits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(v, fold), first))) & ~seen;
        while (hits) {
            const size_t at = from + size_t(std::countr_zero(hits));
            hits &= hits - 1;
            if (at <= last && VerifyFolded(s + at, p))
                return 1;
        }
        i = n;
    }
#endif
    for (; i < n; ++i) {
        const uchar8 c = s[i];
        nonAscii |= c & 0x80;
        if (i <= last && uchar8(c | caseBit) == p0 && VerifyFolded(s + i, p))
            return 1;
    }
    // Only characters that fold to ASCII can make a match the ASCII bytes
    // did not show.
    return nonAscii && AnyFoldsToAscii(s, n) ? kFallback : 0;
}

// Three-way comparison of s with folded p; false when a non-ASCII byte decides.
bool FoldedCompare(const uchar8* s, size_t n, const std::string& p, int& result)
{
    const size_t m = p.size();
    const size_t k = std::min(n, m);
    for (size_t i = 0; i < k; ++i) {
        const uchar8 c = s[i];
        const uchar8 b = uchar8(p[i]);
        if (c & 0x80) {
            if (b < 0x80 && !FoldStartsAscii(s + i, n - i)) {
                result = 1;  // a non-ASCII byte sorts after the ASCII one
                return true;
            }
            return false;
        }
        if (kLower[c] != b) {
            result = kLower[c] < b ? -1 : 1;
            return true;
        }
    }
    result = n < m ? -1 : n > m ? 1 : 0;
    return true;
}

int CompareBytes(const uchar8* s, size_t n, const std::string& p)
{
    const size_t m = p.size();
    const int r = std::memcmp(s, p.data(), std::min(n, m));
    if (r != 0)
        return r < 0 ? -1 : 1;
    return n < m ? -1 : n > m ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Cells in PostgreSQL's text format

bool ParseNumber(const char* s, size_t n, double& v)
{
    if (n > 0 && s[0] == '+') {
        ++s;
        --n;
    }
    if (n == 0)
        return false;
    const auto r = std::from_chars(s, s + n, v);
    return r.ec == std::errc() && r.ptr == s + n;
}

constexpr int64_t kMicrosPerDay = 86400LL * 1000000LL;
constexpr int64_t kMaxDays = 100000000;  // keeps day * kMicrosPerDay in range

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

struct Reader {
    const char* s;
    size_t n;
    size_t i = 0;

    bool AtEnd() const { return i >= n; }
    char Peek() const { return i < n ? s[i] : '\0'; }
    bool Eat(char c)
    {
        if (i < n && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    bool EatText(std::string_view t)
    {
        if (n - i >= t.size() && std::memcmp(s + i, t.data(), t.size()) == 0) {
            i += t.size();
            return true;
        }
        return false;
    }
    // Reads minDigits..maxDigits decimal digits.
    bool Digits(size_t minDigits, size_t maxDigits, int64_t& v)
    {
        v = 0;
        size_t k = 0;
        while (i < n && k < maxDigits && s[i] >= '0' && s[i] <= '9') {
            v = v * 10 + (s[i] - '0');
            ++i;
            ++k;
        }
        return k >= minDigits;
    }
};

constexpr int64_t kPlusInfinity = std::numeric_limits<int64_t>::max();
constexpr int64_t kMinusInfinity = std::numeric_limits<int64_t>::min();

// "HH:MM:SS[.ffffff]" into microseconds since midnight.
bool ReadTime(Reader& r, int64_t& micros)
{
    int64_t h, mi, se;
    if (!r.Digits(2, 2, h) || !r.Eat(':') || !r.Digits(2, 2, mi) || h > 24 || mi > 59)
        return false;
    se = 0;
    if (r.Eat(':') && (!r.Digits(2, 2, se) || se > 60))
        return false;
    int64_t frac = 0;
    if (r.Eat('.')) {
        int64_t scale = 100000;
        size_t k = 0;
        while (!r.AtEnd() && r.Peek() >= '0' && r.Peek() <= '9') {
            if (k < 6)
                frac += (r.Peek() - '0') * scale;
            scale /= 10;
            ++k;
            ++r.i;
        }
        if (k == 0)
            return false;
    }
    micros = ((h * 60 + mi) * 60 + se) * 1000000 + frac;
    return true;
}

// A zone offset after a time ("+03", "-05:30"): read and ignored; the wall
// time is what the operator sees.
void SkipZone(Reader& r)
{
    if (r.Peek() != '+' && r.Peek() != '-')
        return;
    const size_t save = r.i;
    ++r.i;
    int64_t v;
    if (!r.Digits(2, 2, v)) {
        r.i = save;
        return;
    }
    while (r.Eat(':') && r.Digits(2, 2, v)) {
    }
}

// "YYYY-MM-DD[ HH:MM:SS[.ffffff][zone]][ BC]", "infinity", "-infinity".
bool ParseTimestamp(const char* s, size_t n, bool allowTime, int64_t& micros)
{
    Reader r{s, n};
    if (r.EatText("infinity") && r.AtEnd()) {
        micros = kPlusInfinity;
        return true;
    }
    r.i = 0;
    if (r.EatText("-infinity") && r.AtEnd()) {
        micros = kMinusInfinity;
        return true;
    }
    r.i = 0;
    int64_t y, m, d;
    if (!r.Digits(4, 9, y) || !r.Eat('-') || !r.Digits(2, 2, m) || !r.Eat('-') || !r.Digits(2, 2, d))
        return false;
    if (m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    int64_t tod = 0;
    if (allowTime && r.Peek() == ' ' && r.i + 1 < n && s[r.i + 1] >= '0' && s[r.i + 1] <= '9') {
        ++r.i;
        if (!ReadTime(r, tod))
            return false;
        SkipZone(r);
    }
    if (r.EatText(" BC"))
        y = 1 - y;
    if (!r.AtEnd())
        return false;
    int64_t days = DaysFromCivil(y, unsigned(m), unsigned(d));
    days = std::clamp(days, -kMaxDays, kMaxDays);
    micros = days * kMicrosPerDay + tod;
    return true;
}

bool ParseTimeCell(const char* s, size_t n, int64_t& micros)
{
    Reader r{s, n};
    if (!ReadTime(r, micros))
        return false;
    SkipZone(r);
    return r.AtEnd();
}

// ---------------------------------------------------------------------------
// Column kinds

enum class Kind { Text, Number, Boolean, Date, DateTime, Time };

Kind KindOf(TFieldType t)
{
    switch (t) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftLargeint:
    case ftFMTBcd:
        return Kind::Number;
    case ftBoolean:
        return Kind::Boolean;
    case ftDate:
        return Kind::Date;
    case ftDateTime:
    case ftTimeStamp:
        return Kind::DateTime;
    case ftTime:
        return Kind::Time;
    default:
        return Kind::Text;  // strings, memos, GUIDs and raw bytes compare as text
    }
}

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

bool Holds(Op op, int cmp)
{
    switch (op) {
    case Op::Eq:
        return cmp == 0;
    case Op::Ne:
        return cmp != 0;
    case Op::Lt:
        return cmp < 0;
    case Op::Gt:
        return cmp > 0;
    case Op::Le:
        return cmp <= 0;
    case Op::Ge:
        return cmp >= 0;
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Expression tree

struct TFilterExpression::Node {
    virtual ~Node() = default;
    virtual bool Eval(const IFilterRecord& rec) const = 0;
};

namespace {

using Node = TFilterExpression::Node;
using NodePtr = std::unique_ptr<Node>;

// "and" and "or" chains are flat, so a long chain does not nest deeply.
struct AndNode final : Node {
    std::vector<NodePtr> items;
    bool Eval(const IFilterRecord& rec) const override
    {
        for (const NodePtr& n : items)
            if (!n->Eval(rec))
                return false;
        return true;
    }
};

struct OrNode final : Node {
    std::vector<NodePtr> items;
    bool Eval(const IFilterRecord& rec) const override
    {
        for (const NodePtr& n : items)
            if (n->Eval(rec))
                return true;
        return false;
    }
};

struct NotNode final : Node {
    NodePtr a;
    bool Eval(const IFilterRecord& rec) const override { return !a->Eval(rec); }
};

struct NullTestNode final : Node {
    int column;
    bool wantNull;
    bool Eval(const IFilterRecord& rec) const override { return rec.Cell(column).isNull == wantNull; }
};

inline const uchar8* Bytes(const TCellRef& c)
{
    static const uchar8 kNoBytes[1] = {0};
    return c.data ? reinterpret_cast<const uchar8*>(c.data) : kNoBytes;  // an empty cell may come without data
}
inline size_t Len(const TCellRef& c)
{
    return c.len > 0 && c.data ? size_t(c.len) : 0;
}

// `like`, and = / <> on text: the pattern against the cell's bytes.
struct MatchNode final : Node {
    int column;
    bool negate;  // <> : non-null cells that do not match
    bool fold;
    Pattern pattern;
    // A prefix of 1..8 bytes is tested on one 8-byte word of the cell.
    bool wordPrefix = false;
    uint64_t prefixWord = 0, prefixMask = 0;

    void Prepare()
    {
        const std::string& p = pattern.chunks[0];
        wordPrefix = std::endian::native == std::endian::little && pattern.shape == Pattern::Prefix && !p.empty() &&
                     p.size() <= 8 && (!fold || pattern.asciiOnly);
        if (wordPrefix) {
            std::memcpy(&prefixWord, p.data(), p.size());
            prefixMask = p.size() == 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * p.size())) - 1;
        }
    }

    bool Eval(const IFilterRecord& rec) const override
    {
        const TCellRef c = rec.Cell(column);
        if (c.isNull)
            return false;
        return Matches(Bytes(c), Len(c)) != negate;
    }

    bool Matches(const uchar8* s, size_t n) const
    {
        if (wordPrefix) {
            uint64_t w = LoadUpTo8(s, n) & prefixMask;
            if (!fold)
                return n >= pattern.chunks[0].size() && w == prefixWord;
            if (!(w & kHighBits)) {
                if (n < pattern.chunks[0].size())
                    return false;  // an ASCII cell shorter than the prefix
                return (LowerAsciiWord(w) & prefixMask) == prefixWord;
            }
        }
        if (!fold)
            return MatchBytes(pattern, s, n);
        if (pattern.asciiOnly) {
            int r = kFallback;
            switch (pattern.shape) {
            case Pattern::Exact:
                r = FoldedPrefix(s, n, pattern.chunks[0], true);
                break;
            case Pattern::Prefix:
                r = FoldedPrefix(s, n, pattern.chunks[0], false);
                break;
            case Pattern::Suffix:
                r = FoldedSuffix(s, n, pattern.chunks[1]);
                break;
            case Pattern::Contains:
                r = FoldedContains(s, n, pattern.chunks[1]);
                break;
            case Pattern::General:
                break;
            }
            if (r != kFallback)
                return r == 1;
        }
        std::string& buf = FoldBuffer();
        if (HasNonAscii(s, n)) {
            FoldUtf8(s, n, buf);
        } else {
            if (pattern.literalNonAscii)
                return false;  // an ASCII cell folds to ASCII only
            buf.resize(n);
            for (size_t i = 0; i < n; ++i)
                buf[i] = char(kLower[s[i]]);
        }
        return MatchBytes(pattern, reinterpret_cast<const uchar8*>(buf.data()), buf.size());
    }
};

// < > <= >= on text.
struct TextOrderNode final : Node {
    int column;
    Op op;
    bool fold;
    std::string value;  // folded when fold

    bool Eval(const IFilterRecord& rec) const override
    {
        const TCellRef c = rec.Cell(column);
        if (c.isNull)
            return false;
        const uchar8* s = Bytes(c);
        const size_t n = Len(c);
        int cmp;
        if (!fold) {
            cmp = CompareBytes(s, n, value);
        } else if (!FoldedCompare(s, n, value, cmp)) {
            std::string& buf = FoldBuffer();
            FoldUtf8(s, n, buf);
            cmp = CompareBytes(reinterpret_cast<const uchar8*>(buf.data()), buf.size(), value);
        }
        return Holds(op, cmp);
    }
};

struct NumberNode final : Node {
    int column;
    Op op;
    double value;

    bool Eval(const IFilterRecord& rec) const override
    {
        const TCellRef c = rec.Cell(column);
        double v;
        if (c.isNull || !ParseNumber(c.data, Len(c), v))
            return false;
        // NaN sorts above every number and equals itself, as on the server.
        int cmp;
        if (std::isnan(v) || std::isnan(value))
            cmp = std::isnan(v) == std::isnan(value) ? 0 : std::isnan(v) ? 1 : -1;
        else
            cmp = v < value ? -1 : v > value ? 1 : 0;
        return Holds(op, cmp);
    }
};

struct BooleanNode final : Node {
    int column;
    Op op;
    bool value;

    bool Eval(const IFilterRecord& rec) const override
    {
        const TCellRef c = rec.Cell(column);
        if (c.isNull || Len(c) != 1 || (c.data[0] != 't' && c.data[0] != 'f'))
            return false;
        const int v = c.data[0] == 't' ? 1 : 0;
        return Holds(op, v - int(value));
    }
};

// Dates, date-times and times as microseconds; the value stands for the
// span [lo, hi): one instant (hi = lo + 1) or a whole day.
struct TemporalNode final : Node {
    int column;
    Kind kind;
    Op op;
    int64_t lo, hi;

    bool Eval(const IFilterRecord& rec) const override
    {
        const TCellRef c = rec.Cell(column);
        if (c.isNull)
            return false;
        int64_t v;
        const bool ok = kind == Kind::Time ? ParseTimeCell(c.data, Len(c), v)
                                           : ParseTimestamp(c.data, Len(c), kind == Kind::DateTime, v);
        if (!ok)
            return false;
        switch (op) {
        case Op::Eq:
            return v >= lo && v < hi;
        case Op::Ne:
            return v < lo || v >= hi;
        case Op::Lt:
            return v < lo;
        case Op::Ge:
            return v >= lo;
        case Op::Gt:
            return v >= hi;
        case Op::Le:
            return v < hi;
        }
        return false;
    }
};

// ---------------------------------------------------------------------------
// Lexer

enum class Tok { End, Ident, String, Number, LParen, RParen, Eq, Ne, Lt, Gt, Le, Ge, And, Or, Not, Like, Null, True, False };

struct Token {
    Tok kind = Tok::End;
    QString text;  // identifier as written, string contents, number text
    qsizetype pos = 0;
};

class Parser {
public:
    Parser(const QString& text, const std::vector<TFilterColumn>& columns, TFilterOptions options)
        : text_(text), columns_(columns), options_(options)
    {
    }

    // The columns the text names, in the order first named.
    mutable std::vector<int> used_;

    NodePtr Run()
    {
        Lex();
        if (tokens_.size() == 1)
            return nullptr;  // blank text: every row passes
        NodePtr root = ParseOr();
        if (Cur().kind != Tok::End)
            Fail(Cur().pos, QStringLiteral("unexpected %1 after the end of the expression").arg(Describe(Cur())));
        return root;
    }

private:
    // 1-based position in characters (code points) of the UTF-16 index.
    int CharPos(qsizetype index) const
    {
        int n = 1;
        for (qsizetype i = 0; i < index && i < text_.size(); ++i)
            if (!text_.at(i).isLowSurrogate())
                ++n;
        return n;
    }

    [[noreturn]] void Fail(qsizetype index, const QString& what) const
    {
        const int pos = CharPos(index);
        throw EFilterError(QStringLiteral("Error in filter expression at position %1: %2").arg(pos).arg(what), pos);
    }

    static QString Describe(const Token& t)
    {
        switch (t.kind) {
        case Tok::End:
            return QStringLiteral("end of text");
        case Tok::String:
            return QStringLiteral("quoted text");
        default:
            return QLatin1Char('\'') + t.text + QLatin1Char('\'');
        }
    }

    static bool IsIdentStart(char32_t c) { return c == U'_' || QChar::isLetter(c); }
    static bool IsIdentPart(char32_t c) { return c == U'_' || QChar::isLetterOrNumber(c); }

    char32_t CodePointAt(qsizetype i, int& width) const
    {
        const QChar c = text_.at(i);
        if (c.isHighSurrogate() && i + 1 < text_.size() && text_.at(i + 1).isLowSurrogate()) {
            width = 2;
            return QChar::surrogateToUcs4(c, text_.at(i + 1));
        }
        width = 1;
        return c.unicode();
    }

    static bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

    void Lex()
    {
        const qsizetype n = text_.size();
        qsizetype i = 0;
        while (true) {
            while (i < n && text_.at(i).isSpace())
                ++i;
            Token t;
            t.pos = i;
            if (i >= n) {
                t.kind = Tok::End;
                tokens_.push_back(t);
                return;
            }
            const QChar c = text_.at(i);
            auto next = [&](qsizetype k) { return i + k < n ? text_.at(i + k) : QChar(); };
            if (c == QLatin1Char('\'')) {
                qsizetype j = i + 1;
                QString s;
                bool closed = false;
                while (j < n) {
                    if (text_.at(j) == QLatin1Char('\'')) {
                        if (j + 1 < n && text_.at(j + 1) == QLatin1Char('\'')) {
                            s += QLatin1Char('\'');
                            j += 2;
                            continue;
                        }
                        closed = true;
                        ++j;
                        break;
                    }
                    s += text_.at(j);
                    ++j;
                }
                if (!closed)
                    Fail(i, QStringLiteral("quoted text is not terminated"));
                t.kind = Tok::String;
                t.text = s;
                i = j;
            } else if (IsDigit(c) || (c == QLatin1Char('.') && IsDigit(next(1))) ||
                       ((c == QLatin1Char('-') || c == QLatin1Char('+')) &&
                        (IsDigit(next(1)) || (next(1) == QLatin1Char('.') && IsDigit(next(2)))))) {
                qsizetype j = i;
                if (!IsDigit(c) && c != QLatin1Char('.'))
                    ++j;
                while (j < n && IsDigit(text_.at(j)))
                    ++j;
                if (j < n && text_.at(j) == QLatin1Char('.')) {
                    ++j;
                    while (j < n && IsDigit(text_.at(j)))
                        ++j;
                }
                if (j < n && (text_.at(j) == QLatin1Char('e') || text_.at(j) == QLatin1Char('E'))) {
                    qsizetype k = j + 1;
                    if (k < n && (text_.at(k) == QLatin1Char('+') || text_.at(k) == QLatin1Char('-')))
                        ++k;
                    if (k < n && IsDigit(text_.at(k))) {
                        while (k < n && IsDigit(text_.at(k)))
                            ++k;
                        j = k;
                    }
                }
                t.kind = Tok::Number;
                t.text = text_.mid(i, j - i);
                i = j;
            } else if (c == QLatin1Char('(')) {
                t.kind = Tok::LParen;
                t.text = c;
                ++i;
            } else if (c == QLatin1Char(')')) {
                t.kind = Tok::RParen;
                t.text = c;
                ++i;
            } else if (c == QLatin1Char('=')) {
                t.kind = Tok::Eq;
                t.text = c;
                ++i;
            } else if (c == QLatin1Char('<')) {
                if (next(1) == QLatin1Char('>')) {
                    t.kind = Tok::Ne;
                    i += 2;
                } else if (next(1) == QLatin1Char('=')) {
                    t.kind = Tok::Le;
                    i += 2;
                } else {
                    t.kind = Tok::Lt;
                    ++i;
                }
                t.text = text_.mid(t.pos, i - t.pos);
            } else if (c == QLatin1Char('>')) {
                if (next(1) == QLatin1Char('=')) {
                    t.kind = Tok::Ge;
                    i += 2;
                } else {
                    t.kind = Tok::Gt;
                    ++i;
                }
                t.text = text_.mid(t.pos, i - t.pos);
            } else {
                int w;
                const char32_t cp = CodePointAt(i, w);
                if (!IsIdentStart(cp))
                    Fail(i, QStringLiteral("unexpected character '%1'").arg(text_.mid(i, w)));
                qsizetype j = i + w;
                while (j < n) {
                    const char32_t d = CodePointAt(j, w);
                    if (!IsIdentPart(d))
                        break;
                    j += w;
                }
                t.text = text_.mid(i, j - i);
                t.kind = Keyword(t.text);
                i = j;
            }
            tokens_.push_back(t);
        }
    }

    static Tok Keyword(const QString& w)
    {
        static const struct {
            const char* word;
            Tok kind;
        } kWords[] = {{"and", Tok::And},   {"or", Tok::Or},     {"not", Tok::Not},    {"like", Tok::Like},
                      {"null", Tok::Null}, {"true", Tok::True}, {"false", Tok::False}};
        for (const auto& k : kWords)
            if (w.compare(QLatin1String(k.word), Qt::CaseInsensitive) == 0)
                return k.kind;
        return Tok::Ident;
    }

    const Token& Cur() const { return tokens_[cur_]; }
    const Token& Take() { return tokens_[cur_ < tokens_.size() - 1 ? cur_++ : cur_]; }

    NodePtr ParseOr()
    {
        NodePtr first = ParseAnd();
        if (Cur().kind != Tok::Or)
            return first;
        auto n = std::make_unique<OrNode>();
        n->items.push_back(std::move(first));
        while (Cur().kind == Tok::Or) {
            Take();
            n->items.push_back(ParseAnd());
        }
        return n;
    }

    NodePtr ParseAnd()
    {
        NodePtr first = ParseNot();
        if (Cur().kind != Tok::And)
            return first;
        auto n = std::make_unique<AndNode>();
        n->items.push_back(std::move(first));
        while (Cur().kind == Tok::And) {
            Take();
            n->items.push_back(ParseNot());
        }
        return n;
    }

    NodePtr ParseNot()
    {
        if (Cur().kind == Tok::Not) {
            Take();
            if (++depth_ > kMaxDepth)
                Fail(Cur().pos, QStringLiteral("the expression is nested too deeply"));
            auto n = std::make_unique<NotNode>();
            n->a = ParseNot();
            --depth_;
            return n;
        }
        return ParsePrimary();
    }

    NodePtr ParsePrimary()
    {
        const Token& t = Cur();
        if (t.kind == Tok::LParen) {
            const qsizetype open = t.pos;
            Take();
            if (++depth_ > kMaxDepth)
                Fail(open, QStringLiteral("the expression is nested too deeply"));
            NodePtr inner = ParseOr();
            --depth_;
            if (Cur().kind != Tok::RParen)
                Fail(Cur().pos, QStringLiteral("expected ')' to close the '(' at position %1, found %2")
                                    .arg(CharPos(open))
                                    .arg(Describe(Cur())));
            Take();
            return inner;
        }
        if (t.kind != Tok::Ident)
            Fail(t.pos, QStringLiteral("expected a field name, found %1").arg(Describe(t)));
        return ParseComparison();
    }

    int FindColumn(const Token& t) const
    {
        for (size_t i = 0; i < columns_.size(); ++i)
            if (columns_[i].name.compare(t.text, Qt::CaseInsensitive) == 0) {
                if (std::find(used_.begin(), used_.end(), int(i)) == used_.end())
                    used_.push_back(int(i));
                return int(i);
            }
        throw EFilterError(QStringLiteral("Field '%1' not found").arg(t.text), CharPos(t.pos));
    }

    NodePtr ParseComparison()
    {
        const Token field = Take();
        const int column = FindColumn(field);
        const TFilterColumn& col = columns_[size_t(column)];
        const Kind kind = KindOf(col.type);
        const bool fold = (options_ & foCaseInsensitive) != 0;

        const Token opTok = Take();
        if (opTok.kind == Tok::Like) {
            const Token pat = Take();
            if (pat.kind != Tok::String)
                Fail(pat.pos, QStringLiteral("expected a quoted pattern after 'like', found %1").arg(Describe(pat)));
            auto n = std::make_unique<MatchNode>();
            n->column = column;
            n->negate = false;
            n->fold = fold;
            n->pattern = CompileLike(pat.text, fold);
            n->Prepare();
            return n;
        }
        Op op;
        switch (opTok.kind) {
        case Tok::Eq:
            op = Op::Eq;
            break;
        case Tok::Ne:
            op = Op::Ne;
            break;
        case Tok::Lt:
            op = Op::Lt;
            break;
        case Tok::Gt:
            op = Op::Gt;
            break;
        case Tok::Le:
            op = Op::Le;
            break;
        case Tok::Ge:
            op = Op::Ge;
            break;
        default:
            Fail(opTok.pos, QStringLiteral("expected a comparison operator or 'like' after '%1', found %2")
                                .arg(field.text, Describe(opTok)));
        }

        const Token lit = Take();
        switch (lit.kind) {
        case Tok::Null: {
            if (op != Op::Eq && op != Op::Ne)
                Fail(opTok.pos, QStringLiteral("Null can only be compared with = or <>"));
            auto n = std::make_unique<NullTestNode>();
            n->column = column;
            n->wantNull = op == Op::Eq;
            return n;
        }
        case Tok::String:
        case Tok::Number:
        case Tok::True:
        case Tok::False:
            break;
        default:
            Fail(lit.pos, QStringLiteral("expected a value after '%1', found %2").arg(opTok.text, Describe(lit)));
        }

        switch (kind) {
        case Kind::Text:
            return TextComparison(column, op, lit, fold);
        case Kind::Number:
            return NumberComparison(column, col, op, lit);
        case Kind::Boolean:
            return BooleanComparison(column, col, op, lit);
        case Kind::Date:
        case Kind::DateTime:
        case Kind::Time:
            return TemporalComparison(column, col, kind, op, lit);
        }
        Fail(lit.pos, QStringLiteral("unsupported comparison"));
    }

    NodePtr TextComparison(int column, Op op, const Token& lit, bool fold)
    {
        if (lit.kind == Tok::True || lit.kind == Tok::False)
            Fail(lit.pos, QStringLiteral("a text field cannot be compared with %1").arg(lit.text));
        QString value = lit.text;
        if (op == Op::Eq || op == Op::Ne) {
            const bool prefix = lit.kind == Tok::String && !(options_ & foNoPartialCompare) &&
                                value.endsWith(QLatin1Char('*'));
            if (prefix)
                value.chop(1);
            auto n = std::make_unique<MatchNode>();
            n->column = column;
            n->negate = op == Op::Ne;
            n->fold = fold;
            n->pattern = CompileEquals(value, fold, prefix);
            n->Prepare();
            return n;
        }
        auto n = std::make_unique<TextOrderNode>();
        n->column = column;
        n->op = op;
        n->fold = fold;
        n->value = fold ? FoldText(value) : ToUtf8(value);
        return n;
    }

    NodePtr NumberComparison(int column, const TFilterColumn& col, Op op, const Token& lit)
    {
        if (lit.kind == Tok::True || lit.kind == Tok::False)
            Fail(lit.pos, QStringLiteral("the number field '%1' cannot be compared with %2").arg(col.name, lit.text));
        const QByteArray s = lit.text.trimmed().toUtf8();
        double v;
        if (!ParseNumber(s.constData(), size_t(s.size()), v))
            Fail(lit.pos, QStringLiteral("'%1' is not a valid number for field '%2'").arg(lit.text, col.name));
        auto n = std::make_unique<NumberNode>();
        n->column = column;
        n->op = op;
        n->value = v;
        return n;
    }

    NodePtr BooleanComparison(int column, const TFilterColumn& col, Op op, const Token& lit)
    {
        bool v;
        if (lit.kind == Tok::True) {
            v = true;
        } else if (lit.kind == Tok::False) {
            v = false;
        } else if (lit.kind == Tok::String && lit.text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            v = true;
        } else if (lit.kind == Tok::String &&
                   lit.text.trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            v = false;
        } else {
            Fail(lit.pos, QStringLiteral("the Boolean field '%1' can only be compared with True or False").arg(col.name));
        }
        auto n = std::make_unique<BooleanNode>();
        n->column = column;
        n->op = op;
        n->value = v;
        return n;
    }

    // Fixes a two-digit year read as 19yy to the century within fifty years
    // of today.
    static QDate FixTwoDigitYear(const QDate& d, const QString& format)
    {
        if (!d.isValid() || format.contains(QLatin1String("yyyy")) || !format.contains(QLatin1String("yy")))
            return d;
        const int pivot = QDate::currentDate().year() - 50;
        int year = pivot - pivot % 100 + d.year() % 100;
        if (year < pivot)
            year += 100;
        return QDate(year, d.month(), d.day());
    }

    static QDate ReadDate(const QString& s, const QString& format)
    {
        if (format.isEmpty())
            return {};
        return FixTwoDigitYear(QDate::fromString(s, format), format);
    }

    static QTime ReadTimeText(const QString& s)
    {
        const QString formats[] = {FormatSettings().LongTimeFormat, QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm"),
                                   QStringLiteral("HH:mm:ss.zzz")};
        for (const QString& f : formats) {
            if (f.isEmpty())
                continue;
            const QTime t = QTime::fromString(s, f);
            if (t.isValid())
                return t;
        }
        return {};
    }

    // A date text, optionally followed by a blank and a time.
    static bool ReadDateTimeText(const QString& text, QDate& date, QTime& time, bool& hasTime)
    {
        const QString s = text.trimmed();
        const QString formats[] = {FormatSettings().ShortDateFormat, QStringLiteral("yyyy-MM-dd")};
        for (const QString& f : formats) {
            date = ReadDate(s, f);
            if (date.isValid()) {
                hasTime = false;
                return true;
            }
        }
        // The date format may hold blanks itself: try every blank as the split.
        for (qsizetype i = s.indexOf(QLatin1Char(' ')); i > 0; i = s.indexOf(QLatin1Char(' '), i + 1)) {
            const QString timePart = s.mid(i + 1).trimmed();
            for (const QString& f : formats) {
                date = ReadDate(s.left(i).trimmed(), f);
                if (!date.isValid())
                    continue;
                time = ReadTimeText(timePart);
                if (time.isValid()) {
                    hasTime = true;
                    return true;
                }
            }
        }
        return false;
    }

    static int64_t DayOf(const QDate& d)
    {
        const int y = d.year() < 0 ? d.year() + 1 : d.year();  // QDate has no year 0
        return DaysFromCivil(y, unsigned(d.month()), unsigned(d.day()));
    }

    NodePtr TemporalComparison(int column, const TFilterColumn& col, Kind kind, Op op, const Token& lit)
    {
        if (lit.kind != Tok::String)
            Fail(lit.pos, QStringLiteral("the field '%1' must be compared with a quoted %2 text")
                              .arg(col.name, kind == Kind::Time ? QStringLiteral("time") : QStringLiteral("date")));
        auto n = std::make_unique<TemporalNode>();
        n->column = column;
        n->kind = kind;
        n->op = op;
        if (kind == Kind::Time) {
            const QTime t = ReadTimeText(lit.text.trimmed());
            if (!t.isValid())
                Fail(lit.pos, QStringLiteral("'%1' is not a valid time (expected %2)")
                                  .arg(lit.text, FormatSettings().LongTimeFormat));
            n->lo = int64_t(t.msecsSinceStartOfDay()) * 1000;
            n->hi = n->lo + 1;
            return n;
        }
        QDate d;
        QTime t;
        bool hasTime = false;
        if (!ReadDateTimeText(lit.text, d, t, hasTime))
            Fail(lit.pos, QStringLiteral("'%1' is not a valid date (expected %2)")
                              .arg(lit.text, FormatSettings().ShortDateFormat));
        const int64_t dayStart = DayOf(d) * kMicrosPerDay;
        if (hasTime) {
            n->lo = dayStart + int64_t(t.msecsSinceStartOfDay()) * 1000;
            n->hi = n->lo + 1;
        } else {
            n->lo = dayStart;  // a date alone stands for the whole day
            n->hi = dayStart + kMicrosPerDay;
        }
        return n;
    }

    static constexpr int kMaxDepth = 200;

    const QString& text_;
    const std::vector<TFilterColumn>& columns_;
    TFilterOptions options_;
    std::vector<Token> tokens_;
    size_t cur_ = 0;
    int depth_ = 0;
};

}  // namespace

TFilterExpression::TFilterExpression(QString text, TFilterOptions options, std::unique_ptr<Node> root)
    : text_(std::move(text)), options_(options), root_(std::move(root))
{
}

TFilterExpression::~TFilterExpression() = default;

std::unique_ptr<TFilterExpression> TFilterExpression::Parse(const QString& text, const std::vector<TFilterColumn>& columns,
                                                            TFilterOptions options)
{
    Parser parser(text, columns, options);
    NodePtr root = parser.Run();
    std::unique_ptr<TFilterExpression> e(new TFilterExpression(text, options, std::move(root)));
    e->columns_ = parser.used_;
    return e;
}

bool TFilterExpression::Evaluate(const IFilterRecord& record) const
{
    return !root_ || root_->Eval(record);
}
