// PostgreSQL's text format of values (DateStyle ISO): reading cells and
// writing parameter and cell texts.
#pragma once

#include "platform/data/dbcommon.h"
#include "platform/rtl/dateutils.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace pgtext {

bool ToBool(const TCellRef& c);
qint64 ToInt64(const TCellRef& c);
double ToDouble(const TCellRef& c);
TDateTime ToDateTime(const TCellRef& c);  // date, timestamp or time
QString ToString(const TCellRef& c);
QByteArray FromBool(bool v);
QByteArray FromInt64(qint64 v);
QByteArray FromDouble(double v);
QByteArray FromDate(TDateTime v);
QByteArray FromDateTime(TDateTime v);

// A number as the server writes it ("+" allowed, nothing around it).
bool ParseNumber(const char* s, size_t n, double& v);

inline constexpr int64_t kMicrosPerDay = 86400LL * 1000000LL;
inline constexpr int64_t kPlusInfinity = INT64_MAX;
inline constexpr int64_t kMinusInfinity = INT64_MIN;

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar
// (astronomical years: 1 BC is year 0).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d);

// "YYYY-MM-DD[ HH:MM:SS[.ffffff][zone]][ BC]", "infinity", "-infinity" into
// microseconds from 1970-01-01 (the infinities as kPlusInfinity and
// kMinusInfinity). The time is read only when allowTime.
bool ParseTimestamp(const char* s, size_t n, bool allowTime, int64_t& micros);
// "HH:MM[:SS[.ffffff]][zone]" into microseconds since midnight.
bool ParseTimeCell(const char* s, size_t n, int64_t& micros);

}  // namespace pgtext
