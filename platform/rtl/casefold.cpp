/*
 * Folds UTF-8 text for comparisons that ignore case, and answers what a search over unfolded text
 * needs to know about where a folded match can start. Folds() builds, on first use, the folding of
 * every basic-plane character, plus bit sets and sorted pair lists drawn from it. FoldUtf8,
 * FoldChar and the query functions read these tables, while ASCII bytes and characters above the
 * basic plane are folded without them. DecodeUtf8 decides what counts as a character throughout:
 * bytes it rejects are copied unchanged.
 */
#include "platform/rtl/casefold.h"

#include <QByteArray>
#include <QChar>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace casefold {

namespace {

using uchar8 = unsigned char;

// Full case folding of one code point as UTF-8.
std::string FoldCodePoint(char32_t cp)
{
    // Full folding is found through the upper case. When the simple folding's upper case spells
    // more than one character (a lone surrogate pair is one character), that spelling is folded
    // again, so ß, whose upper case is "SS", gives "ss"; otherwise the simple folding stands.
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
    // len is the number of bytes used; a full folding longer than the seven bytes of room is
    // replaced by the simple folding when the table is built.
    uchar8 len;
    char bytes[7];
};

struct FoldTables {
    // Each table covers all 65536 basic-plane code points; a bit set holds one bit per code point,
    // in 1024 words.
    std::vector<FoldEntry> entries = std::vector<FoldEntry>(0x10000);
    std::vector<uint64_t> hasAscii = std::vector<uint64_t>(0x10000 / 64);
    std::vector<uint64_t> startsAscii = std::vector<uint64_t>(0x10000 / 64);
    // The first two UTF-8 bytes of the hasAscii characters, as 16-bit keys.
    std::vector<uint64_t> startOfHasAscii = std::vector<uint64_t>(0x10000 / 64);
    // Sorted (first character of a folding, lead byte of a character that
    // folds so), and (character after the first of a folding, the character
    // that folds so).
    std::vector<std::pair<char32_t, uchar8>> startLeads;
    // Not deduplicated: a character whose folding holds cp several times after its first character
    // has one entry for each, and FoldingsHoldingInside skips the repeats.
    std::vector<std::pair<char32_t, char32_t>> inside;

    // Bit cp of the set is word cp / 64, bit cp % 64, so cp must be below 0x10000; each caller
    // checks this or guarantees it.
    static bool Test(const std::vector<uint64_t>& bits, char32_t cp) { return (bits[cp >> 6] >> (cp & 63)) & 1; }
};

const FoldTables& Folds()
{
    // A function-local static: C++ runs this initialiser once, on the first call, even when
    // several threads make that call at the same time.
    static const FoldTables tables = [] {
        FoldTables t;
        for (char32_t cp = 0; cp < 0x10000; ++cp) {
            FoldEntry& e = t.entries[cp];
            std::string f;
            if (cp >= 0xD800 && cp <= 0xDFFF) {
                AppendUtf8(f, cp);  // never decoded; kept for completeness
            } else if (cp < 0x80) {
                f = char(kAsciiLower[cp]);
            } else {
                f = FoldCodePoint(cp);
                // An entry holds at most seven bytes.
                if (f.size() > sizeof e.bytes) {
                    f.clear();
                    AppendUtf8(f, QChar::toCaseFolded(cp));
                }
            }
            e.len = uchar8(f.size());
            std::memcpy(e.bytes, f.data(), f.size());
            // Only non-ASCII characters get bits, since an ASCII character's folding trivially
            // holds an ASCII byte.
            if (cp >= 0x80) {
                bool any = false;
                for (char b : f)
                    any = any || uchar8(b) < 0x80;
                if (any) {
                    t.hasAscii[cp >> 6] |= uint64_t(1) << (cp & 63);
                    std::string u8;
                    AppendUtf8(u8, cp);
                    // The key is the character's first two UTF-8 bytes, which exist because it is
                    // at least U+0080; for example, U+212A is E2 84 AA, giving key 0xE284.
                    const unsigned key = unsigned(uchar8(u8[0])) << 8 | uchar8(u8[1]);
                    t.startOfHasAscii[key >> 6] |= uint64_t(1) << (key & 63);
                }
                if (!f.empty() && uchar8(f[0]) < 0x80)
                    t.startsAscii[cp >> 6] |= uint64_t(1) << (cp & 63);
            }
            // Surrogates take no part in the pair lists, because DecodeUtf8 never yields them.
            if (cp >= 0xD800 && cp <= 0xDFFF)
                continue;
            std::string u8;
            AppendUtf8(u8, cp);
            const auto* fb = reinterpret_cast<const uchar8*>(f.data());
            // The first character of the folding records where a match can begin at this
            // character's lead byte; the later ones record that they occur inside its folding. For
            // ß, "ss" gives ('s', 0xC3) in startLeads and ('s', U+00DF) in inside.
            for (size_t at = 0, k = 0; at < f.size(); ++k) {
                char32_t c;
                const size_t len = DecodeUtf8(fb + at, f.size() - at, c);
                // DecodeUtf8 gives 0 for an ASCII byte, so such a byte is taken as it stands and
                // the walk steps one byte.
                if (len == 0)
                    c = fb[at];  // ASCII
                if (k == 0)
                    t.startLeads.emplace_back(c, uchar8(u8[0]));
                else
                    t.inside.emplace_back(c, cp);
                at += len == 0 ? 1 : len;
            }
        }
        // Many characters share an entry, e.g. À and à both give (U+00E0, 0xC3), so after sorting,
        // unique leaves each pair once.
        std::sort(t.startLeads.begin(), t.startLeads.end());
        t.startLeads.erase(std::unique(t.startLeads.begin(), t.startLeads.end()), t.startLeads.end());
        // Sorted by character, then by the character whose folding holds it, so repeats of one
        // pair sit together.
        std::sort(t.inside.begin(), t.inside.end());
        return t;
    }();
    return tables;
}

}  // namespace

