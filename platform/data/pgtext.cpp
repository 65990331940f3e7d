#include "platform/data/pgtext.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace pgtext {

bool ToBool(const TCellRef& c)
{
    if (c.isNull || c.len == 0)
        return false;
    const char ch = c.data[0];
    return ch == 't' || ch == 'T' || ch == '1' || ch == 'y' || ch == 'Y';
}

qint64 ToInt64(const TCellRef& c)
{
    if (c.isNull)
        return 0;
    qint64 v = 0;
    auto r = std::from_chars(c.data, c.data + c.len, v);
    if (r.ec != std::errc())
        return qint64(ToDouble(c));
    return v;
}

double ToDouble(const TCellRef& c)
{
    if (c.isNull || c.len == 0)
        return 0;
    double v = 0;
    auto r = std::from_chars(c.data, c.data + c.len, v);
    if (r.ec == std::errc())
        return v;
    const QByteArray s(c.data, c.len);
    if (s == "NaN")
        return std::nan("");
    if (s == "Infinity")
        return INFINITY;
    if (s == "-Infinity")
        return -INFINITY;
    return 0;
}

QVariant ToVariant(const TCellRef& c, TFieldType type)
{
    if (c.isNull)
        return QVariant();
    switch (type) {
    case ftBoolean: return ToBool(c);
    case ftSmallint:
    case ftInteger:
    case ftWord: return int(ToInt64(c));
    case ftLargeint:
    case ftAutoInc: return ToInt64(c);
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: return ToDouble(c);
    case ftDate:
    case ftDateTime:
    case ftTimeStamp:
    case ftTime: return ToDateTime(c);
    default: return ToString(c);
    }
}

QString ToString(const TCellRef& c)
{
    return c.isNull ? QString() : QString::fromUtf8(c.data, c.len);
}

QByteArray FromBool(bool v)
{
    return v ? QByteArrayLiteral("t") : QByteArrayLiteral("f");
}

QByteArray FromInt64(qint64 v)
{
    return QByteArray::number(v);
}

QByteArray FromDouble(double v)
{
    if (std::isnan(v))
        return QByteArrayLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QByteArray(buf, int(r.ptr - buf));
}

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


// ---------------------------------------------------------------------------
// Dates and times

namespace {

constexpr int64_t kDaysFrom1899To1970 = 25569;
constexpr int64_t kJulianDayOf1899_12_30 = 2415019;

struct Reader {
    const char* s;
    size_t n;
    size_t i = 0;

    bool AtEnd() const { return i >= n; }
    char Peek(size_t ahead = 0) const { return i + ahead < n ? s[i + ahead] : '\0'; }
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

// "HH:MM[:SS[.ffffff]]" into microseconds since midnight; 24:00:00 is the
// end of the day.
bool ReadTime(Reader& r, int64_t& micros)
{
    int64_t h, mi, se = 0;
    if (!r.Digits(2, 2, h) || !r.Eat(':') || !r.Digits(2, 2, mi) || h > 24 || mi > 59)
        return false;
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
    return h < 24 || micros == kMicrosPerDay;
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

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar, with
// astronomical years (1 BC is year 0).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

int64_t DaysInMonth(int64_t y, int64_t m)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

// "YYYY-MM-DD" with four or more digits of year.
QByteArray DateText(const QDate& d)
{
    const int y = d.year();
    QByteArray s = QByteArray::number(y < 0 ? -qint64(y) : qint64(y)).rightJustified(4, '0');
    s += '-' + QByteArray::number(d.month()).rightJustified(2, '0');
    s += '-' + QByteArray::number(d.day()).rightJustified(2, '0');
    return s;
}

// The day numbers a TDateTime may carry into text: far beyond the server's
// dates, and finite.
void CheckWritable(TDateTime v)
{
    if (!(std::fabs(v) < 3e9))
        throw EConvertError(QStringLiteral("%1 is not a valid date and time").arg(v));
}

}  // namespace

bool ReadInstant(const char* s, size_t n, TPgInstant& v)
{
    Reader r{s, n};
    if (r.EatText("infinity") && r.AtEnd()) {
        v = {TPgInstant::kInfinity, 0};
        return true;
    }
    r.i = 0;
    if (r.EatText("-infinity") && r.AtEnd()) {
        v = {-TPgInstant::kInfinity, 0};
        return true;
    }
    r.i = 0;
    if (r.Peek(2) == ':') {  // a time of day alone
        int64_t micros;
        if (!ReadTime(r, micros))
            return false;
        SkipZone(r);
        v = {0, micros};
        return r.AtEnd();
    }
    int64_t y, m, d;
    if (!r.Digits(4, 9, y) || !r.Eat('-') || !r.Digits(2, 2, m) || !r.Eat('-') || !r.Digits(2, 2, d))
        return false;
    int64_t micros = 0;
    if ((r.Peek() == ' ' || r.Peek() == 'T') && r.Peek(1) >= '0' && r.Peek(1) <= '9') {
        ++r.i;
        if (!ReadTime(r, micros))
            return false;
        SkipZone(r);
    }
    if (y == 0)
        return false;  // there is no year 0
    if (r.EatText(" BC"))
        y = 1 - y;
    if (!r.AtEnd() || y > 99999999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m))
        return false;
    v = {DaysFromCivil(y, unsigned(m), unsigned(d)) + kDaysFrom1899To1970, micros};
    return true;
}

bool ReadInstant(const TCellRef& c, TPgInstant& v)
{
    return !c.isNull && ReadInstant(c.data, size_t(c.len), v);
}

bool SameInstant(const TCellRef& a, const TCellRef& b)
{
    TPgInstant x, y;
    return ReadInstant(a, x) && ReadInstant(b, y) && x == y;
}

int64_t DayNumber(const QDate& d)
{
    return d.toJulianDay() - kJulianDayOf1899_12_30;
}

TDateTime ToDateTime(const TCellRef& c)
{
    if (c.isNull)
        return 0;
    TPgInstant v;
    if (!ReadInstant(c, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(ToString(c)));
    if (v.Infinite())
        throw EConvertError(v.day > 0 ? QStringLiteral("'infinity' lies after every date and cannot be read as one")
                                      : QStringLiteral("'-infinity' lies before every date and cannot be read as one"));
    // Before day 0 the fraction still counts forward within its day.
    const double frac = double(v.micros) / double(kMicrosPerDay);
    return v.day >= 0 ? double(v.day) + frac : double(v.day) - frac;
}

QByteArray FromDate(TDateTime v)
{
    CheckWritable(v);
    const QDate d = DateTimeToQDate(v);
    return DateText(d) + (d.year() < 0 ? " BC" : "");
}

QByteArray FromDateTime(TDateTime v)
{
    CheckWritable(v);
    const QDateTime dt = DateTimeToQDateTime(v);
    QByteArray s = DateText(dt.date());
    s += ' ';
    s += dt.time().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
    return dt.date().year() < 0 ? s + " BC" : s;
}

}  // namespace pgtext
