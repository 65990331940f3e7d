#include "platform/rtl/dateutils.h"

#include <QLocale>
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

TFormatSettings& FormatSettings()
{
    static TFormatSettings fs = [] {
        QLocale l = QLocale::system();
        return TFormatSettings{l.dateFormat(QLocale::ShortFormat), l.timeFormat(QLocale::LongFormat)};
    }();
    return fs;
}

void ResetFormatSettingsFromLocale()
{
    QLocale l = QLocale::system();
    FormatSettings() = {l.dateFormat(QLocale::ShortFormat), l.timeFormat(QLocale::LongFormat)};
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
