/*
 * Converts between the server's text form of values and the program's values. Number text is
 * checked for shape before std::from_chars reads it, and integer text with a fraction or exponent
 * is rounded. Dates, timestamps and times are parsed into a TPgInstant (a day number plus
 * microseconds of the day) through civil-calendar arithmetic on days from 1970, and written back
 * the same way. The To* readers turn a null cell into a zero value, and raise EConvertError with
 * messages that tell out-of-range text apart from malformed text.
 */
#include "platform/data/pgtext.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace pgtext {

namespace {

// A value's text for a message: long numbers cut short.
QString Shown(const TCellRef& c)
{
    const QString s = ToString(c);
    // Cuts at 40 characters: a 50-character value shows as its first 40 followed by "...".
    return s.size() > 40 ? s.left(40) + QStringLiteral("...") : s;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Lowers only ASCII capitals of s, so word must be given in lower case; the lengths must match
// exactly.
bool EqualsNoCase(const char* s, size_t n, std::string_view word)
{
    if (n != word.size())
        return false;
    for (size_t i = 0; i < n; ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

}  // namespace

// Takes an optional sign, digits with at most one point and at least one digit in total, then an
// optional exponent that needs a digit; the whole text must be used. "1.", ".5" and "-2e+3" pass,
// while ".", "e5", "1e" and text with surrounding spaces fail.
bool LooksNumeric(const char* s, size_t n)
{
    size_t i = 0;
    if (i < n && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < n && IsDigit(s[i]))
        ++i, ++digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && IsDigit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-'))
            ++i;
        size_t e = 0;
        while (i < n && IsDigit(s[i]))
            ++i, ++e;
        if (e == 0)
            return false;
    }
    return i == n;
}

bool ReadInt64(const char* s, size_t n, qint64& v)
{
    // from_chars takes a minus but not a plus, so a plus is dropped first; "+-5" is refused
    // because from_chars would read it as negative.
    if (n > 0 && s[0] == '+') {
        ++s;
        --n;
        if (n > 0 && s[0] == '-')
            return false;
    }
    if (n == 0)
        return false;
    const auto r = std::from_chars(s, s + n, v);
    return r.ec == std::errc() && r.ptr == s + n;
}

// Tries plain integer text first, then number text rounded to the nearest integer: text with an
// exponent through a double, other text digit by digit.
bool ReadRoundedInt64(const char* s, size_t n, qint64& v)
{
    if (ReadInt64(s, n, v))
        return true;
    if (!LooksNumeric(s, n))
        return false;
    if (std::memchr(s, 'e', n) || std::memchr(s, 'E', n)) {
        // A float's text: through the double it stands for.
        double d;
        if (!ReadDouble(s, n, d))
            return false;
        const double r = std::round(d);
        // The range is [-2^63, 2^63): 2^63 is one past the largest qint64, so the upper bound is
        // strict.
        if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
            return false;
        v = qint64(r);
        return true;
    }
    // A numeric's text, digit by digit: exact however long it is.
    size_t i = 0;
    const bool negative = s[0] == '-';
    if (s[0] == '-' || s[0] == '+')
        ++i;
    uint64_t magnitude = 0;
    constexpr uint64_t kLimit = uint64_t(1) << 63;  // the magnitude of the smallest bigint
    for (; i < n && IsDigit(s[i]); ++i) {
        const uint64_t d = uint64_t(s[i] - '0');
        // Refuses a step that would take magnitude past 2^63, which is one more than the largest
        // positive value so the most negative value can still be read. With magnitude
        // 922337203685477580, d 8 gives (kLimit-8)/10 = 922337203685477580 and passes, reaching
        // 2^63 exactly; d 9 fails.
        if (magnitude > (kLimit - d) / 10)
            return false;
        magnitude = magnitude * 10 + d;
    }
    // Only the first fraction digit decides: "2.5" gives 3, "-2.5" gives -3 and "2.49" gives 2. A
    // point with nothing after it, as in "7.", leaves 7.
    if (i < n && s[i] == '.' && i + 1 < n && s[i + 1] >= '5') {
        if (magnitude == kLimit)
            return false;
        ++magnitude;  // half away from zero
    }
    // 2^63 is allowed only for a negative value; 0 - magnitude is taken in unsigned arithmetic, so
    // negating it overflows no signed value.
    if (magnitude > (negative ? kLimit : kLimit - 1))
        return false;
    v = negative ? qint64(0 - magnitude) : qint64(magnitude);
    return true;
}

// Takes nan, infinity and inf in any case, with an optional sign (which nan ignores). Anything
// else must have the LooksNumeric shape and is then read by ParseNumber.
bool ReadDouble(const char* s, size_t n, double& v)
{
    const bool minus = n > 0 && s[0] == '-';
    const char* word = s + ((n > 0 && (s[0] == '-' || s[0] == '+')) ? 1 : 0);
    const size_t wn = n - size_t(word - s);
    if (EqualsNoCase(word, wn, "nan")) {
        v = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (EqualsNoCase(word, wn, "infinity") || EqualsNoCase(word, wn, "inf")) {
        v = minus ? -HUGE_VAL : HUGE_VAL;
        return true;
    }
    if (!LooksNumeric(s, n))
        return false;
    return ParseNumber(s, n, v);  // out of range: refused
}

bool ToBool(const TCellRef& c)
{
    if (c.isNull || c.len == 0)
        return false;
    const char ch = c.data[0];
    // Only the first character counts: "true", "t", "1" and "yes" give true, while "false", "0",
    // empty text and any other first character give false.
    return ch == 't' || ch == 'T' || ch == '1' || ch == 'y' || ch == 'Y';
}

qint64 ToInt64(const TCellRef& c)
{
    if (c.isNull)
        return 0;
    qint64 v = 0;
    if (ReadRoundedInt64(c.data, size_t(c.len), v))
        return v;
    double d;
    // Chooses the message: text shaped like a number, or a nan or infinity word, is a number too
    // large or not finite for 64 bits; anything else is not a number at all.
    if (LooksNumeric(c.data, size_t(c.len)) || ReadDouble(c.data, size_t(c.len), d))
        throw EConvertError(QStringLiteral("'%1' is out of range for a 64-bit integer").arg(Shown(c)));
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Shown(c)));
}

double ToDouble(const TCellRef& c)
{
    if (c.isNull)
        return 0;
    double v = 0;
    if (ReadDouble(c.data, size_t(c.len), v))
        return v;
    // ReadDouble fails on number-shaped text only when ParseNumber refuses it, as for "1e999", so
    // that text is reported as out of range.
    if (LooksNumeric(c.data, size_t(c.len)))
        throw EConvertError(QStringLiteral("'%1' is out of range for a floating point value").arg(Shown(c)));
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(Shown(c)));
}

