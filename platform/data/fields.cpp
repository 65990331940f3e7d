/*
 * Reads and writes of one column of a dataset's current record. A read takes the dataset's text
 * cell through Cell() and converts it with the pgtext helpers. A write encodes the value into the
 * server's text form with EncodeFieldValue and hands it to the dataset through Store. Conversion
 * errors are raised again naming the field. EncodeKeepingRead lets a float, date or time written
 * back unchanged keep the exact cell the server sent. SetDataSet keeps the dataset's field list
 * and each field's index in step. The rest maps data types to field classes and looks up field
 * definitions by name.
 */
#include "platform/data/fields.h"

#include "platform/data/dataset.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

// ftGuid counts as text. Integer, float and boolean reads of a text field use this to parse the
// text leniently instead of reading it as a number cell.
bool IsTextType(TFieldType t)
{
    switch (t) {
    case ftString:
    case ftWideString:
    case ftMemo:
    case ftWideMemo:
    case ftFixedChar:
    case ftFixedWideChar:
    case ftGuid:
        return true;
    default:
        return false;
    }
}

TField::TField(TComponent* owner, TFieldType type) : TComponent(owner), type_(type)
{
    // String fields start with a length of 20; DeclareFields replaces it only when a declaration
    // gives a size above 0.
    if (type == ftWideString || type == ftString)
        Size = 20;
}

TField::~TField()
{
    // Detaching here takes this pointer out of the dataset's list, so the dataset is not left
    // holding a destroyed field.
    SetDataSet(nullptr);
}

QString TField::ClassName() const
{
    return QStringLiteral("TField");
}

void TField::SetDataSet(TDataSet* ds)
{
    // Setting the same dataset again returns at once, so the field keeps its place in the list.
    if (dataSet_ == ds)
        return;
    if (dataSet_) {
        auto& v = dataSet_->fields_;
        // After the erase, every remaining field is renumbered so that its index equals its
        // position. With fields at 0, 1 and 2, removing the one at 1 moves the former 2 to index
        // 1.
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        for (size_t i = 0; i < v.size(); ++i)
            v[i]->index_ = int(i);
    }
    dataSet_ = ds;
    index_ = -1;
    if (ds) {
        // A newly attached field goes to the end of the list, and its index is that position.
        index_ = int(ds->fields_.size());
        ds->fields_.push_back(this);
    }
}

TCellRef TField::Cell() const
{
    // Without a dataset the cell is a default TCellRef, which is null, so every read gives empty
    // text, 0 or false.
    return dataSet_ ? dataSet_->FieldCell(this) : TCellRef{};
}

bool TField::IsNull() const
{
    return Cell().isNull;
}

QString TField::AsWideString() const
{
    return CellText(Cell());
}

