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

// Case-insensitive fast paths. Each returns 1 (match), 0 (no match) or -1
// (the cell must be folded whole and compared again). The pattern bytes are
// folded already.
constexpr int kFallback = -1;

// The ASCII case test of a byte: (b | mask) == value for both cases of a
// letter, b == value otherwise.
void CaseTest(unsigned char folded, unsigned char& value, unsigned char& mask)
{
    value = folded;
    mask = folded >= 'a' && folded <= 'z' ? 0x20 : 0;
}

// The first character of UTF-8 text and its length.
char32_t FirstChar(const std::string& s, size_t& len)
{
    char32_t cp;
    len = DecodeUtf8(reinterpret_cast<const uchar8*>(s.data()), s.size(), cp);
    if (len == 0) {
        len = 1;
        return uchar8(s[0]);
    }
    return cp;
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

    needle_ = Needle();
    if (fold_ && (shape_ == Exact || shape_ == Prefix || shape_ == Contains))
        PrepareNeedle(shape_ == Contains ? chunks_[1] : chunks_[0]);

    const std::string& p = chunks_[0];
    wordPrefix_ = std::endian::native == std::endian::little && shape_ == Prefix && !p.empty() && p.size() <= 8 &&
                  (!fold_ || asciiOnly_);
    if (wordPrefix_) {
        std::memcpy(&prefixWord_, p.data(), p.size());
        prefixMask_ = p.size() == 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * p.size())) - 1;
    }
}

void TLikePattern::PrepareNeedle(const std::string& text)
{
    Needle& nd = needle_;
    nd.text = text;
    nd.active = true;
    if (text.empty())
        return;
    // Candidates for the first character: its own bytes in either ASCII case,
    // and the lead bytes of every character that folds to something starting
    // with it or holding it inside.
    size_t firstLen;
    const char32_t first = FirstChar(text, firstLen);
    CaseTest(uchar8(text[0]), nd.first, nd.firstMask);
    auto addLead = [](std::vector<uchar8>& v, uchar8 b, uchar8 value, uchar8 mask) {
        if (uchar8(b | mask) != value && std::find(v.begin(), v.end(), b) == v.end())
            v.push_back(b);
    };
    for (uchar8 b : LeadsFoldingTo(first))
        addLead(nd.leads, b, nd.first, nd.firstMask);
    nd.inside = FoldingsHoldingInside(first);
    for (char32_t c : nd.inside) {
        std::string u8;
        AppendUtf8(u8, c);
        addLead(nd.leads, uchar8(u8[0]), nd.first, nd.firstMask);
    }
    // An ASCII first character is one byte in the cell too (other forms of it
    // are among the leads): the byte after it starts the second character.
    if (nd.first < 0x80 && text.size() > 1) {
        size_t secondLen;
        const char32_t second = FirstChar(text.substr(1), secondLen);
        CaseTest(uchar8(text[1]), nd.second, nd.secondMask);
        nd.secondLeads.clear();
        for (uchar8 b : LeadsFoldingTo(second))
            addLead(nd.secondLeads, b, nd.second, nd.secondMask);
        nd.secondAny = nd.secondLeads.size() > 4;
    }
    nd.testDecides = nd.leads.empty() && nd.first < 0x80 &&
                     (text.size() == 1 || (text.size() == 2 && uchar8(text[1]) < 0x80 && !nd.secondAny &&
                                           nd.second != 0 && nd.secondLeads.empty()));
}

