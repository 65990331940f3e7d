#include "platform/data/pgtext.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace pgtext {

namespace {
int Digits(const char* p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i)
        v = v * 10 + (p[i] - '0');
    return v;
}

bool AllDigits(const char* p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9')
            return false;
    return true;
}

// "HH:MM:SS[.ffffff]" → fraction of a day
double TimeFraction(const char* p, int n)
{
    if (n < 8 || !AllDigits(p, 2) || !AllDigits(p + 3, 2) || !AllDigits(p + 6, 2))
        return 0;
    double secs = Digits(p, 2) * 3600.0 + Digits(p + 3, 2) * 60.0 + Digits(p + 6, 2);
    if (n > 9 && p[8] == '.') {
        double scale = 0.1;
        for (int i = 9; i < n && p[i] >= '0' && p[i] <= '9'; ++i, scale /= 10)
            secs += (p[i] - '0') * scale;
    }
    return secs / 86400.0;
}
}  // namespace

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

TDateTime ToDateTime(const TCellRef& c)
{
    if (c.isNull || c.len < 8)
        return 0;
    const char* p = c.data;
    // Time only
    if (c.len >= 8 && p[2] == ':')
        return TimeFraction(p, c.len);
    if (c.len < 10 || p[4] != '-' || p[7] != '-' || !AllDigits(p, 4))
        return 0;
    const QDate d(Digits(p, 4), Digits(p + 5, 2), Digits(p + 8, 2));
    double v = DateToDateTime(d);
    if (c.len >= 19 && (p[10] == ' ' || p[10] == 'T')) {
        const double f = TimeFraction(p + 11, c.len - 11);
        v = v >= 0 ? v + f : v - f;
    }
    return v;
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

QByteArray FromDate(TDateTime v)
{
    return DateTimeToQDate(v).toString(Qt::ISODate).toLatin1();
}

QByteArray FromDateTime(TDateTime v)
{
    const QDateTime dt = DateTimeToQDateTime(v);
    QByteArray s = dt.date().toString(Qt::ISODate).toLatin1();
    s += ' ';
    s += dt.time().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
    return s;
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

namespace {

constexpr int64_t kMaxDays = 100000000;  // keeps day * kMicrosPerDay in range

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

}  // namespace

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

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

}  // namespace pgtext
