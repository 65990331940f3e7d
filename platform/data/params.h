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
    void Clear() { value_ = QVariant(); }
    bool IsNull() const { return !value_.isValid() || value_.isNull(); }

    // The value in PostgreSQL's text form, with a type the server is told
    // about when the declared type says more than text.
    TPgParamValue Encode() const;

private:
    QVariant value_;
};

class TParams {
public:
    int Count() const { return int(items_.size()); }
    TParam& operator[](int i) { return items_[size_t(i)]; }
    const TParam& operator[](int i) const { return items_[size_t(i)]; }
    TParam* FindParam(const QString& name);
    TParam& ParamByName(const QString& name);  // raises when missing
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