// Compares the folding of s from `at` (a character's start) with the needle:
// 1 when it starts with the needle (toEnd: and ends with it), else 0. A byte
// that is not well-formed UTF-8 is kept as it is by the folding, and a
// well-formed needle never matches across one.
int TLikePattern::FoldedFrom(const uchar8* s, size_t n, size_t at, bool toEnd) const
{
    const std::string& p = needle_.text;
    const size_t m = p.size();
    size_t i = at, j = 0;
    while (j < m) {
        if (i + 8 <= n && j + 8 <= m) {
            // Eight ASCII bytes of the cell fold to themselves in lower case.
            uint64_t w, q;
            std::memcpy(&w, s + i, 8);
            if (!(w & kHighBits)) {
                std::memcpy(&q, p.data() + j, 8);
                if (LowerAsciiWord(w) != q)
                    return 0;
                i += 8;
                j += 8;
                continue;
            }
        }
        if (i >= n)
            return 0;
        const uchar8 c = s[i];
        if (c < 0x80) {
            if (kAsciiLower[c] != uchar8(p[j]))
                return 0;
            ++i;
            ++j;
            continue;
        }
        TFoldedChar f;
        const size_t len = FoldChar(s + i, n - i, f);
        if (len == 0)
            return 0;
        const size_t k = std::min(f.len, m - j);
        if (std::memcmp(f.bytes, p.data() + j, k) != 0)
            return 0;
        if (k < f.len)  // the needle ends inside this character's folding
            return toEnd ? 0 : 1;
        i += len;
        j += k;
    }
    return !toEnd || i == n ? 1 : 0;
}

// Searches the needle in the folding of s.
int TLikePattern::FoldedContains(const uchar8* s, size_t n) const
{
    const Needle& nd = needle_;
    // At a candidate: a character holding the first one inside decides by
    // folding the whole cell; otherwise compare from there.
    auto tryAt = [&](size_t at) {
        if (s[at] >= 0x80 && !nd.inside.empty()) {
            char32_t cp;
            if (DecodeUtf8(s + at, n - at, cp) &&
                std::find(nd.inside.begin(), nd.inside.end(), cp) != nd.inside.end())
                return kFallback;
        }
        return FoldedFrom(s, n, at, false);
    };
    const bool useSecond = !nd.secondAny && nd.second != 0;
    size_t i = 0;
#if defined(__SSE2__)
    if (n >= 17 && nd.leads.size() <= 8) {
        // 16 start positions at a time: the first byte, the byte after it,
        // and the other lead bytes.
        const __m128i first = _mm_set1_epi8(char(nd.first)), firstMask = _mm_set1_epi8(char(nd.firstMask));
        const __m128i second = _mm_set1_epi8(char(nd.second)), secondMask = _mm_set1_epi8(char(nd.secondMask));
        const size_t nLeads = nd.leads.size(), nSecond = nd.secondLeads.size();
        __m128i leads[8], secondLeads[4];
        for (size_t k = 0; k < nLeads; ++k)
            leads[k] = _mm_set1_epi8(char(nd.leads[k]));
        for (size_t k = 0; k < nSecond; ++k)
            secondLeads[k] = _mm_set1_epi8(char(nd.secondLeads[k]));
        auto hits = [&](size_t at) {
            const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
            __m128i hit = _mm_cmpeq_epi8(_mm_or_si128(v0, firstMask), first);
            if (useSecond) {
                const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at + 1));
                __m128i next = _mm_cmpeq_epi8(_mm_or_si128(v1, secondMask), second);
                for (size_t k = 0; k < nSecond; ++k)
                    next = _mm_or_si128(next, _mm_cmpeq_epi8(v1, secondLeads[k]));
                hit = _mm_and_si128(hit, next);
            }
            for (size_t k = 0; k < nLeads; ++k)
                hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v0, leads[k]));
            return unsigned(_mm_movemask_epi8(hit));
        };
        auto visit = [&](size_t at0, unsigned bits) {
            while (bits) {
                const size_t at = at0 + size_t(std::countr_zero(bits));
                bits &= bits - 1;
                if (const int r = tryAt(at))
                    return r;
            }
            return 0;
        };
        size_t from = 0;
        for (; from + 17 <= n; from += 16)
            if (const unsigned bits = hits(from))
                if (const int r = nd.testDecides ? 1 : visit(from, bits))
                    return r;
        // The rest, in one block that ends at the cell's end, without the
        // positions already seen; the last position has no byte after it.
        const size_t at0 = n - 17;
        if (const unsigned bits = hits(at0) & ~((1u << (from - at0)) - 1))
            if (const int r = nd.testDecides ? 1 : visit(at0, bits))
                return r;
        i = n - 1;
    }