namespace {

bool IsTemporal(TFieldType t)
{
    return t == ftDate || t == ftDateTime || t == ftTimeStamp || t == ftTime;
}

QString Shown(const QString& s)
{
    // Cuts text to 40 characters for error messages. A 50-character text shows as its first 40
    // characters followed by "...".
    return s.size() > 40 ? s.left(40) + QStringLiteral("...") : s;
}

// Runs a conversion of the field's value; an error names the field.
template <class F>
auto Converted(const TField* f, F&& convert)
{
    try {
        // Only EConvertError is caught and renamed. Any other exception passes through unchanged.
        return convert();
    } catch (const EConvertError& e) {
        throw EConvertError(QStringLiteral("%1 (field '%2')").arg(e.Message(), f->FieldName));
    }
}

QByteArray TrimmedUtf8(const QVariant& v)
{
    // A byte array is trimmed as bytes. Any other variant goes through its string form and is then
    // encoded as UTF-8.
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray().trimmed() : v.toString().trimmed().toUtf8();
}

TCellRef RefOf(const QByteArray& b)
{
    return TCellRef{b.constData(), int(b.size()), false};
}

// Text is read with ReadInt64 first. When that fails, the message depends on the text. All digits
// with an optional sign, and more than one character, means out of range: "99999999999999999999"
// gives that error. Anything else is invalid: "12a" is invalid, and so is a lone "-", which passes
// the digit check but has size 1.
qint64 IntegerOf(const QVariant& v, bool isText)
{
    if (isText) {
        const QByteArray b = TrimmedUtf8(v);
        qint64 n;
        if (pgtext::ReadInt64(b.constData(), size_t(b.size()), n))
            return n;
        const bool integral = !b.isEmpty() && std::all_of(b.begin() + (b[0] == '-' || b[0] == '+'), b.end(),
                                                          [](char c) { return c >= '0' && c <= '9'; });
        if (integral && b.size() > 1)
            throw EConvertError(QStringLiteral("'%1' is out of range for a 64-bit integer").arg(Shown(v.toString())));
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Shown(v.toString())));
    }
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // Doubles are rounded half away from zero (2.5 becomes 3, -2.5 becomes -3) and then
        // checked against ±2^63. Writing the test as a negation also rejects NaN, because NaN
        // fails both comparisons.
        const double r = std::round(v.toDouble());
        if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
            throw EConvertError(QStringLiteral("%1 is out of range for a 64-bit integer").arg(v.toDouble()));
        return qint64(r);
    }
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // An unsigned value above INT64_MAX raises instead of wrapping to a negative number.
        if (v.toULongLong() > uint64_t(INT64_MAX))
            throw EConvertError(QStringLiteral("%1 is out of range for a 64-bit integer").arg(v.toULongLong()));
        return qint64(v.toULongLong());
    default: {
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
        return n;
    }
    }
}

double FloatOf(const QVariant& v, bool isText)
{
    if (isText) {
        const QByteArray b = TrimmedUtf8(v);
        return pgtext::ToDouble(RefOf(b));
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
    return d;
}

// A date, time stamp or time given as text, a QDate, a QDateTime (its offset
// kept unless it is local time), a QTime or a TDateTime day number.
struct TInstantValue {
    pgtext::TPgInstant at;
    int zone = pgtext::kNoZone;
};

enum class TPart { Date, DateTime, Time };

// A QDate becomes its day number with 0 microseconds. A QTime becomes day 0 with milliseconds ×
// 1000, so 01:00 gives 3,600,000,000. A QDateTime gives both parts and keeps its offset unless it
// is local time. Text is read by ReadInstant. Any other variant is taken as a TDateTime day
// number.
TInstantValue InstantOf(const QVariant& v, bool isText, TPart part)
{
    TInstantValue r;
    switch (v.typeId()) {
    case QMetaType::QDate:
        r.at = {DayNumberOf(v.toDate()), 0};
        return r;
    case QMetaType::QTime:
        r.at = {0, int64_t(v.toTime().msecsSinceStartOfDay()) * 1000};
        return r;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        r.at = {DayNumberOf(dt.date()), int64_t(dt.time().msecsSinceStartOfDay()) * 1000};
        if (dt.timeSpec() != Qt::LocalTime)
            r.zone = dt.offsetFromUtc();
        return r;
    }
    default: break;
    }
    if (isText) {
        const QByteArray b = TrimmedUtf8(v);
        const bool timeOnly = part == TPart::Time;
        // An infinite value is accepted for a date or date-time but refused for a time of day.
        if (!pgtext::ReadInstant(b.constData(), size_t(b.size()), r.at, &r.zone) || (timeOnly && r.at.Infinite()))
            throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(Shown(v.toString()), timeOnly ? QStringLiteral("time") : QStringLiteral("date")));
        return r;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(v.toString()));
    // The writers check the range. A date is the whole day of the value, a
    // time of day its fraction.
    if (part == TPart::Time) {
        // A time is produced by formatting the number as time text and reading it back. The read's
        // result is not checked here.
        const QByteArray t = pgtext::FromTime(d);
        pgtext::ReadInstant(t.constData(), size_t(t.size()), r.at);
    } else {
        pgtext::FromDate(d);  // raises for a value far beyond the server's dates
        // trunc rounds toward zero, so 45000.75 gives day 45000 and -1.5 gives day -1.
        r.at = part == TPart::Date ? pgtext::TPgInstant{int64_t(std::trunc(d)), 0} : pgtext::DateTimeToInstant(d);
    }
    return r;
}

}  // namespace

