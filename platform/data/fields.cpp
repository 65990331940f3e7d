#include "platform/data/fields.h"

#include "platform/data/dataset.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <charconv>
#include <cmath>
#include <cstring>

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
    if (type == ftWideString || type == ftString)
        Size = 20;
}

TField::~TField()
{
    SetDataSet(nullptr);
}

QString TField::ClassName() const
{
    return QStringLiteral("TField");
}

void TField::SetDataSet(TDataSet* ds)
{
    if (dataSet_ == ds)
        return;
    if (dataSet_) {
        auto& v = dataSet_->fields_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        for (size_t i = 0; i < v.size(); ++i)
            v[i]->index_ = int(i);
    }
    dataSet_ = ds;
    index_ = -1;
    if (ds) {
        index_ = int(ds->fields_.size());
        ds->fields_.push_back(this);
    }
}

TCellRef TField::Cell() const
{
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

QString TField::CellText(const TCellRef& c) const
{
    if (c.isNull)
        return QString();
    pgtext::TPgInstant instant;
    const bool temporal = type_ == ftDate || type_ == ftDateTime || type_ == ftTimeStamp || type_ == ftTime;
    if (temporal && (!pgtext::ReadInstant(c, instant) || instant.Infinite()))
        return pgtext::ToString(c);  // 'infinity' and '-infinity' show as the server writes them
    switch (type_) {
    case ftBoolean:
        return pgtext::ToBool(c) ? QStringLiteral("True") : QStringLiteral("False");
    case ftDate:
        return DateToStr(pgtext::ToDateTime(c));
    case ftDateTime:
    case ftTimeStamp:
        return DateTimeToStr(pgtext::ToDateTime(c));
    case ftTime:
        return DateTimeToQDateTime(pgtext::ToDateTime(c)).time().toString(FormatSettings().LongTimeFormat);
    default:
        return pgtext::ToString(c);
    }
}

QString TField::DisplayText() const
{
    return AsWideString();
}

int TField::AsInteger() const
{
    return int(AsLargeInt());
}

qint64 TField::AsLargeInt() const
{
    const TCellRef c = Cell();
    if (c.isNull)
        return 0;
    if (type_ == ftBoolean)
        return pgtext::ToBool(c) ? 1 : 0;
    if (IsTextType(type_)) {
        bool ok = false;
        const qint64 v = pgtext::ToString(c).trimmed().toLongLong(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(pgtext::ToString(c)));
        return v;
    }
    if (type_ == ftFloat)
        return qint64(std::llround(pgtext::ToDouble(c)));
    return pgtext::ToInt64(c);
}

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
        throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(pgtext::ToString(c)));
    }
    return pgtext::ToDouble(c) != 0;
}

TDateTime TField::AsDateTime() const
{
    const TCellRef c = Cell();
    if (c.isNull)
        return 0;
    if (type_ == ftDate || type_ == ftDateTime || type_ == ftTimeStamp || type_ == ftTime || IsTextType(type_))
        return pgtext::ToDateTime(c);
    return pgtext::ToDouble(c);
}

double TField::AsFloat() const
{
    const TCellRef c = Cell();
    if (c.isNull)
        return 0;
    if (type_ == ftBoolean)
        return pgtext::ToBool(c) ? 1 : 0;
    if (type_ == ftDate || type_ == ftDateTime || type_ == ftTime)
        return pgtext::ToDateTime(c);
    if (IsTextType(type_)) {
        bool ok = false;
        const double v = pgtext::ToString(c).trimmed().toDouble(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(pgtext::ToString(c)));
        return v;
    }
    return pgtext::ToDouble(c);
}

QVariant TField::Value() const
{
    return pgtext::ToVariant(Cell(), type_);
}

