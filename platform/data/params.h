// Named statement parameters (:name) and their values.
#pragma once

#include "platform/data/dbcommon.h"
#include "platform/data/pgconnection.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

enum class TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

class TParam {
public:
    QString Name;
    TFieldType DataType = ftUnknown;
    TParamType ParamType = TParamType::ptInput;

    const QVariant& Value() const { return value_; }
    void SetValue(const QVariant& v) { value_ = v; }
    void SetAsString(const QString& v) { value_ = v; }
    void SetAsDate(double dayNumber) { DataType = ftDate; value_ = dayNumber; }
    // These also give an untyped parameter their type.
    void SetAsInteger(int v) { SetTyped(ftInteger, v); }
    void SetAsLargeInt(qint64 v) { SetTyped(ftLargeint, v); }
    void SetAsFloat(double v) { SetTyped(ftFloat, v); }
    void SetAsBoolean(bool v) { SetTyped(ftBoolean, v); }
    void SetAsDateTime(double v) { SetTyped(ftDateTime, v); }
    void Clear() { value_ = QVariant(); }
    bool IsNull() const { return !value_.isValid() || value_.isNull(); }

    // Reads (null reads as empty text, 0 and false). Dates and times are
    // day numbers (TDateTime).
    QString AsString() const { return IsNull() ? QString() : value_.toString(); }
    int AsInteger() const { return value_.toInt(); }
    qint64 AsLargeInt() const { return value_.toLongLong(); }
    double AsFloat() const { return value_.toDouble(); }
    bool AsBoolean() const { return value_.toBool(); }
    double AsDateTime() const { return value_.toDouble(); }

    // The value in PostgreSQL's text form, with the type the server is told.
    // The text is the one a field of the parameter's type writes
    // (EncodeFieldValue); a value the type cannot take raises EConvertError
    // naming the parameter, and nothing is sent. Integers go as integer
    // (bigint when the value needs it) and Float as numeric, so that
    // functions and operators declared with integer, bigint, numeric or
    // double precision arguments all accept them; dates as date, date-times
    // as timestamp (timestamptz when given with a zone offset), times as time
    // (timetz with a zone), Booleans as boolean. Texts and untyped parameters
    // go without a type: the server takes the one the statement needs at
    // that place; an untyped value that is not text is written in its own
    // type's form.
    TPgParamValue Encode() const;

private:
    void SetTyped(TFieldType t, const QVariant& v)
    {
        if (DataType == ftUnknown)
            DataType = t;
        value_ = v;
    }
    QVariant value_;
};

class TParams {
public:
    int Count() const { return int(items_.size()); }
    TParam& operator[](int i) { return items_[size_t(i)]; }
    const TParam& operator[](int i) const { return items_[size_t(i)]; }
    TParam* FindParam(const QString& name);
    TParam& ParamByName(const QString& name);  // raises when missing
    // Declares a parameter; one of that name already there takes the type
    // and direction and keeps its value.
    TParam& Add(const QString& name, TFieldType type = ftUnknown, TParamType pt = TParamType::ptInput);
    // Keeps the values and types of params whose names stay.
    void Rebuild(const QStringList& names);
    void Clear() { items_.clear(); }

private:
    std::vector<TParam> items_;
};

// The statement with :name replaced by $n, and the name of each $n. String
// literals, quoted identifiers, comments and :: casts are left alone; a name
// used twice is the same $n.
struct TParsedSql {
    QByteArray sql;
    QStringList names;
};
TParsedSql ParseSqlParams(const QString& sql);

// The position of the quote that closes the quoted text (literal or quoted
// identifier) opening at `open`, a doubled quote standing for itself; the
// text's length when it is not closed.
int SqlQuotedEnd(const QString& sql, int open, bool backslashEscapes = false);

// Whether a statement's FROM clause names more than one table.
bool SqlReadsSeveralTables(const QString& sql);
// The first table of the statement's top-level FROM, as written (schema and
// quotes kept); empty when that is not a plain name: a subquery, a function
// call, or no FROM at all.
QString SqlFirstTableRead(const QString& sql);