QVariant ToVariant(const TCellRef& c, TFieldType type)
{
    if (c.isNull)
        return QVariant();
    switch (type) {
    case ftBoolean: return ToBool(c);
    case ftSmallint:
    case ftInteger:
    case ftWord: {
        const qint64 v = ToInt64(c);
        // Smallint, integer and word columns all become int and are checked against 32 bits, not
        // against their own narrower ranges.
        if (v < INT32_MIN || v > INT32_MAX)
            throw EConvertError(QStringLiteral("'%1' is out of range for a 32-bit integer").arg(Shown(c)));
        return int(v);
    }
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

QString Utf8Text(const char* s, qsizetype n)
{
    // QString::fromUtf8 takes a leading EF BB BF for a byte-order mark and
    // drops it; in a value it is the character U+FEFF.
    static constexpr char kBom[] = "\xEF\xBB\xBF";
    if (n >= 3 && std::memcmp(s, kBom, 3) == 0)
        return QChar(0xFEFF) + Utf8Text(s + 3, n - 3);
    return QString::fromUtf8(s, n);
}

QString ToString(const TCellRef& c)
{
    return c.isNull ? QString() : Utf8Text(c.data, c.len);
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
    // NaN and the infinities are written as the words ReadDouble reads back; finite values get
    // to_chars' shortest text, which reads back to the same double.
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
    // Like ReadInt64 for doubles: a plus is dropped, then the whole text must be read, and
    // from_chars refuses a value out of range.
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

// Added to days from 1970 to give the day numbers a TPgInstant holds.
constexpr int64_t kDaysFrom1899To1970 = 25569;

// A cursor over s[0..n) for the date parsers. Each reader advances i only past what it matched,
// except Digits, which keeps the digits it read even when it returns false.
struct Reader {
    const char* s;
    size_t n;
    size_t i = 0;

    bool AtEnd() const { return i >= n; }
    // Gives '\0' past the end, so a lookahead needs no bounds check.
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

// "HH:MM[:SS[.fff...]]" into microseconds since midnight; 24:00:00 is the
// end of the day. A fraction of more than six digits is rounded as the
// server rounds it.
bool ReadTime(Reader& r, int64_t& micros)
{
    int64_t h, mi, se = 0;
    // h up to 24 and se up to 60 pass here. The last check keeps hour 24 only as exactly 24:00:00,
    // and 60 seconds carries into the next minute: "12:34:60" is 12:35:00.
    if (!r.Digits(2, 2, h) || !r.Eat(':') || !r.Digits(2, 2, mi) || h > 24 || mi > 59)
        return false;
    if (r.Eat(':') && (!r.Digits(2, 2, se) || se > 60))
        return false;
    int64_t frac = 0;
    if (r.Peek() == '.') {
        const size_t start = r.i;
        ++r.i;
        while (!r.AtEnd() && r.Peek() >= '0' && r.Peek() <= '9')
            ++r.i;
        if (r.i == start + 1)
            return false;
        // "0.fff...", as a double, times a million, to the nearest even.
        std::string text = "0" + std::string(r.s + start, r.i - start);
        double f = 0;
        std::from_chars(text.data(), text.data() + text.size(), f);
        // A fraction that rounds to a whole second carries into the seconds: "23:59:59.9999996"
        // reaches 24:00:00.
        frac = int64_t(std::nearbyint(f * 1e6));
    }
    micros = ((h * 60 + mi) * 60 + se) * 1000000 + frac;
    // "24:00:00" passes, while "24:00:01" and "23:59:60.5" come to more than a day and fail.
    return (h < 24 || micros == kMicrosPerDay) && micros <= kMicrosPerDay;
}

// A zone offset after a time ("+03", "-05:30", "+05:53:28") in seconds east
// of UTC; kNoZone without one.
int ReadZone(Reader& r)
{
    // A sign without two digits is left unread and counts as no zone, so the caller's end check
    // then fails on it. Minutes, then seconds, are added only when a colon and two digits follow.
    if (r.Peek() != '+' && r.Peek() != '-')
        return kNoZone;
    const size_t save = r.i;
    const int sign = r.Peek() == '-' ? -1 : 1;
    ++r.i;
    int64_t h, part;
    if (!r.Digits(2, 2, h)) {
        r.i = save;
        return kNoZone;
    }
    int64_t seconds = h * 3600;
    if (r.Eat(':') && r.Digits(2, 2, part)) {
        seconds += part * 60;
        if (r.Eat(':') && r.Digits(2, 2, part))
            seconds += part;
    }
    return sign * int(seconds);
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar, with
// astronomical years (1 BC is year 0), and back.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Counts years from March, so that the leap day ends the year; eras of 400 years (146097 days)
    // keep the arithmetic the same for negative years. Day 0 as a check: y 1969, era 4, yoe 369,
    // doy 306, doe 135080, and 4·146097 + 135080 − 719468 = 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

struct Civil {
    int64_t y;
    unsigned m, d;
};

Civil CivilFromDays(int64_t z)
{
    // The inverse of DaysFromCivil: day 0 gives year 1970, month 1, day 1. A year of 0 or less is
    // BC in astronomical numbering.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {int64_t(yoe) + era * 400 + (m <= 2), m, d};
}

int64_t DaysInMonth(int64_t y, int64_t m)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The leap rule is applied to astronomical years: 0 and -4 are leap years, since % gives 0 for
    // them. m must be 1..12, which ReadInstant checks before calling.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

QByteArray Padded(int64_t v, int width)
{
    return QByteArray::number(v).rightJustified(width, '0');
}

// "YYYY-MM-DD" with four or more digits of year; whether it lies BC.
QByteArray DateText(int64_t day, bool& bc)
{
    const Civil c = CivilFromDays(day - kDaysFrom1899To1970);
    // Astronomical year 0 is 1 BC, hence 1 - y: year -43 is written 0044 with bc set.
    bc = c.y <= 0;
    return Padded(bc ? 1 - c.y : c.y, 4) + '-' + Padded(c.m, 2) + '-' + Padded(c.d, 2);
}

// "HH:MM:SS[.ffffff]", the fraction without its trailing zeros.
QByteArray TimeText(int64_t micros)
{
    // For non-negative micros: 3723500000 gives "01:02:03.5", and a whole day gives "24:00:00".
    const int64_t seconds = micros / 1000000;
    QByteArray s = Padded(seconds / 3600, 2) + ':' + Padded(seconds / 60 % 60, 2) + ':' + Padded(seconds % 60, 2);
    if (const int64_t frac = micros % 1000000) {
        QByteArray f = Padded(frac, 6);
        while (f.endsWith('0'))
            f.chop(1);
        s += '.' + f;
    }
    return s;
}

QByteArray ZoneText(int zone)
{
    if (zone == kNoZone)
        return {};
    const int a = std::abs(zone);
    QByteArray s = (zone < 0 ? "-" : "+") + Padded(a / 3600, 2);
    // Minutes are written only when the offset is not whole hours, and seconds only when it is not
    // whole minutes: -19800 gives "-05:30" and 3600 gives "+01".
    if (a % 3600)
        s += ':' + Padded(a / 60 % 60, 2);
    if (a % 60)
        s += ':' + Padded(a % 60, 2);
    return s;
}

QByteArray InfinityText(const TPgInstant& v)
{
    return v.day > 0 ? QByteArrayLiteral("infinity") : QByteArrayLiteral("-infinity");
}

// The day numbers a TDateTime may carry into text: far beyond the server's
// dates, and finite.
void CheckWritable(TDateTime v)
{
    // The negated test also throws for NaN, which fails every comparison.
    if (!(std::fabs(v) < 3e9))
        throw EConvertError(QStringLiteral("%1 is not a valid date and time").arg(v));
}

}  // namespace

bool ReadInstant(const char* s, size_t n, TPgInstant& v, int* zone)
{
    Reader r{s, n};
    int z = kNoZone;
    if (r.EatText("infinity") && r.AtEnd()) {
        v = {TPgInstant::kInfinity, 0};
    } else if ((r.i = 0, r.EatText("-infinity")) && r.AtEnd()) {
        v = {-TPgInstant::kInfinity, 0};
    } else if ((r.i = 0, r.Peek(2) == ':')) {  // a time of day alone
        int64_t micros;
        if (!ReadTime(r, micros))
            return false;
        z = ReadZone(r);
        if (!r.AtEnd())
            return false;
        v = {0, micros};
    } else {
        int64_t y, m, d;
        // A year is read with up to nine digits, so a year that is too long fails the bound check
        // below instead of leaving digits unread.
        if (!r.Digits(4, 9, y) || !r.Eat('-') || !r.Digits(2, 2, m) || !r.Eat('-') || !r.Digits(2, 2, d))
            return false;
        int64_t micros = 0;
        // A time follows only after a space or T that a digit follows, so a date alone keeps its
        // space for the " BC" check.
        if ((r.Peek() == ' ' || r.Peek() == 'T') && r.Peek(1) >= '0' && r.Peek(1) <= '9') {
            ++r.i;
            if (!ReadTime(r, micros))
                return false;
            z = ReadZone(r);
        }
        if (y == 0)
            return false;  // there is no year 0
        // BC years become astronomical before the leap-year and day checks use them: 1 BC is 0 and
        // 44 BC is -43.
        if (r.EatText(" BC"))
            y = 1 - y;
        if (!r.AtEnd() || y > 99999999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m))
            return false;
        v = {DaysFromCivil(y, unsigned(m), unsigned(d)) + kDaysFrom1899To1970, micros};
        if (v.micros == kMicrosPerDay) {  // 24:00:00 of a day is the next day's midnight
            ++v.day;
            v.micros = 0;
        }
    }
    // *zone is set only on success; a date alone or an infinity leaves kNoZone.
    if (zone)
        *zone = z;
    return true;
}

bool ReadInstant(const TCellRef& c, TPgInstant& v, int* zone)
{
    return !c.isNull && ReadInstant(c.data, size_t(c.len), v, zone);
}

bool SameInstant(const TCellRef& a, const TCellRef& b)
{
    TPgInstant x, y;
    // Compares parsed values, not text: 24:00:00 of one day equals midnight of the next, and zone
    // offsets are dropped before comparing. A null or unreadable side makes the result false.
    return ReadInstant(a, x) && ReadInstant(b, y) && x == y;
}

int64_t DayNumber(const QDate& d)
{
    return DayNumberOf(d);
}

TDateTime InstantToDateTime(const TPgInstant& v)
{
    return JoinDateTime(v.day, v.micros);
}

TPgInstant DateTimeToInstant(TDateTime v)
{
    const TDayTime s = SplitDateTime(v);
    return {s.day, s.micros};
}

TDateTime ToDateTime(const TCellRef& c)
{
    if (c.isNull)
        return 0;
    TPgInstant v;
    if (!ReadInstant(c, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(ToString(c)));
    // The infinities have no TDateTime, so they raise here instead of converting.
    if (v.Infinite())
        throw EConvertError(v.day > 0 ? QStringLiteral("'infinity' lies after every date and cannot be read as one")
                                      : QStringLiteral("'-infinity' lies before every date and cannot be read as one"));
    return InstantToDateTime(v);
}

QByteArray FromDate(const TPgInstant& v)
{
    if (v.Infinite())
        return InfinityText(v);
    bool bc;
    const QByteArray s = DateText(v.day, bc);
    return bc ? s + " BC" : s;
}

QByteArray FromTimestamp(const TPgInstant& v, int zone)
{
    if (v.Infinite())
        return InfinityText(v);
    bool bc;
    // Date, time and zone come first, and " BC" is added after the zone.
    const QByteArray s = DateText(v.day, bc) + ' ' + TimeText(v.micros) + ZoneText(zone);
    return bc ? s + " BC" : s;
}

QByteArray FromTime(int64_t micros, int zone)
{
    return TimeText(micros) + ZoneText(zone);
}

QByteArray FromDate(TDateTime v)
{
    CheckWritable(v);
    // std::trunc drops the time of day and keeps the day number.
    return FromDate(TPgInstant{int64_t(std::trunc(v)), 0});
}

QByteArray FromDateTime(TDateTime v)
{
    CheckWritable(v);
    return FromTimestamp(DateTimeToInstant(v));
}

QByteArray FromTime(TDateTime v)
{
    CheckWritable(v);
    // The time of day alone; one that rounds to the end of the day is
    // 24:00:00, as the server reads it.
    const long double frac = std::fabs(static_cast<long double>(v) - std::trunc(v));
    // A fraction within half a microsecond of a whole day gives a full day of microseconds, which
    // TimeText writes as 24:00:00.
    return FromTime(int64_t(std::llround(frac * kMicrosPerDay)));
}

}  // namespace pgtext
