/*
 * Holds a libpq result as column chunks, one chunk per appended PGresult. Bool, integer, float,
 * date, time and timestamp columns are stored as int64 values only while each value encodes back
 * to exactly the server's text. At the first value that does not, MakeText turns the whole column
 * into text in every earlier chunk. Cell reads either form back as text. FoldedStarts computes
 * per-row words for a text column on a background thread. StopStarts must end that thread before
 * Append adds rows and before destruction.
 */
#include "platform/data/columnstore.h"

#include "platform/data/likematch.h"
#include "platform/data/pgtext.h"
#include "platform/data/pgtypes.h"

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Days a time stamp may lie from day 0 and still fit in microseconds.
constexpr int64_t kTimestampDays = INT64_MAX / kMicrosPerDay - 1;
// Day 0 of TPgInstant (1899-12-30) counted from 1970-01-01.
constexpr int64_t kDay0From1970 = -25569;

bool IsNull(const uint64_t* nulls, uint32_t i)
{
    // One bit per row, 64 rows per word; a null array means no row is null.
    return nulls && (nulls[i >> 6] >> (i & 63) & 1u);
}

char* Put2(char* p, int64_t v)
{
    // Writes exactly two digits, so v must lie in 0..99.
    p[0] = char('0' + v / 10);
    p[1] = char('0' + v % 10);
    return p + 2;
}

// The civil date of a day counted from 1970-01-01 (proleptic Gregorian,
// astronomical years).
void CivilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d)
{
    // The era step floors the division for negative days. Tracing day 0 through the formulas gives
    // y 1970, m 1, d 1.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2);
}

// "YYYY-MM-DD" as the server writes a day (years before 1 get " BC" later).
char* PutDate(char* p, int64_t day, bool& bc)
{
    int64_t y, m, d;
    // The offset turns day 25569 into 1970-01-01. Year 0 becomes 1 (BC) and year -1 becomes 2, and
    // years are zero-padded to four digits, so year 5 prints as "0005".
    CivilFromDays(day + kDay0From1970, y, m, d);
    bc = y <= 0;
    if (bc)
        y = 1 - y;
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, y);
    for (ptrdiff_t pad = 4 - (r.ptr - digits); pad > 0; --pad)
        *p++ = '0';
    p = std::copy(digits, r.ptr, p);
    *p++ = '-';
    p = Put2(p, m);
    *p++ = '-';
    return Put2(p, d);
}

// "HH:MM:SS[.ffffff]" without the fraction's trailing zeros.
char* PutTime(char* p, int64_t micros)
{
    const int64_t secs = micros / 1000000, frac = micros % 1000000;
    p = Put2(p, secs / 3600);
    *p++ = ':';
    p = Put2(p, secs / 60 % 60);
    *p++ = ':';
    p = Put2(p, secs % 60);
    if (frac) {
        *p++ = '.';
        int64_t f = frac;
        int digits = 6;
        // Trailing zeros are dropped: frac 120000 leaves f 12 and digits 2, giving ".12". frac is
        // nonzero here, so the loop ends.
        while (f % 10 == 0) {
            f /= 10;
            --digits;
        }
        for (int i = digits - 1; i >= 0; --i) {
            p[i] = char('0' + f % 10);
            f /= 10;
        }
        p += digits;
    }
    return p;
}

