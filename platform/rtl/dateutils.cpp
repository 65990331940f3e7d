#include "platform/rtl/dateutils.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);

QDate DayToQDate(int64_t day)
{
    return kEpoch.addDays(day);
}

QTime MicrosToQTime(int64_t micros)
{
    // Cut to the millisecond; the end of the day has no QTime of its own.
    return QTime::fromMSecsSinceStartOfDay(int(std::min(micros, kMicrosPerDay - 1) / 1000));
}
}  // namespace

int64_t DayNumberOf(const QDate& d)
{
    return kEpoch.daysTo(d);
}

TDateTime JoinDateTime(int64_t day, int64_t micros)
{
    // One rounding only: the sum is formed in the wider type.
    const long double frac = static_cast<long double>(micros) / static_cast<long double>(kMicrosPerDay);
    const long double exact = day >= 0 ? static_cast<long double>(day) + frac : static_cast<long double>(day) - frac;
    double v = double(exact);
    // Keep the value on its day: the next day's midnight (or, before day 0,
    // the previous day's) would read as another date.
    if (day >= 0 && v >= double(day) + 1)
        v = std::nextafter(double(day) + 1, double(day));
    else if (day < 0 && v <= double(day) - 1)
        v = std::nextafter(double(day) - 1, double(day));
    return v;
}

TDayTime SplitDateTime(TDateTime v)
{
    const double whole = std::trunc(v);
    TDayTime r{int64_t(whole), 0};
    // Far from 1899 a double no longer tells every microsecond apart: the
    // time is rounded to the finest step (1, 10, 100 ... microseconds) that
    // the value's precision still holds, so that 10:00 on 1 January 1 AD
    // reads as 10:00, not a few microseconds before.
    const double ulpMicros = (std::nextafter(std::fabs(v), HUGE_VAL) - std::fabs(v)) * double(kMicrosPerDay);
    int64_t step = 1;
    while (double(step) < ulpMicros && step < kMicrosPerDay)
        step *= 10;
    const long double micros = std::fabs(static_cast<long double>(v) - whole) * kMicrosPerDay;
    r.micros = int64_t(std::llround(micros / step)) * step;
    if (r.micros >= kMicrosPerDay) {
        // The last double before the next day is a time on this day that the
        // double cannot hold any closer (see JoinDateTime); any other value
        // that rounds to the end of its day is the next day's midnight.
        if (std::nextafter(v, v >= 0 ? HUGE_VAL : -HUGE_VAL) == (v >= 0 ? whole + 1 : whole - 1) && step > 1) {
            r.micros = kMicrosPerDay - step;
        } else {
            r.day += 1;
            r.micros -= kMicrosPerDay;
        }
    }
    return r;
}

TDateTime DateToDateTime(const QDate& d)
{
    return double(DayNumberOf(d));
}

TDateTime QDateTimeToDateTime(const QDateTime& dt)
{
    return JoinDateTime(DayNumberOf(dt.date()), int64_t(dt.time().msecsSinceStartOfDay()) * 1000);
}

QDate DateTimeToQDate(TDateTime v)
{
    return kEpoch.addDays(qint64(std::trunc(v)));
}

QDateTime DateTimeToQDateTime(TDateTime v)
{
    const TDayTime s = SplitDateTime(v);
    return QDateTime(DayToQDate(s.day), MicrosToQTime(s.micros));
}

TDateTime Date()
{
    return DateToDateTime(QDate::currentDate());
}

TDateTime Now()
{
    return QDateTimeToDateTime(QDateTime::currentDateTime());
}

namespace {
// The locale's formats, without the time zone that Qt's long time format
// carries ("HH:mm:ss t"): the values shown are wall times.
TFormatSettings LocaleFormats()
{
    const QLocale l = QLocale::system();
    QString time = l.timeFormat(QLocale::LongFormat);
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    time.remove(zone);
    return TFormatSettings{l.dateFormat(QLocale::ShortFormat), time.trimmed()};
}
}  // namespace

TFormatSettings& FormatSettings()
{
    static TFormatSettings fs = LocaleFormats();
    return fs;
}

void ResetFormatSettingsFromLocale()
{
    FormatSettings() = LocaleFormats();
}

QString DateToStr(TDateTime v)
{
    return DateTimeToQDate(v).toString(FormatSettings().ShortDateFormat);
}

QString DateTimeToStr(TDateTime v)
{
    return DateTimeToStr(SplitDateTime(v));
}

QString DateToStr(int64_t day)
{
    return DayToQDate(day).toString(FormatSettings().ShortDateFormat);
}

QString DateTimeToStr(const TDayTime& v)
{
    QString s = DateToStr(v.day);
    if (v.micros != 0)
        s += QLatin1Char(' ') + TimeToStr(v.micros);
    return s;
}

QString TimeToStr(int64_t micros)
{
    const QString& format = FormatSettings().LongTimeFormat;
    if (micros < kMicrosPerDay)
        return MicrosToQTime(micros).toString(format);
    // 24:00:00: midnight, with the hours of a 24-hour format written as 24.
    if (format.contains(QLatin1String("ap"), Qt::CaseInsensitive))
        return QTime(0, 0).toString(format);
    QString f;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && (c == QLatin1Char('H') || c == QLatin1Char('h'))) {
            while (i + 1 < format.size() && format[i + 1] == c)
                ++i;
            f += QStringLiteral("'24'");
            continue;
        }
        f += c;
    }
    return QTime(0, 0).toString(f);
}
