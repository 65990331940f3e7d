// PostgreSQL's text format of values (DateStyle ISO): reading cells and
// writing parameter and cell texts.
#pragma once

#include "platform/data/dbcommon.h"
#include "platform/rtl/dateutils.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <compare>
#include <cstddef>
#include <cstdint>

namespace pgtext {

bool ToBool(const TCellRef& c);
qint64 ToInt64(const TCellRef& c);
double ToDouble(const TCellRef& c);
QString ToString(const TCellRef& c);
// The value as a field of that type reads it (dates as TDateTime day
// numbers, so the infinities raise as ToDateTime does).
QVariant ToVariant(const TCellRef& c, TFieldType type);
QByteArray FromBool(bool v);
QByteArray FromInt64(qint64 v);
QByteArray FromDouble(double v);

// A number as the server writes it ("+" allowed, nothing around it).
bool ParseNumber(const char* s, size_t n, double& v);

// Dates, time stamps and times of day.
//
// Dates lie on the proleptic Gregorian calendar, as on the server, BC dates
// included: "0044-03-15 BC" is 15 March 44 BC, the year -44 of QDate and a
// TDateTime before day 0. 'infinity' and '-infinity' lie after and before
// every date: they compare as such and keep their text in cells, but no
// TDateTime holds them, so reading one as a TDateTime raises EConvertError.

inline constexpr int64_t kMicrosPerDay = 86400LL * 1000000LL;

// One date, time stamp or time of day (a time alone has day 0). Instants
// order as the server orders them.
struct TPgInstant {
    static constexpr int64_t kInfinity = INT64_MAX;  // the day of 'infinity'; -kInfinity for '-infinity'
    int64_t day = 0;     // days from 1899-12-30, the day 0 of TDateTime
    int64_t micros = 0;  // microseconds since midnight
    bool Infinite() const { return day == kInfinity || day == -kInfinity; }
    auto operator<=>(const TPgInstant&) const = default;
};

// The one reader of date and time texts: "YYYY-MM-DD", optionally followed
// by a blank (or "T") and "HH:MM[:SS[.ffffff]]" with an optional zone offset
// ("+03", "-05:30": ignored, the wall time counts), then optionally " BC";
// "HH:MM[:SS[.ffffff]]" alone, with an optional zone; "infinity";
// "-infinity". False for any other text, a date that does not exist, and a
// null cell.
bool ReadInstant(const char* s, size_t n, TPgInstant& v);
bool ReadInstant(const TCellRef& c, TPgInstant& v);
// Whether both cells read as the same instant.
bool SameInstant(const TCellRef& a, const TCellRef& b);
// The day of a date on the count of TPgInstant.
int64_t DayNumber(const QDate& d);

// A null cell reads as 0. Raises EConvertError for a text ReadInstant
// refuses and for the infinities.
TDateTime ToDateTime(const TCellRef& c);
// "YYYY-MM-DD[ BC]" and "YYYY-MM-DD HH:MM:SS.zzz[ BC]". Raise EConvertError
// for a value that is not finite or lies far beyond the server's dates.
QByteArray FromDate(TDateTime v);
QByteArray FromDateTime(TDateTime v);

}  // namespace pgtext