size_t FoldChar(const unsigned char* s, size_t rem, TFoldedChar& out)
{
    // s must hold at least one byte; ASCII is lowered through kAsciiLower without touching the
    // tables.
    const uchar8 c = s[0];
    if (c < 0x80) {
        out.scratch[0] = char(kAsciiLower[c]);
        out.bytes = out.scratch;
        out.len = 1;
        return 1;
    }
    char32_t cp;
    const size_t len = DecodeUtf8(s, rem, cp);
    // Malformed input leaves out untouched; the caller keeps the byte, as FoldUtf8 does.
    if (len == 0)
        return 0;
    if (cp < 0x10000) {
        const FoldEntry& e = Folds().entries[cp];
        // bytes points into the static table and stays valid; it is not NUL-terminated, so only
        // len bytes count.
        out.bytes = e.bytes;
        out.len = e.len;
    } else {
        // Above the basic plane only the simple folding applies: one code point, at most four
        // bytes, which fits scratch. out.bytes then points into out itself, so a copy of out still
        // points at the original's scratch.
        std::string t;
        AppendUtf8(t, QChar::toCaseFolded(cp));
        std::memcpy(out.scratch, t.data(), t.size());
        out.bytes = out.scratch;
        out.len = t.size();
    }
    return len;
}

std::vector<unsigned char> LeadsFoldingTo(char32_t cp)
{
    std::vector<unsigned char> leads;
    if (cp >= 0x10000) {  // beyond the basic plane only the plane's own letters fold to it
        std::string u8;
        AppendUtf8(u8, cp);
        leads.push_back(uchar8(u8[0]));
        return leads;
    }
    // cp is expected in folded form. For 'a' the result holds 'a' and 'A', but for 'A', which no
    // folding starts with, it is empty. Since startLeads is sorted and free of repeats, each lead
    // byte appears once.
    const auto& v = Folds().startLeads;
    for (auto it = std::lower_bound(v.begin(), v.end(), std::pair<char32_t, uchar8>(cp, 0)); it != v.end() && it->first == cp; ++it)
        leads.push_back(it->second);
    return leads;
}

std::vector<char32_t> FoldingsHoldingInside(char32_t cp)
{
    std::vector<char32_t> chars;
    const auto& v = Folds().inside;
    // Entries for one cp are grouped and ordered by the holding character, so comparing with the
    // last one pushed drops repeats.
    for (auto it = std::lower_bound(v.begin(), v.end(), std::pair<char32_t, char32_t>(cp, 0)); it != v.end() && it->first == cp; ++it)
        if (chars.empty() || chars.back() != it->second)
            chars.push_back(it->second);
    return chars;
}

bool HasNonAscii(const unsigned char* s, size_t n)
{
    size_t i = 0;
    // Eight bytes are read at a time; memcpy needs no alignment, and any set high bit in the word
    // marks a non-ASCII byte. The tail is checked byte by byte.
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, s + i, 8);
        if (w & kHighBits)
            return true;
    }
    for (; i < n; ++i)
        if (s[i] & 0x80)
            return true;
    return false;
}

