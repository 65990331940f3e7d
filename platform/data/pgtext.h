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

using ::kMicrosPerDay;

// Cells in the server's text form. A null cell reads as false, 0 and empty
// text. The number readers raise EConvertError for a text that is no number
// of their kind or lies outside their range: never 0, never a wrapped value.
bool ToBool(const TCellRef& c);
qint64 ToInt64(const TCellRef& c);
double ToDouble(const TCellRef& c);
// Byte for byte: a leading U+FEFF is part of the text, not a byte-order mark.
QString ToString(const TCellRef& c);
QString Utf8Text(const char* s, qsizetype n);
inline QString Utf8Text(const QByteArray& b) { return Utf8Text(b.constData(), b.size()); }
// The value as a field of that type reads it (dates as TDateTime day
// numbers, so the infinities raise as ToDateTime does).
QVariant ToVariant(const TCellRef& c, TFieldType type);
QByteArray FromBool(bool v);
QByteArray FromInt64(qint64 v);
// The shortest text that reads back as the same double; NaN, Infinity and
// -Infinity as the server writes them.
QByteArray FromDouble(double v);

// A number as the server writes it ("+" allowed, nothing around it).
bool ParseNumber(const char* s, size_t n, double& v);

// The number readers, without raising. False for a text that is not such a
// number and for one out of range.
// - ReadInt64: an integer as bigint reads it: optional sign, digits.
// - ReadRoundedInt64: also a numeric or float text, rounded to an integer as
//   the server rounds numeric to bigint (half away from zero); exact for
//   every numeric text, however many digits it has.
// - ReadDouble: as double precision reads it, also "NaN", "Infinity",
//   "-Infinity" (any letter case, "inf" too); a value beyond a double's
//   range (1e400, a 1000-digit numeric) is out of range, as for the server.
bool ReadInt64(const char* s, size_t n, qint64& v);
bool ReadRoundedInt64(const char* s, size_t n, qint64& v);
bool ReadDouble(const char* s, size_t n, double& v);
// What the readers refused: the text is a number, only too large or too
// small for the type.
bool LooksNumeric(const char* s, size_t n);

// Dates, time stamps and times of day.
//
// Dates lie on the proleptic Gregorian calendar, as on the server, BC dates
// included: "0044-03-15 BC" is 15 March 44 BC, the year -44 of QDate and a
// TDateTime before day 0. 'infinity' and '-infinity' lie after and before
// every date: they compare as such and keep their text in cells, but no
// TDateTime holds them, so reading one as a TDateTime raises EConvertError.

// One date, time stamp or time of day (a time alone has day 0). Instants
// order as the server orders them.
struct TPgInstant {
    static constexpr int64_t kInfinity = INT64_MAX;  // the day of 'infinity'; -kInfinity for '-infinity'
    int64_t day = 0;     // days from 1899-12-30, the day 0 of TDateTime
    int64_t micros = 0;  // microseconds since midnight
    bool Infinite() const { return day == kInfinity || day == -kInfinity; }
    auto operator<=>(const TPgInstant&) const = default;
};

// The zone offset of a value read without one.
inline constexpr int kNoZone = INT32_MIN;

// The one reader of date and time texts: "YYYY-MM-DD", optionally followed
// by a blank (or "T") and "HH:MM[:SS[.ffffff]]" with an optional zone offset
// ("+03", "-05:30", "+05:53:28"), then optionally " BC"; "HH:MM[:SS[.ffffff]]"
// alone, with an optional zone; "infinity"; "-infinity". The instant is the
// wall time; the zone, when asked for, is the offset east of UTC in seconds
// (kNoZone without one). A time of a time stamp from 24:00:00 on carries into
// the next day, as on the server; a time alone keeps 24:00:00. More than six
// digits of seconds are rounded to the microsecond. False for any other
// text, a date that does not exist, and a null cell.
bool ReadInstant(const char* s, size_t n, TPgInstant& v, int* zone = nullptr);
bool ReadInstant(const TCellRef& c, TPgInstant& v, int* zone = nullptr);
// Whether both cells read as the same instant.
bool SameInstant(const TCellRef& a, const TCellRef& b);
// The day of a date on the count of TPgInstant.
int64_t DayNumber(const QDate& d);

// An instant as a TDateTime: the nearest double that stays on its day (see
// JoinDateTime), and back, rounded to the microsecond.
TDateTime InstantToDateTime(const TPgInstant& v);
TPgInstant DateTimeToInstant(TDateTime v);

// A null cell reads as 0. Raises EConvertError for a text ReadInstant
// refuses and for the infinities.
TDateTime ToDateTime(const TCellRef& c);

// The writers of date and time texts, read back by the server as the same
// value: "YYYY-MM-DD[ BC]", "YYYY-MM-DD HH:MM:SS[.ffffff][+zone][ BC]",
// "HH:MM:SS[.ffffff][+zone]" (the end of the day as 24:00:00); the
// infinities as 'infinity' and '-infinity'. A zone of kNoZone writes none.
QByteArray FromDate(const TPgInstant& v);
QByteArray FromTimestamp(const TPgInstant& v, int zone = kNoZone);
QByteArray FromTime(int64_t micros, int zone = kNoZone);
// The same from a TDateTime, rounded to the microsecond (FromTime takes the
// time of day only). Raise EConvertError for a value that is not finite or
// lies far beyond the server's dates.
QByteArray FromDate(TDateTime v);
QByteArray FromDateTime(TDateTime v);
QByteArray FromTime(TDateTime v);

}  // namespace pgtext
