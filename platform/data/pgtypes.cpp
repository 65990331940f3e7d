/*
 * Maps PostgreSQL type ids to the layer's field types and sizes, and says which types can serve to
 * find a row again by equality. PgTypeToFieldType clears *size first, so it stays 0 unless the
 * case is a sized character type, char, name or uuid.
 */
#include "platform/data/pgtypes.h"

TFieldType PgTypeToFieldType(unsigned oid, int typmod, int* size)
{
    *size = 0;
    switch (oid) {
    case pgoid::kBool: return ftBoolean;
    case pgoid::kInt8: return ftLargeint;
    case pgoid::kInt2: return ftSmallint;
    case pgoid::kInt4: return ftInteger;
    case pgoid::kOid: return ftLargeint;
    case pgoid::kFloat4:
    case pgoid::kFloat8:
    case pgoid::kNumeric: return ftFloat;
    case pgoid::kDate: return ftDate;
    case pgoid::kTimestamp:
    case pgoid::kTimestamptz: return ftDateTime;
    case pgoid::kTime:
    case pgoid::kTimetz: return ftTime;
    case pgoid::kBpchar:
    // Example: a typmod of 24 gives ftWideString of size 20; a typmod of 4 or less falls through
    // to ftWideMemo.
    case pgoid::kVarchar:
        // The type modifier of a sized character type is its length plus 4.
        if (typmod > 4) {
            *size = typmod - 4;
            return ftWideString;
        }
        return ftWideMemo;
    case pgoid::kChar: *size = 1; return ftWideString;
    case pgoid::kName: *size = 63; return ftWideString;
    case pgoid::kUuid: *size = 36; return ftGuid;
    case pgoid::kBytea: return ftBlob;
    default: return ftWideMemo;  // text and everything shown by its text form
    }
}

bool PgTypeComparable(unsigned oid)
{
    // Every id from kPoint to kLine counts as not comparable, as do json, xml and circle; every
    // other id, unknown ones included, is treated as comparable.
    return !(oid == pgoid::kJson || oid == pgoid::kXml || (oid >= pgoid::kPoint && oid <= pgoid::kLine) || oid == pgoid::kCircle);
}