size_t CharLen(const unsigned char* s, size_t rem)
{
    const uchar8 c = s[0];
    // ASCII and stray continuation bytes count as one byte. After a lead byte, counting stops at
    // the first byte that is not a continuation, at rem, or at the length the lead announces, so
    // E2 41 gives 1. The sequence itself is not validated.
    if (c < 0xC0)
        return 1;
    const size_t want = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    size_t k = 1;
    while (k < want && k < rem && (s[k] & 0xC0) == 0x80)
        ++k;
    return k;
}

size_t DecodeUtf8(const unsigned char* s, size_t rem, char32_t& cp)
{
    const uchar8 c = s[0];
    // Byte i is read only when it lies before rem, so a sequence cut off at the end is rejected
    // instead of read past.
    auto cont = [&](size_t i) { return i < rem && (s[i] & 0xC0) == 0x80; };
    // C0 and C1 could only start overlong forms, so two-byte sequences start at C2.
    if (c >= 0xC2 && c <= 0xDF) {
        if (!cont(1))
            return 0;
        cp = char32_t(c & 0x1F) << 6 | (s[1] & 0x3F);
        return 2;
    }
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2))
            return 0;
        // For example, E2 84 AA gives (2 << 12) | (4 << 6) | 0x2A = 0x212A.
        cp = char32_t(c & 0x0F) << 12 | char32_t(s[1] & 0x3F) << 6 | (s[2] & 0x3F);
        // Rejects overlong three-byte forms and UTF-16 surrogates.
        if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
            return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3))
            return 0;
        cp = char32_t(c & 0x07) << 18 | char32_t(s[1] & 0x3F) << 12 | char32_t(s[2] & 0x3F) << 6 | (s[3] & 0x3F);
        // Rejects overlong four-byte forms and values above U+10FFFF; leads F5..FF never match.
        if (cp < 0x10000 || cp > 0x10FFFF)
            return 0;
        return 4;
    }
    // Single ASCII bytes also end here and return 0, so every caller handles ASCII before
    // decoding.
    return 0;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    // Encodes without checking; Folds() relies on this to give surrogates their three-byte form.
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

void FoldUtf8(const unsigned char* s, size_t n, std::string& out)
{
    const FoldEntry* table = nullptr;
    // The folding is appended after whatever out already holds.
    const size_t base = out.size();
    // A character folds to at most three times its length (2 bytes to 6);
    // the slack lets a table entry be copied whole.
    out.resize(base + 3 * n + sizeof(FoldEntry));
    // w writes into the reserved room; the final resize cuts out to what was actually written.
    char* w = out.data() + base;
    size_t i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, s + i, 8);
            // Eight ASCII bytes are lowered as one word.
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
            *w++ = char(kAsciiLower[c]);
            ++i;
            continue;
        }
        char32_t cp;
        const size_t len = DecodeUtf8(s + i, n - i, cp);
        // A malformed byte is copied unchanged, and the next byte is tried as a new start.
        if (len == 0) {
            *w++ = char(c);
            ++i;
            continue;
        }
        if (cp < 0x10000) {
            // The tables are fetched only once a non-ASCII basic-plane character appears, so
            // ASCII-only text never builds them.
            if (!table)
                table = Folds().entries.data();
            const FoldEntry& e = table[cp];
            // All seven bytes are copied but w advances by len only; bytes past len are
            // overwritten later or cut by the final resize.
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

std::string FoldText(const QString& s)
{
    // Converted to UTF-8 first, so the result equals FoldUtf8 over that text's UTF-8 bytes.
    const QByteArray u8 = s.toUtf8();
    std::string out;
    FoldUtf8(reinterpret_cast<const uchar8*>(u8.constData()), size_t(u8.size()), out);
    return out;
}

bool FoldStartsAscii(const unsigned char* s, size_t rem)
{
    char32_t cp;
    const size_t len = DecodeUtf8(s, rem, cp);
    // Also false for ASCII, which DecodeUtf8 rejects, and for characters above the basic plane,
    // which have no bits.
    return len != 0 && cp < 0x10000 && FoldTables::Test(Folds().startsAscii, cp);
}

// Such characters are rare, so each byte pair is first looked up among their
// first two bytes.
bool AnyFoldsToAscii(const unsigned char* s, size_t n)
{
    const FoldTables& t = Folds();
    // Every offset is tried, continuation bytes included; at those DecodeUtf8 gives 0, so a key
    // hit there cannot return true. A character of two or more bytes cannot start at the last
    // byte, so the loop stops before it.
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

}  // namespace casefold
