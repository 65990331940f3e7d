// Fields: typed access to one column of a dataset's current record.
#pragma once

#include "platform/data/dbcommon.h"
#include "platform/data/pgtext.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/dateutils.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

class TDataSet;

enum class TFieldKind { fkData, fkCalculated };

// One cell held by the layer: PostgreSQL's text form, or null.
struct TCell {
    QByteArray data;
    bool isNull = true;
    TCellRef Ref() const { return isNull ? TCellRef{} : TCellRef{data.constData(), int(data.size()), false}; }
    static TCell FromRef(const TCellRef& r) { return r.isNull ? TCell{} : TCell{QByteArray(r.data, r.len), false}; }
    bool operator==(const TCell& o) const { return isNull == o.isNull && (isNull || data == o.data); }
};

class TField : public TComponent {
public:
    TField(TComponent* owner, TFieldType type);
    ~TField() override;
    QString ClassName() const override;

    // Declaration.
    QString FieldName;
    int Size = 0;
    bool Required = false;
    bool ReadOnly = false;
    TFieldKind FieldKind = TFieldKind::fkData;
    bool Calculated() const { return FieldKind == TFieldKind::fkCalculated; }
    TFieldType DataType() const { return type_; }

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* ds);  // adds the field to the dataset's list
    int Index() const { return index_; }

    // Reads (SQL NULL reads as empty text, 0 and false).
    bool IsNull() const;
    QString AsWideString() const;
    QString AsString() const { return AsWideString(); }
    int AsInteger() const;
    qint64 AsLargeInt() const;
    bool AsBoolean() const;
    TDateTime AsDateTime() const;
    double AsFloat() const;
    QVariant Value() const;
    QString DisplayText() const;
    TCellRef Cell() const;

    // Writes: the dataset must be editing or inserting (or calculating, for
    // a calculated field); a read-only field refuses.
    void SetAsWideString(const QString& v);
    void SetAsString(const QString& v) { SetAsWideString(v); }
    void SetAsInteger(int v);
    void SetAsLargeInt(qint64 v);
    void SetAsBoolean(bool v);
    void SetAsDateTime(TDateTime v);
    void SetAsFloat(double v);
    void SetValue(const QVariant& v);
    void Clear();

    // Text form of a cell as this field shows it.
    QString CellText(const TCellRef& c) const;
    // Converts a value to this field's text form (raises EConvertError).
    TCell Encode(const QVariant& v) const;

    // Column of the dataset's record store that backs the field (-1: none).
    int column = -1;

private:
    friend class TDataSet;
    void Store(TCell c);
    // Encode for a writer: a float, date or time given back as it was read
    // keeps the cell as the server sent it (all its digits, its zone
    // offset), and a time with a zone keeps its zone.
    TCell EncodeKeepingRead(const QVariant& v) const;

    TFieldType type_;
    TDataSet* dataSet_ = nullptr;
    int index_ = -1;
};

#define VDZ_FIELD_CLASS(Cls, Type)                                              \
    class Cls : public TField {                                                 \
    public:                                                                     \
        explicit Cls(TComponent* owner = nullptr) : TField(owner, Type) {}     \
        QString ClassName() const override { return QStringLiteral(#Cls); }    \
    };
VDZ_FIELD_CLASS(TWideStringField, ftWideString)
VDZ_FIELD_CLASS(TStringField, ftString)
VDZ_FIELD_CLASS(TWideMemoField, ftWideMemo)
VDZ_FIELD_CLASS(TMemoField, ftMemo)
VDZ_FIELD_CLASS(TBooleanField, ftBoolean)
VDZ_FIELD_CLASS(TDateField, ftDate)
VDZ_FIELD_CLASS(TDateTimeField, ftDateTime)
VDZ_FIELD_CLASS(TTimeField, ftTime)
VDZ_FIELD_CLASS(TSmallintField, ftSmallint)
VDZ_FIELD_CLASS(TIntegerField, ftInteger)
VDZ_FIELD_CLASS(TLargeintField, ftLargeint)
VDZ_FIELD_CLASS(TFloatField, ftFloat)
#undef VDZ_FIELD_CLASS

// The one conversion of a value to the server's text form for a field data
// type, used by fields and parameters alike. Null gives a null cell. Raises
// EConvertError for a value the type cannot take (a text that is not such a
// value, a number out of the type's range); it never sends another value.
// Dates and times take text, QDate, QDateTime (with its offset unless it is
// local time), QTime and TDateTime day numbers.
TCell EncodeFieldValue(TFieldType type, const QVariant& v);

// Creates a field object of the class that fits a data type.
TField* CreateFieldForType(TFieldType type, TComponent* owner);
// The data type of the field that CreateFieldForType makes for a type.
TFieldType FieldClassType(TFieldType type);
bool IsTextType(TFieldType t);

// What the dataset's result offers, column by column.
class TFieldDef {
public:
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    unsigned TypeOid = 0;
};

class TFieldDefs {
public:
    int Count() const { return int(defs_.size()); }
    const TFieldDef& operator[](int i) const { return defs_[size_t(i)]; }
    // Raises the field-not-found error.
    const TFieldDef& Find(const QString& name) const;
    const TFieldDef* FindOrNull(const QString& name) const;
    int IndexOf(const QString& name) const;
    void Clear() { defs_.clear(); }
    void Add(TFieldDef d) { defs_.push_back(std::move(d)); }

private:
    std::vector<TFieldDef> defs_;
};