TCell TField::Encode(const QVariant& v) const
{
    if (!v.isValid() || v.isNull())
        return TCell{};
    const int tid = v.typeId();
    const bool isText = tid == QMetaType::QString || tid == QMetaType::QByteArray;
    auto text = [&] { return v.toString(); };
    switch (type_) {
    case ftBoolean: {
        if (isText) {
            const QString s = text().trimmed().toLower();
            if (s == QLatin1String("true") || s == QLatin1String("t") || s == QLatin1String("1"))
                return {pgtext::FromBool(true), false};
            if (s == QLatin1String("false") || s == QLatin1String("f") || s == QLatin1String("0"))
                return {pgtext::FromBool(false), false};
            throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text()));
        }
        return {pgtext::FromBool(v.toBool()), false};
    }
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc: {
        bool ok = true;
        qint64 n = isText ? text().trimmed().toLongLong(&ok) : v.toLongLong(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text()));
        return {pgtext::FromInt64(n), false};
    }
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: {
        bool ok = true;
        double d = isText ? QLocale::c().toDouble(text().trimmed(), &ok) : v.toDouble(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text()));
        return {pgtext::FromDouble(d), false};
    }
    case ftDate:
    case ftDateTime:
    case ftTimeStamp: {
        TDateTime dt = 0;
        if (tid == QMetaType::QDate)
            dt = DateToDateTime(v.toDate());
        else if (tid == QMetaType::QDateTime)
            dt = QDateTimeToDateTime(v.toDateTime());
        else if (isText) {
            const QByteArray b = text().trimmed().toLatin1();
            const TCellRef ref{b.constData(), int(b.size()), false};
            pgtext::TPgInstant instant;
            if (!pgtext::ReadInstant(ref, instant))
                throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text()));
            if (instant.Infinite())
                return {b, false};  // kept as the server's 'infinity' or '-infinity'
            dt = pgtext::ToDateTime(ref);
        } else
            dt = v.toDouble();
        return {type_ == ftDate ? pgtext::FromDate(dt) : pgtext::FromDateTime(dt), false};
    }
    case ftTime: {
        const TDateTime dt = isText ? 0 : v.toDouble();
        if (isText)
            return {text().toLatin1(), false};
        return {DateTimeToQDateTime(dt).time().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1(), false};
    }
    default:
        if (tid == QMetaType::Bool)
            return {v.toBool() ? QByteArrayLiteral("True") : QByteArrayLiteral("False"), false};
        return {text().toUtf8(), false};
    }
}

void TField::Store(TCell c)
{
    if (!dataSet_)
        DatabaseError(QStringLiteral("Field '%1' has no dataset").arg(FieldName));
    dataSet_->SetFieldCell(this, std::move(c));
}

void TField::SetAsWideString(const QString& v)
{
    if (IsTextType(type_))
        Store(TCell{v.toUtf8(), false});
    else if (v.isEmpty())
        Store(TCell{});
    else
        Store(Encode(v));
}

void TField::SetAsInteger(int v) { Store(Encode(QVariant(qint64(v)))); }
void TField::SetAsLargeInt(qint64 v) { Store(Encode(QVariant(v))); }
void TField::SetAsBoolean(bool v) { Store(Encode(QVariant(v))); }
void TField::SetAsFloat(double v) { Store(Encode(QVariant(v))); }
void TField::SetValue(const QVariant& v) { Store(Encode(v)); }
void TField::Clear() { Store(TCell{}); }

void TField::SetAsDateTime(TDateTime v)
{
    switch (type_) {
    case ftDate: Store({pgtext::FromDate(v), false}); break;
    case ftDateTime:
    case ftTimeStamp: Store({pgtext::FromDateTime(v), false}); break;
    case ftTime: Store(Encode(QVariant(v))); break;
    default:
        if (IsTextType(type_))
            Store({DateTimeToStr(v).toUtf8(), false});
        else
            Store({pgtext::FromDouble(v), false});
    }
}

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

int TFieldDefs::IndexOf(const QString& name) const
{
    for (size_t i = 0; i < defs_.size(); ++i)
        if (defs_[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const TFieldDef& TFieldDefs::Find(const QString& name) const
{
    const TFieldDef* d = FindOrNull(name);
    if (!d)
        DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return *d;
}
