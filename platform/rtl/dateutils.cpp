#include "platform/rtl/dateutils.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
}

TDateTime DateToDateTime(const QDate& d)
{
    return double(kEpoch.daysTo(d));
}

TDateTime QDateTimeToDateTime(const QDateTime& dt)
{
    const double days = double(kEpoch.daysTo(dt.date()));
    const double frac = dt.time().msecsSinceStartOfDay() / kMsPerDay;
    // Before the epoch the fraction still counts forward within its day.
    return days >= 0 ? days + frac : days - frac;
}

QDate DateTimeToQDate(TDateTime v)
{
    return kEpoch.addDays(qint64(std::trunc(v)));
}

QDateTime DateTimeToQDateTime(TDateTime v)
{
    const double whole = std::trunc(v);
    qint64 ms = qint64(std::llround(std::fabs(v - whole) * kMsPerDay));
    QDate d = kEpoch.addDays(qint64(whole));
    if (ms >= qint64(kMsPerDay)) {
        d = d.addDays(1);
        ms -= qint64(kMsPerDay);
    }
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(ms)));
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
    const QDateTime dt = DateTimeToQDateTime(v);
    QString s = dt.date().toString(FormatSettings().ShortDateFormat);
    if (dt.time().msecsSinceStartOfDay() != 0)
        s += QLatin1Char(' ') + dt.time().toString(FormatSettings().LongTimeFormat);
    return s;
}