// A float as the server writes it with its default settings: the shortest
// text that reads back as the same value, in exponent form when the decimal
// exponent is below -4 or at least `fixedDigits`.
template <class F>
int PutFloat(F v, int fixedDigits, char* out)
{
    char* p = out;
    if (std::isnan(v))
        return int(std::copy_n("NaN", 3, p) - out);
    if (std::isinf(v)) {
        const char* t = v < 0 ? "-Infinity" : "Infinity";
        const size_t n = std::strlen(t);
        std::memcpy(p, t, n);
        return int(n);
    }
    if (v == 0) {
        if (std::signbit(v))
            *p++ = '-';
        *p++ = '0';
        return int(p - out);
    }
    char sci[40];
    // to_chars in scientific form without a precision gives the shortest digits that read back as
    // the same value.
    const auto r = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific);
    // sci: [-]d[.ddd]e(+|-)xx
    const char* s = sci;
    if (*s == '-')
        *p++ = *s++;
    char digits[24];
    int nd = 0;
    while (*s != 'e') {
        if (*s != '.')
            digits[nd++] = *s;
        ++s;
    }
    int exp = 0;
    std::from_chars(s + 1 + (s[1] == '+'), r.ptr, exp);
    // Worked values with fixedDigits 15: 1e20 has exp 20 and gives "1e+20"; 0.001 has exp -3 and
    // gives "0.001"; 1234.5 has digits "12345" and exp 3, and the loop puts '.' at i 4, giving
    // "1234.5"; 100 has nd 1 and exp 2 and is padded with zeros to "100".
    if (exp < -4 || exp >= fixedDigits) {
        *p++ = digits[0];
        if (nd > 1) {
            *p++ = '.';
            p = std::copy(digits + 1, digits + nd, p);
        }
        *p++ = 'e';
        *p++ = exp < 0 ? '-' : '+';
        const int a = exp < 0 ? -exp : exp;
        // The exponent has at least two digits, as in "1e+05".
        if (a < 10)
            *p++ = '0';
        p = std::to_chars(p, p + 4, a).ptr;
    } else if (exp < 0) {
        *p++ = '0';
        *p++ = '.';
        for (int i = -1; i > exp; --i)
            *p++ = '0';
        p = std::copy(digits, digits + nd, p);
    } else {
        for (int i = 0; i <= std::max(exp, nd - 1); ++i) {
            if (i == exp + 1)
                *p++ = '.';
            *p++ = i < nd ? digits[i] : '0';
        }
    }
    return int(p - out);
}

struct TScratch {
    // Per-thread ring of 256 buffers: a pointer returned by Cell for a typed column stays valid
    // only until 256 more typed cells are read on the same thread.
    char cells[256][48];
    unsigned next = 0;
};

}  // namespace

TColumnRows::TColumnRows(std::vector<unsigned> typeOids) : oids_(std::move(typeOids))
{
    kinds_.reserve(oids_.size());
    for (unsigned oid : oids_)
        kinds_.push_back(KindOf(oid));
}

TColumnRows::Kind TColumnRows::KindOf(unsigned oid)
{
    switch (oid) {
    case pgoid::kBool: return Kind::Bool;
    case pgoid::kInt2:
    case pgoid::kInt4:
    case pgoid::kInt8:
    case pgoid::kOid: return Kind::Int;
    case pgoid::kFloat8: return Kind::Float8;
    case pgoid::kFloat4: return Kind::Float4;
    case pgoid::kDate: return Kind::Date;
    case pgoid::kTimestamp: return Kind::Timestamp;
    case pgoid::kTime: return Kind::Time;
    // An oid with no case here falls back to text.
    default: return Kind::Text;  // numeric, zoned times and the rest keep their text
    }
}

bool TColumnRows::Decode(Kind k, const char* s, size_t n, int64_t& v)
{
    switch (k) {
    case Kind::Bool:
        if (n != 1 || (s[0] != 't' && s[0] != 'f'))
            return false;
        // Only a single "t" or "f" is accepted.
        v = s[0] == 't';
        return true;
    case Kind::Int: {
        const auto r = std::from_chars(s, s + n, v);
        // The whole text must parse, with no trailing characters and no overflow.
        return r.ec == std::errc() && r.ptr == s + n;
    }
    case Kind::Float8:
    case Kind::Float4: {
        double d;
        if (!pgtext::ParseNumber(s, n, d))
            return false;
        if (k == Kind::Float4) {
            const float f = float(d);
            std::memcpy(&v, &f, sizeof f);
            // A Float4 value keeps the float's bits in the low 32 bits and clears the upper bits.
            v &= 0xffffffff;
        } else {
            std::memcpy(&v, &d, sizeof d);
        }
        return true;
    }
    case Kind::Date:
    case Kind::Timestamp:
    case Kind::Time: {
        pgtext::TPgInstant t;
        if (!pgtext::ReadInstant(s, n, t) || t.Infinite())
            return false;
        if (k == Kind::Date) {
            v = t.day;
            // A date that carries a time part, or a time that carries a day part, is refused, so
            // the column falls back to text.
            return t.micros == 0;
        }
        if (k == Kind::Time) {
            v = t.micros;
            return t.day == 0;
        }
        // The bound keeps day * kMicrosPerDay from overflowing int64.
        if (t.day > kTimestampDays || t.day < -kTimestampDays)
            return false;
        v = t.day * kMicrosPerDay + t.micros;
        return true;
    }
    case Kind::Text: break;
    }
    return false;
}

