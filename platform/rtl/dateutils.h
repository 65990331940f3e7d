// Dates as floating-point day numbers: whole days since 1899-12-30, the
// fraction is the time of day.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

using TDateTime = double;

TDateTime DateToDateTime(const QDate& d);
TDateTime QDateTimeToDateTime(const QDateTime& dt);  // local wall time, no zone shift
QDate DateTimeToQDate(TDateTime v);
QDateTime DateTimeToQDateTime(TDateTime v);         // milliseconds rounded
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