// Temporal cells are read and formatted again from their day and microseconds. A cell that cannot
// be read, or an infinite one, is shown as its raw text. A boolean shows as "True" or "False".
// Every other type shows its text unchanged.
QString TField::CellText(const TCellRef& c) const
{
    if (c.isNull)
        return QString();
    if (IsTemporal(type_)) {
        pgtext::TPgInstant instant;
        if (!pgtext::ReadInstant(c, instant) || instant.Infinite())
            return pgtext::ToString(c);  // 'infinity' and '-infinity' show as the server writes them
        // Shown from the day and time themselves, cut as the server cuts.
        switch (type_) {
        case ftDate: return DateToStr(instant.day);
        case ftTime: return TimeToStr(instant.micros);
        default: return DateTimeToStr(TDayTime{instant.day, instant.micros});
        }
    }
    if (type_ == ftBoolean)
        return pgtext::ToBool(c) ? QStringLiteral("True") : QStringLiteral("False");
    return pgtext::ToString(c);
}

QString TField::DisplayText() const
{
    return AsWideString();
}

// Reads through AsLargeInt and then narrows. A cell holding 3000000000 raises here instead of
// wrapping.
int TField::AsInteger() const
{
    const qint64 v = AsLargeInt();
    if (v < INT32_MIN || v > INT32_MAX)
        throw EConvertError(QStringLiteral("%1 is out of range for a 32-bit integer (field '%2')").arg(v).arg(FieldName));
    return int(v);
}

// A null cell reads as 0 and a boolean as 1 or 0. A text type is parsed leniently by IntegerOf
// (trimmed, with range messages). Every other type goes through pgtext::ToInt64.
qint64 TField::AsLargeInt() const
{
    const TCellRef c = Cell();
    if (c.isNull)
        return 0;
    if (type_ == ftBoolean)
        return pgtext::ToBool(c) ? 1 : 0;
    return Converted(this, [&] {
        if (IsTextType(type_))
            return IntegerOf(pgtext::ToString(c), true);
        return pgtext::ToInt64(c);
    });
}

// Text is trimmed and lower-cased before the check, so " T " reads as true and an empty text reads
// as false. A non-boolean, non-text cell reads as its number compared with 0.
bool TField::AsBoolean() const
{
    const TCellRef c = Cell();
    if (c.isNull)
        return false;
    if (type_ == ftBoolean)
        return pgtext::ToBool(c);
    if (IsTextType(type_)) {
        const QString s = pgtext::ToString(c).trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("t") || s == QLatin1String("1"))
            return true;
        if (s == QLatin1String("false") || s == QLatin1String("f") || s == QLatin1String("0") || s.isEmpty())
            return false;
        throw EConvertError(QStringLiteral("'%1' is not a valid boolean value (field '%2')").arg(Shown(pgtext::ToString(c)), FieldName));
    }
    return Converted(this, [&] { return pgtext::ToDouble(c) != 0; });
}

// Temporal and text cells are parsed as dates. Numeric cells are read as a TDateTime day number.
TDateTime TField::AsDateTime() const
{
    const TCellRef c = Cell();
    if (c.isNull)
        return 0;
    return Converted(this, [&] {
        if (IsTemporal(type_) || IsTextType(type_))
            return pgtext::ToDateTime(c);
        return pgtext::ToDouble(c);
    });
}

// A temporal cell gives its TDateTime day number, so date fields can be read as floats.
double TField::AsFloat() const
{
    const TCellRef c = Cell();
    if (c.isNull)
        return 0;
    if (type_ == ftBoolean)
        return pgtext::ToBool(c) ? 1 : 0;
    return Converted(this, [&] {
        if (IsTemporal(type_))
            return pgtext::ToDateTime(c);
        if (IsTextType(type_))
            return FloatOf(pgtext::ToString(c), true);
        return pgtext::ToDouble(c);
    });
}