int TColumnRows::Encode(Kind k, int64_t v, char* out)
{
    char* p = out;
    switch (k) {
    case Kind::Bool: *p++ = v ? 't' : 'f'; break;
    case Kind::Int: p = std::to_chars(p, p + kMaxText, v).ptr; break;
    case Kind::Float8: {
        double d;
        std::memcpy(&d, &v, sizeof d);
        return PutFloat(d, 15, out);
    }
    case Kind::Float4: {
        float f;
        const uint32_t bits = uint32_t(v);
        std::memcpy(&f, &bits, sizeof f);
        return PutFloat(f, 6, out);
    }
    case Kind::Date: {
        bool bc;
        p = PutDate(p, v, bc);
        if (bc)
            p = std::copy_n(" BC", 3, p);
        break;
    }
    case Kind::Timestamp: {
        // Division truncates toward zero, so a negative remainder borrows a day. For example, -1
        // µs becomes day -1 at the last microsecond of that day.
        int64_t day = v / kMicrosPerDay, micros = v % kMicrosPerDay;
        if (micros < 0) {
            micros += kMicrosPerDay;
            --day;
        }
        bool bc;
        p = PutDate(p, day, bc);
        *p++ = ' ';
        p = PutTime(p, micros);
        if (bc)
            p = std::copy_n(" BC", 3, p);
        break;
    }
    case Kind::Time: p = PutTime(p, v); break;
    case Kind::Text: break;
    }
    return int(p - out);
}

void TColumnRows::FillText(Column& c, const PGresult* r, int col, uint32_t rows)
{
    // First the offsets (and nulls), then the bytes into a buffer of
    // exactly their size, left uninitialised until then.
    c.offsets.resize(size_t(rows) + 1);
    uint64_t at = 0;
    for (uint32_t i = 0; i < rows; ++i) {
        c.offsets[i] = uint32_t(at);
        const int n = PQgetlength(r, int(i), col);
        // A null has length 0, so the length is tested first and the null call is made only for
        // empty values. The null array is allocated on the first null only.
        if (n == 0 && PQgetisnull(r, int(i), col)) {
            if (c.nulls.empty())
                c.nulls.assign((size_t(rows) + 63) / 64, 0);
            c.nulls[i >> 6] |= uint64_t(1) << (i & 63);
        }
        at += uint64_t(n);
        // Offsets are uint32, so one column of one chunk cannot pass 4 GiB.
        if (at > UINT32_MAX)
            throw EDatabaseError(QStringLiteral("A column holds more than 4 GiB of text in one part of the result"));
    }
    c.offsets[rows] = uint32_t(at);
    c.textBytes = size_t(at);
    // At least one byte is allocated, so text is never null, even when every value is empty.
    c.text.reset(new char[c.textBytes ? c.textBytes : 1]);
    char* out = c.text.get();
    for (uint32_t i = 0; i < rows; ++i) {
        const uint32_t n = c.offsets[i + 1] - c.offsets[i];
        if (n)
            std::memcpy(out + c.offsets[i], PQgetvalue(r, int(i), col), n);
    }
}

bool TColumnRows::FillTyped(Column& c, Kind k, const PGresult* r, int col, uint32_t rows) const
{
    c.fixed.resize(rows);
    char back[kMaxText + 8];
    for (uint32_t i = 0; i < rows; ++i) {
        const char* s = PQgetvalue(r, int(i), col);
        const int n = PQgetlength(r, int(i), col);
        if (n == 0 && PQgetisnull(r, int(i), col)) {
            if (c.nulls.empty())
                c.nulls.assign((size_t(rows) + 63) / 64, 0);
            c.nulls[i >> 6] |= uint64_t(1) << (i & 63);
            c.fixed[i] = 0;
            continue;
        }
        int64_t v = 0;
        // Round trip: a value is stored typed only if it encodes back to the same bytes. For
        // example, "007" decodes as 7 but encodes as "7", so the column becomes text and Cell
        // returns the server's text unchanged.
        if (n > kMaxText || !Decode(k, s, size_t(n), v) || Encode(k, v, back) != n || std::memcmp(back, s, size_t(n)) != 0)
            return false;
        c.fixed[i] = v;
    }
    return true;
}