#endif
    auto secondOk = [&](size_t at) {
        if (!useSecond)
            return true;
        if (at + 1 >= n)
            return false;
        const uchar8 b = s[at + 1];
        return uchar8(b | nd.secondMask) == nd.second ||
               std::find(nd.secondLeads.begin(), nd.secondLeads.end(), b) != nd.secondLeads.end();
    };
    for (; i < n; ++i) {
        const uchar8 b = s[i];
        const bool viaFirst = uchar8(b | nd.firstMask) == nd.first && secondOk(i);
        if (viaFirst && nd.testDecides)
            return 1;
        if (!viaFirst && std::find(nd.leads.begin(), nd.leads.end(), b) == nd.leads.end())
            continue;
        if (const int r = tryAt(i))
            return r;
    }
    return 0;
}

bool TLikePattern::Narrows(const TLikePattern& wider) const
{
    // Folding works character by character, so a folded text that starts
    // with (or holds) the longer folded pattern starts with (or holds) any
    // part of it.
    if (fold_ != wider.fold_ || shape_ != wider.shape_)
        return false;
    switch (shape_) {
    case Prefix:
        return std::string_view(chunks_[0]).starts_with(wider.chunks_[0]);
    case Contains:
        return chunks_[1].find(wider.chunks_[1]) != std::string::npos;
    default:
        return false;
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

void TLikePattern::FoldedStart(const uchar8* s, size_t n, uint64_t out[2])
{
    uchar8 buf[kLeadBytes + 32] = {};
    // Mostly the start is ASCII: lowered a word at a time.
    std::memcpy(buf, s, std::min(n, kLeadBytes));
    uint64_t w[2];
    std::memcpy(w, buf, kLeadBytes);
    if (!((w[0] | w[1]) & kHighBits)) {
        out[0] = LowerAsciiWord(w[0]);
        out[1] = LowerAsciiWord(w[1]);
        return;
    }
    std::memset(buf, 0, sizeof buf);
    size_t m = 0;
    for (size_t i = 0; i < n && m < kLeadBytes;) {
        if (s[i] < 0x80) {
            buf[m++] = kAsciiLower[s[i++]];
            continue;
        }
        TFoldedChar f;
        const size_t len = FoldChar(s + i, n - i, f);
        if (len == 0) {
            buf[m++] = s[i++];  // kept as it is, as FoldUtf8 keeps it
            continue;
        }
        const size_t take = std::min(f.len, sizeof buf - m);
        std::memcpy(buf + m, f.bytes, take);
        m += take;
        i += len;
    }
    std::memcpy(out, buf, kLeadBytes);
}

bool TLikePattern::FoldedLead(uint64_t word[2], uint64_t mask[2], bool& decides) const
{
    if (!fold_ || chunks_.empty() || chunks_[0].empty() || std::endian::native != std::endian::little)
        return false;
    const std::string& lead = chunks_[0];
    size_t n = 0;
    while (n < lead.size() && n < kLeadBytes && lead[n] != kAnyChar)
        ++n;
    if (n == 0)
        return false;
    uchar8 buf[kLeadBytes] = {}, bits[kLeadBytes] = {};
    std::memcpy(buf, lead.data(), n);
    std::memset(bits, 0xff, n);
    std::memcpy(word, buf, kLeadBytes);
    std::memcpy(mask, bits, kLeadBytes);
    decides = shape_ == Prefix && n == lead.size();
    return true;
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
    int r = kFallback;
    switch (shape_) {
    case Exact:
        r = FoldedFrom(s, n, 0, true);
        break;
    case Prefix:
        r = FoldedFrom(s, n, 0, false);
        break;
    case Suffix:
        if (asciiOnly_)
            r = FoldedSuffix(s, n, chunks_[1]);
        break;
    case Contains:
        r = FoldedContains(s, n);
        break;
    case General:
        break;
    }
    if (r != kFallback)
        return r == 1;
    return MatchFoldedWhole(s, n);
}

bool TLikePattern::MatchFoldedWhole(const uchar8* s, size_t n) const
{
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