QVariant TField::Value() const
{
    return Converted(this, [&] { return pgtext::ToVariant(Cell(), type_); });
}

// An invalid or null variant gives a null cell. `isText` chooses between parsing text and
// converting the variant's own type. For booleans, an empty text is refused here; SetAsWideString
// turns empty text into null before it would arrive.
TCell EncodeFieldValue(TFieldType type, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return TCell{};
    const int tid = v.typeId();
    const bool isText = tid == QMetaType::QString || tid == QMetaType::QByteArray;
    switch (type) {
    case ftBoolean: {
        if (isText) {
            const QString s = v.toString().trimmed().toLower();
            if (s == QLatin1String("true") || s == QLatin1String("t") || s == QLatin1String("1"))
                return {pgtext::FromBool(true), false};
            if (s == QLatin1String("false") || s == QLatin1String("f") || s == QLatin1String("0"))
                return {pgtext::FromBool(false), false};
            throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(Shown(v.toString())));
        }
        return {pgtext::FromBool(v.toBool()), false};
    }
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc:
        // Every integer type is encoded through the same 64-bit reading.
        return {pgtext::FromInt64(IntegerOf(v, isText)), false};
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        return {pgtext::FromDouble(FloatOf(v, isText)), false};
    case ftDate: return {pgtext::FromDate(InstantOf(v, isText, TPart::Date).at), false};
    case ftDateTime:
    case ftTimeStamp: {
        const TInstantValue i = InstantOf(v, isText, TPart::DateTime);
        return {pgtext::FromTimestamp(i.at, i.zone), false};
    }
    case ftTime: {
        const TInstantValue i = InstantOf(v, isText, TPart::Time);
        return {pgtext::FromTime(i.at.micros, i.zone), false};
    }
    default:
        // Types with no case above take a bool as "True" or "False", bytes unchanged, and anything
        // else as its string in UTF-8.
        if (tid == QMetaType::Bool)
            return {v.toBool() ? QByteArrayLiteral("True") : QByteArrayLiteral("False"), false};
        if (tid == QMetaType::QByteArray)
            return {v.toByteArray(), false};
        return {v.toString().toUtf8(), false};
    }
}

TCell TField::Encode(const QVariant& v) const
{
    return EncodeFieldValue(type_, v);
}

// The new value is encoded first. The current cell replaces it only when it reads back as the same
// value.
TCell TField::EncodeKeepingRead(const QVariant& v) const
{
    TCell enc = Encode(v);
    const TCellRef cur = Cell();
    // When either side is null there is nothing to compare, so the encoded value is used.
    if (enc.isNull || cur.isNull)
        return enc;
    if (type_ == ftFloat || type_ == ftCurrency || type_ == ftBCD || type_ == ftFMTBcd) {
        // A float is a double: a numeric of more digits, given back as the
        // double it reads as, stays as the server has it.
        double was, now;
        // A cell "1.50" reads as 1.5; writing 1.5 again keeps "1.50". Two NaN values also count as
        // equal.
        if (pgtext::ReadDouble(cur.data, size_t(cur.len), was) && pgtext::ReadDouble(enc.data.constData(), size_t(enc.data.size()), now) &&
            (was == now || (std::isnan(was) && std::isnan(now))))
            return TCell::FromRef(cur);
        return enc;
    }
    if (!IsTemporal(type_))
        return enc;
    pgtext::TPgInstant was, now;
    int wasZone = pgtext::kNoZone, nowZone = pgtext::kNoZone;
    // No preservation happens if the current cell cannot be read or is infinite, or if the encoded
    // text does not read back.
    if (!pgtext::ReadInstant(cur, was, &wasZone) || was.Infinite() || !pgtext::ReadInstant(enc.Ref(), now, &nowZone))
        return enc;
    // The value read, given back (through a TDateTime, which may not hold
    // every microsecond far from 1899): the cell stays as the server sent
    // it, its zone offset included.
    const bool sameAsRead = type_ == ftDate ? now.day == was.day
                                            : pgtext::DateTimeToInstant(pgtext::InstantToDateTime(was)) == now;
    // A new value that carries an explicit offset is always written as encoded, even when it
    // equals the value read.
    if (sameAsRead && nowZone == pgtext::kNoZone)
        return TCell::FromRef(cur);
    // A time with a zone keeps its zone.
    if (type_ == ftTime && nowZone == pgtext::kNoZone && wasZone != pgtext::kNoZone)
        return {pgtext::FromTime(now.micros, wasZone), false};
    return enc;
}