void TColumnRows::MakeText(int col)
{
    const Kind k = kinds_[size_t(col)];
    // The kind is switched first so later chunks fill as text. The loop covers only the chunks
    // already stored; Append fills the new chunk's column afterwards.
    kinds_[size_t(col)] = Kind::Text;
    char buf[kMaxText + 8];
    for (Chunk& ch : chunks_) {
        Column& c = ch.columns[size_t(col)];
        Column t;
        t.nulls = std::move(c.nulls);
        size_t total = 0;
        // The first pass sizes the buffer and the second copies the text; null rows add no bytes
        // and keep their null bit.
        for (uint32_t i = 0; i < ch.rows; ++i)
            if (!IsNull(t.nulls.empty() ? nullptr : t.nulls.data(), i))
                total += size_t(Encode(k, c.fixed[i], buf));
        t.text.reset(new char[total ? total : 1]);
        t.textBytes = total;
        t.offsets.resize(size_t(ch.rows) + 1);
        uint32_t at = 0;
        for (uint32_t i = 0; i < ch.rows; ++i) {
            t.offsets[i] = at;
            if (IsNull(t.nulls.empty() ? nullptr : t.nulls.data(), i))
                continue;
            const int n = Encode(k, c.fixed[i], buf);
            std::memcpy(t.text.get() + at, buf, size_t(n));
            at += uint32_t(n);
        }
        t.offsets[ch.rows] = at;
        c = std::move(t);
    }
}

void TColumnRows::Append(const PGresult* r)
{
    const int n = PQntuples(r);
    if (n <= 0)
        return;
    StopStarts();  // worked out from the rows before this chunk
    // Row numbers are passed as int, so the total must fit INT32_MAX.
    if (uint64_t(rows_) + uint64_t(n) > uint64_t(INT32_MAX))
        throw EDatabaseError(QStringLiteral("The result has more rows than a dataset can hold"));
    Chunk ch;
    ch.firstRow = rows_;
    ch.rows = uint32_t(n);
    ch.columns.resize(kinds_.size());
    for (size_t col = 0; col < kinds_.size(); ++col) {
        Column& c = ch.columns[col];
        if (kinds_[col] != Kind::Text) {
            if (FillTyped(c, kinds_[col], r, int(col), ch.rows))
                continue;
            c = Column{};
            MakeText(int(col));
        }
        FillText(c, r, int(col), ch.rows);
    }
    // chunkRows_ stays nonzero while every chunk before the last has the first chunk's size. With
    // 1000, 1000 and 300 rows it stays 1000; after one more append following the 300, it becomes
    // 0.
    if (chunks_.empty())
        chunkRows_ = ch.rows;
    else if (chunks_.back().rows != chunkRows_)
        chunkRows_ = 0;  // an earlier chunk was not full: sizes differ
    rows_ += ch.rows;
    chunks_.push_back(std::move(ch));
}

const TColumnRows::Chunk& TColumnRows::ChunkOf(uint32_t row, uint32_t& index) const
{
    size_t k;
    if (chunkRows_) {
        // Dividing by the common size finds the chunk directly. The clamp covers a last chunk
        // larger than the others: with chunks of 1000 and 1500 rows, row 2400 gives 2, which is
        // clamped to chunk 1 at index 1400.
        k = std::min(size_t(row / chunkRows_), chunks_.size() - 1);
    } else {
        // upper_bound finds the first chunk that starts after the row; the chunk before it holds
        // the row. row must be below rows_.
        k = size_t(std::upper_bound(chunks_.begin(), chunks_.end(), row,
                                    [](uint32_t r, const Chunk& c) { return r < c.firstRow; }) -
                   chunks_.begin()) -
            1;
    }
    const Chunk& ch = chunks_[k];
    index = row - ch.firstRow;
    return ch;
}

