// Types shared by every dataset: field data types, states, errors.
#pragma once

#include "platform/rtl/sysutils.h"

#include <QString>

// Numbering follows the field-type enumeration that persisted code and the
// filter dialog compare against (ftBoolean 5, ftDate 9, ftDateTime 11, ...).
enum TFieldType : int {
    ftUnknown = 0,
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftCurrency = 7,
    ftBCD = 8,
    ftDate = 9,
    ftTime = 10,
    ftDateTime = 11,
    ftBytes = 12,
    ftVarBytes = 13,
    ftAutoInc = 14,
    ftBlob = 15,
    ftMemo = 16,
    ftFixedChar = 23,
    ftWideString = 24,
    ftLargeint = 25,
    ftGuid = 35,
    ftTimeStamp = 36,
    ftFMTBcd = 37,
    ftFixedWideChar = 38,
    ftWideMemo = 39,
};

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields, dsFilter };

class TComponent;

// Every error of the data layer. It names where it happened: the component
// (dataset, command, function call) that raised it, when there is one.
class EDatabaseError : public Exception {
public:
    explicit EDatabaseError(QString message, QString component = QString())
        : Exception(std::move(message)), component_(std::move(component))
    {
    }
    const QString& Component() const { return component_; }
    QString ClassName() const override { return QStringLiteral("EDatabaseError"); }

private:
    QString component_;
};

// An error reported by the server (or by libpq on its way there): the
// SQLSTATE and the statement that was sent, as well as the message.
class EPgError : public EDatabaseError {
public:
    EPgError(QString message, QString sqlState, QString statement = QString())
        : EDatabaseError(std::move(message)), sqlState_(std::move(sqlState)), statement_(std::move(statement))
    {
    }
    const QString& SqlState() const { return sqlState_; }
    const QString& Statement() const { return statement_; }
    QString ClassName() const override { return QStringLiteral("EPgError"); }

private:
    QString sqlState_;
    QString statement_;
};

// Raises EDatabaseError. With a named component the message starts with its
// name ("dsX: ..."), and the error keeps the name.
[[noreturn]] void DatabaseError(const QString& message, const TComponent* component = nullptr);

// A cell as the server sent it (PostgreSQL text format), without copying.
struct TCellRef {
    const char* data = nullptr;
    int len = 0;
    bool isNull = true;
};

// Filter options of a dataset (a set of flags).
enum TFilterOption : unsigned {
    foCaseInsensitive = 0x1,
    foNoPartialCompare = 0x2,
};
using TFilterOptions = unsigned;