void TField::Store(TCell c)
{
    // Storing without a dataset raises a database error naming the field.
    if (!dataSet_)
        DatabaseError(QStringLiteral("Field '%1' has no dataset").arg(FieldName));
    dataSet_->SetFieldCell(this, std::move(c));
}

void TField::SetAsWideString(const QString& v)
{
    // Text types store the UTF-8 text unchanged, with no trimming and no length check. For other
    // types, empty text clears the cell to null.
    if (IsTextType(type_))
        Store(TCell{v.toUtf8(), false});
    else if (v.isEmpty())
        Store(TCell{});
    else
        Store(EncodeKeepingRead(v));
}

// Integer and boolean writes encode directly. Float and variant writes go through
// EncodeKeepingRead.
void TField::SetAsInteger(int v) { Store(Encode(QVariant(qint64(v)))); }
void TField::SetAsLargeInt(qint64 v) { Store(Encode(QVariant(v))); }
void TField::SetAsBoolean(bool v) { Store(Encode(QVariant(v))); }
void TField::SetAsFloat(double v) { Store(EncodeKeepingRead(QVariant(v))); }
void TField::SetValue(const QVariant& v) { Store(EncodeKeepingRead(v)); }
void TField::Clear() { Store(TCell{}); }

// A text field receives the DateTimeToStr form. A number field receives the day number itself.
void TField::SetAsDateTime(TDateTime v)
{
    if (IsTemporal(type_))
        Store(EncodeKeepingRead(QVariant(v)));
    else if (IsTextType(type_))
        Store({DateTimeToStr(v).toUtf8(), false});
    else
        Store(Encode(QVariant(v)));
}

// Any type not listed here, ftWord and ftAutoInc included, maps to ftWideString.
TFieldType FieldClassType(TFieldType type)
{
    switch (type) {
    case ftBoolean:
    case ftDate:
    case ftTime:
    case ftSmallint:
    case ftInteger:
    case ftLargeint: return type;
    case ftDateTime:
    case ftTimeStamp: return ftDateTime;
    case ftFloat:
    case ftBCD:
    case ftFMTBcd:
    case ftCurrency: return ftFloat;
    case ftWideMemo:
    case ftMemo: return ftWideMemo;
    default: return ftWideString;
    }
}

TField* CreateFieldForType(TFieldType type, TComponent* owner)
{
    switch (FieldClassType(type)) {
    case ftBoolean: return new TBooleanField(owner);
    case ftDate: return new TDateField(owner);
    case ftDateTime: return new TDateTimeField(owner);
    case ftTime: return new TTimeField(owner);
    case ftSmallint: return new TSmallintField(owner);
    case ftInteger: return new TIntegerField(owner);
    case ftLargeint: return new TLargeintField(owner);
    case ftFloat: return new TFloatField(owner);
    case ftWideMemo: return new TWideMemoField(owner);
    default: return new TWideStringField(owner);
    }
}

const TFieldDef* TFieldDefs::FindOrNull(const QString& name) const
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &defs_[size_t(i)];
}

// The match ignores case. With duplicate names the first wins, and an absent name gives -1.
int TFieldDefs::IndexOf(const QString& name) const
{
    for (size_t i = 0; i < defs_.size(); ++i)
        if (defs_[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Raises "Field '...' not found" where FindOrNull would return null.
const TFieldDef& TFieldDefs::Find(const QString& name) const
{
    const TFieldDef* d = FindOrNull(name);
    if (!d)
        DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return *d;
}