TCellRef TColumnRows::Cell(int row, int col) const
{
    uint32_t i;
    const Chunk& ch = ChunkOf(uint32_t(row), i);
    const Column& c = ch.columns[size_t(col)];
    if (!c.nulls.empty() && IsNull(c.nulls.data(), i))
        return {};
    const Kind k = kinds_[size_t(col)];
    if (k == Kind::Text) {
        const uint32_t from = c.offsets[i], to = c.offsets[i + 1];
        // An empty value returns a literal "" instead of a pointer into the buffer. Text cells are
        // not NUL-terminated, so callers must use the length.
        return {to > from ? c.text.get() + from : "", int(to - from), false};
    }
    thread_local TScratch scratch;
    char* out = scratch.cells[scratch.next++ & 255];
    const int n = Encode(k, c.fixed[i], out);
    out[n] = '\0';
    return {out, n, false};
}

bool TColumnRows::TextColumn(int col) const
{
    return kinds_[size_t(col)] == Kind::Text;
}

size_t TColumnRows::Bytes() const
{
    size_t b = 0;
    for (const Chunk& ch : chunks_)
        for (const Column& c : ch.columns)
            b += c.nulls.size() * 8 + c.textBytes + c.offsets.size() * 4 + c.fixed.size() * 8;
    return b;
}

bool TColumnRows::TextRuns(int col, std::vector<TTextRun>& runs) const
{
    runs.clear();
    if (!TextColumn(col))
        return false;
    runs.reserve(chunks_.size());
    for (const Chunk& ch : chunks_) {
        const Column& c = ch.columns[size_t(col)];
        // Each run points into a chunk's own buffers and is numbered by the chunk's first row,
        // with a null pointer when the chunk has no nulls.
        runs.push_back({ch.firstRow, ch.rows, c.text.get(), c.offsets.data(), c.nulls.empty() ? nullptr : c.nulls.data()});
    }
    return true;
}

TColumnRows::~TColumnRows()
{
    StopStarts();
}

void TColumnRows::StopStarts() const
{
    // Every worker is told to stop before any is joined, so they wind down together. Workers check
    // cancel only between chunks, so a join may wait for one chunk to finish.
    for (auto& st : starts_)
        if (st)
            st->cancel = true;
    for (auto& st : starts_)
        if (st && st->worker.joinable())
            st->worker.join();
    starts_.clear();
}

const uint64_t* TColumnRows::FoldedStarts(int col, bool start) const
{
    // With start false, this only reports a finished result and never launches work; a column that
    // is not text always gives nullptr.
    if (!TextColumn(col) || (!start && (size_t(col) >= starts_.size() || !starts_[size_t(col)])))
        return nullptr;
    if (starts_.size() < kinds_.size())
        starts_.resize(kinds_.size());
    std::unique_ptr<Starts>& st = starts_[size_t(col)];
    if (st)
        return st->done.load(std::memory_order_acquire) ? st->words.get() : nullptr;
    st = std::make_unique<Starts>();
    // Two words per row, at index 2 × (firstRow + i).
    st->words.reset(new uint64_t[2 * size_t(rows_ ? rows_ : 1)]);
    std::vector<TTextRun> runs;
    TextRuns(col, runs);
    Starts* job = st.get();
    job->worker = std::thread([job, runs = std::move(runs)] {
        static const char kNone = 0;
        for (const TTextRun& run : runs) {
            if (job->cancel.load(std::memory_order_relaxed))
                return;
            const char* bytes = run.bytes ? run.bytes : &kNone;
            // A null row has equal offsets, so it is folded as empty text.
            for (uint32_t i = 0; i < run.rows; ++i)
                TLikePattern::FoldedStart(reinterpret_cast<const unsigned char*>(bytes + run.offsets[i]),
                                          run.offsets[i + 1] - run.offsets[i], job->words.get() + 2 * size_t(run.firstRow + i));
        }
        job->done.store(true, std::memory_order_release);
    });
    return nullptr;
}
