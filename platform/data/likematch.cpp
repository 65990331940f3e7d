#include "platform/data/likematch.h"

#include "platform/rtl/casefold.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace casefold;

namespace {

using uchar8 = unsigned char;

// In compiled patterns this byte stands for "_" (one character). It never
// occurs in valid UTF-8, so it cannot come from the filter text itself.
constexpr char kAnyChar = '\xFF';

std::string ToUtf8(const QString& s)
{
    const QByteArray u8 = s.toUtf8();
    return std::string(u8.constData(), size_t(u8.size()));
}

// Scratch buffer for folding one cell; one per thread so matching stays
// re-entrant.
std::string& FoldBuffer()
{
    thread_local std::string buf;
    buf.clear();
    return buf;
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
        if (kAsciiLower[c] != uchar8(p[i]))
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
        if (kAsciiLower[c] != uchar8(p[m - 1 - j]))
            return 0;
    }
    return 1;
}

bool VerifyFolded(const uchar8* s, const std::string& p)
{
    for (size_t j = 1; j < p.size(); ++j) {
        const uchar8 c = s[j];
        if ((c & 0x80) || kAsciiLower[c] != uchar8(p[j]))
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
        if (kAsciiLower[c] != b) {
            result = kAsciiLower[c] < b ? -1 : 1;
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

}  // namespace

// ---------------------------------------------------------------------------
// TLikePattern

TLikePattern TLikePattern::Like(const QString& text, bool fold)
{
    TLikePattern p;
    p.fold_ = fold;
    p.chunks_.emplace_back();
    QString literal;
    auto flush = [&] {
        if (!literal.isEmpty())
            p.chunks_.back() += fold ? FoldText(literal) : ToUtf8(literal);
        literal.clear();
    };
    for (QChar ch : text) {
        if (ch == QLatin1Char('%')) {
            flush();
            p.chunks_.emplace_back();
        } else if (ch == QLatin1Char('_')) {
            flush();
            p.chunks_.back() += kAnyChar;
        } else {
            literal += ch;
        }
    }
    flush();
    p.Finish();
    return p;
}

TLikePattern TLikePattern::Equals(const QString& text, bool fold, bool prefix)
{
    TLikePattern p;
    p.fold_ = fold;
    p.chunks_.push_back(fold ? FoldText(text) : ToUtf8(text));
    if (prefix)
        p.chunks_.emplace_back();
    p.Finish();
    return p;
}

void TLikePattern::Finish()
{
    // "%%" is one run: drop empty middle chunks.
    std::vector<std::string> c;
    for (size_t i = 0; i < chunks_.size(); ++i) {
        if (chunks_[i].empty() && i != 0 && i + 1 != chunks_.size())
            continue;
        c.push_back(std::move(chunks_[i]));
    }
    chunks_ = std::move(c);
    bool anyWild = false;
    asciiOnly_ = true;
    literalNonAscii_ = false;
    for (const std::string& ch : chunks_) {
        for (char b : ch) {
            if (b == kAnyChar)
                anyWild = true;
            else if (uchar8(b) & 0x80)
                literalNonAscii_ = true;
            if (uchar8(b) & 0x80)
                asciiOnly_ = false;
        }
    }
    const size_t k = chunks_.size();
    if (anyWild)
        shape_ = General;
    else if (k == 1)
        shape_ = Exact;
    else if (k == 2 && chunks_[1].empty())
        shape_ = Prefix;
    else if (k == 2 && chunks_[0].empty())
        shape_ = Suffix;
    else if (k == 3 && chunks_[0].empty() && chunks_[2].empty())
        shape_ = Contains;
    else
        shape_ = General;

    const std::string& p = chunks_[0];
    wordPrefix_ = std::endian::native == std::endian::little && shape_ == Prefix && !p.empty() && p.size() <= 8 &&
                  (!fold_ || asciiOnly_);
    if (wordPrefix_) {
        std::memcpy(&prefixWord_, p.data(), p.size());
        prefixMask_ = p.size() == 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * p.size())) - 1;
    }
}

// Byte-exact match of the whole of s[0..n) against the pattern.
bool TLikePattern::MatchBytes(const uchar8* s, size_t n) const
{
    const auto& c = chunks_;
    switch (shape_) {
    case Exact:
        return n == c[0].size() && std::memcmp(s, c[0].data(), n) == 0;
    case Prefix:
        return n >= c[0].size() && std::memcmp(s, c[0].data(), c[0].size()) == 0;
    case Suffix:
        return n >= c[1].size() && std::memcmp(s + n - c[1].size(), c[1].data(), c[1].size()) == 0;
    case Contains:
        return std::string_view(reinterpret_cast<const char*>(s), n).find(c[1]) != std::string_view::npos;
    case General:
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

bool TLikePattern::Matches(const uchar8* s, size_t n) const
{
    if (wordPrefix_) {
        uint64_t w = LoadUpTo8(s, n) & prefixMask_;
        if (!fold_)
            return n >= chunks_[0].size() && w == prefixWord_;
        if (!(w & kHighBits)) {
            if (n < chunks_[0].size())
                return false;  // an ASCII cell shorter than the prefix
            return (LowerAsciiWord(w) & prefixMask_) == prefixWord_;
        }
    }
    if (!fold_)
        return MatchBytes(s, n);
    if (asciiOnly_) {
        int r = kFallback;
        switch (shape_) {
        case Exact:
            r = FoldedPrefix(s, n, chunks_[0], true);
            break;
        case Prefix:
            r = FoldedPrefix(s, n, chunks_[0], false);
            break;
        case Suffix:
            r = FoldedSuffix(s, n, chunks_[1]);
            break;
        case Contains:
            r = FoldedContains(s, n, chunks_[1]);
            break;
        case General:
            break;
        }
        if (r != kFallback)
            return r == 1;
    }
    std::string& buf = FoldBuffer();
    if (HasNonAscii(s, n)) {
        FoldUtf8(s, n, buf);
    } else {
        if (literalNonAscii_)
            return false;  // an ASCII cell folds to ASCII only
        buf.resize(n);
        for (size_t i = 0; i < n; ++i)
            buf[i] = char(kAsciiLower[s[i]]);
    }
    return MatchBytes(reinterpret_cast<const uchar8*>(buf.data()), buf.size());
}

// ---------------------------------------------------------------------------
// TTextOrder

TTextOrder::TTextOrder(const QString& value, bool fold) : value_(fold ? FoldText(value) : ToUtf8(value)), fold_(fold) {}

int TTextOrder::Compare(const uchar8* s, size_t n) const
{
    int cmp;
    if (!fold_)
        return CompareBytes(s, n, value_);
    if (FoldedCompare(s, n, value_, cmp))
        return cmp;
    std::string& buf = FoldBuffer();
    FoldUtf8(s, n, buf);
    return CompareBytes(reinterpret_cast<const uchar8*>(buf.data()), buf.size(), value_);
}
