// The built-in PostgreSQL types the layer tells apart: their object ids
// and what the layer makes of each.
#pragma once

#include "platform/data/dbcommon.h"

namespace pgoid {
constexpr unsigned kBool = 16;
constexpr unsigned kBytea = 17;
constexpr unsigned kChar = 18;
constexpr unsigned kName = 19;
constexpr unsigned kInt8 = 20;
constexpr unsigned kInt2 = 21;
constexpr unsigned kInt4 = 23;
constexpr unsigned kText = 25;
constexpr unsigned kOid = 26;
constexpr unsigned kJson = 114;
constexpr unsigned kXml = 142;
constexpr unsigned kPoint = 600;  // the geometric types run from point ...
constexpr unsigned kLine = 628;   // ... to line
constexpr unsigned kFloat4 = 700;
constexpr unsigned kFloat8 = 701;
constexpr unsigned kCircle = 718;
constexpr unsigned kBpchar = 1042;
constexpr unsigned kVarchar = 1043;
constexpr unsigned kDate = 1082;
constexpr unsigned kTime = 1083;
constexpr unsigned kTimestamp = 1114;
constexpr unsigned kTimestamptz = 1184;
constexpr unsigned kTimetz = 1266;
constexpr unsigned kNumeric = 1700;
constexpr unsigned kUuid = 2950;
}  // namespace pgoid

// Maps a PostgreSQL type to the layer's field type; *size is the field size
// (0 when the type has none).
TFieldType PgTypeToFieldType(unsigned oid, int typmod, int* size);

// Whether the type has an equality operator usable to find a row again.
bool PgTypeComparable(unsigned oid);
