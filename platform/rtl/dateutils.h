// Dates as floating-point day numbers: whole days since 1899-12-30, the
// fraction is the time of day.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>

using TDateTime = double;

// A day number and a time of day kept apart: the day counted from
// 1899-12-30 (the day 0 of TDateTime), the time in microseconds since that
// day's midnight (a full day, 86 400 000 000, is the end of the day, as the
// server's time 24:00:00).
struct TDayTime {
    int64_t day = 0;
    int64_t micros = 0;
};
inline constexpr int64_t kMicrosPerDay = 86400LL * 1000000LL;

// The TDateTime nearest to a day and time of day that still lies on that
// day: far from 1899 a double cannot tell microseconds apart, and the time
// never carries the value into another day. Before day 0 the fraction
// counts forward within its day (-1.25 is 1899-12-29 06:00).
TDateTime JoinDateTime(int64_t day, int64_t micros);
// A TDateTime's day and time of day, rounded to the microsecond as the
// server rounds a time it is given; a time that rounds to the end of its day
// is the next day's midnight.
TDayTime SplitDateTime(TDateTime v);
// A QDate's day number on the count of TDateTime.
int64_t DayNumberOf(const QDate& d);

TDateTime DateToDateTime(const QDate& d);
TDateTime QDateTimeToDateTime(const QDateTime& dt);  // local wall time, no zone shift
QDate DateTimeToQDate(TDateTime v);
// Rounded to the microsecond, then cut to the millisecond, as the server's
// own text cuts a time it shows with fewer digits.
QDateTime DateTimeToQDateTime(TDateTime v);
TDateTime Date();                                    // today, no time part
TDateTime Now();

// Process-wide text forms of dates, in Qt's format notation. Initialised from
// the system locale; tests and callers may change them.
struct TFormatSettings {
    QString ShortDateFormat;
    QString LongTimeFormat;
};
TFormatSettings& FormatSettings();
void ResetFormatSettingsFromLocale();

// Short date, then a blank and the long time only when the time of day is not
// exactly midnight.
QString DateTimeToStr(TDateTime v);
QString DateToStr(TDateTime v);
// The same for a day and time kept apart (exact to the microsecond); the
// time is cut, never rounded, to what the format shows.
QString DateTimeToStr(const TDayTime& v);
QString DateToStr(int64_t day);
// A time of day in the long time format; the end of the day shows as 24:00:00
// in a 24-hour format, as the server writes it.
QString TimeToStr(int64_t micros);
