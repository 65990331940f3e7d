// SQL commands and stored-function calls.
#include "platform/data/pgquery.h"

#include <libpq-fe.h>

#include <cstdlib>

namespace {
// Raises when the statement cannot run: no connection, or no text.
void CheckRunnable(const TComponent* self, const TPgConnection* c, const TParsedSql& p)
{
    if (!c)
        DatabaseError(QStringLiteral("No connection is assigned"), self);
    if (p.sql.trimmed().isEmpty())
        DatabaseError(QStringLiteral("No SQL statement to execute"), self);
}

// A cell of the function's result as the value of an output parameter of
// the given type (untyped: the column's own type).
QVariant CellValue(PGresult* r, int col, TFieldType type)
{
    // No row, or a SQL null, gives an invalid QVariant, which TParam reads as null.
    if (PQntuples(r) == 0 || PQgetisnull(r, 0, col))
        return QVariant();
    const TCellRef c{PQgetvalue(r, 0, col), PQgetlength(r, 0, col), false};
    if (type == ftUnknown) {
        int size = 0;
        // An untyped parameter takes the type mapped from the column's server type; the size
        // result is not used.
        type = PgTypeToFieldType(PQftype(r, col), PQfmod(r, col), &size);
    }
    return pgtext::ToVariant(c, type);
}
}  // namespace

// ---------------------------------------------------------------- commands

void TPgSQL::SetConnection(TPgConnection* c)
{
    AttachConnection(this, c);
}

void TPgSQL::Notification(TComponent* component, TOperation operation)
{
    if (operation == TOperation::opRemove)
        ConnectionGone(component);
}

TParams& TPgSQL::Params()
{
    bool reparsed = false;
    const TParsedSql& p = ParseText(&reparsed);
    // Rebuilds when the text was reparsed or the count differs, keeping the values of params whose
    // names remain; otherwise the list is returned as it is.
    if (reparsed || params_.Count() != p.names.size())
        params_.Rebuild(p.names);
    return params_;
}

void TPgSQL::Execute()
{
    // Called for its side effect: it reparses the text if needed and lines params_ up with
    // parsed_.names before ParamValues reads them.
    Params();
    CheckRunnable(this, connection_, parsed_);
    TPgResultPtr r = connection_->Exec(parsed_.sql, ParamValues(parsed_));
    // PQcmdTuples gives an empty string for commands that report no count, which atoi reads as 0.
    rowsAffected_ = atoi(PQcmdTuples(r.get()));
}

// ---------------------------------------------------------------- function calls

void TPgStoredProc::SetConnection(TPgConnection* c)
{
    AttachConnection(this, c);
}

void TPgStoredProc::Notification(TComponent* component, TOperation operation)
{
    if (operation == TOperation::opRemove)
        ConnectionGone(component);
}

QString TPgStoredProc::FunctionName() const
{
    // StoredProcName may carry a suffix after its last colon: f:2 gives the name f and overload 2;
    // with no colon the whole text is the name and the overload is 0.
    const int colon = StoredProcName.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? StoredProcName : StoredProcName.left(colon);
}

int TPgStoredProc::Overload() const
{
    const int colon = StoredProcName.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? 0 : StoredProcName.mid(colon + 1).toInt();
}

void TPgStoredProc::ExecProc()
{
    ParseText();
    CheckRunnable(this, connection_, parsed_);
    TPgResultPtr res = connection_->Exec(parsed_.sql, ParamValues(parsed_));
    PGresult* r = res.get();
    // A call that returns no row set leaves every output parameter untouched.
    if (PQresultStatus(r) != PGRES_TUPLES_OK)
        return;
    for (int i = 0; i < params_.Count(); ++i) {
        TParam& p = params_[i];
        if (p.ParamType != TParamType::ptOutput && p.ParamType != TParamType::ptInputOutput && p.ParamType != TParamType::ptResult)
            continue;
        // The quoted form makes libpq match the column name exactly, case kept; the unquoted retry
        // matches the way libpq folds unquoted names to lower case.
        int col = PQfnumber(r, ('"' + p.Name.toUtf8().replace('"', "\"\"") + '"').constData());
        if (col < 0)
            col = PQfnumber(r, p.Name.toUtf8().constData());
        // A result parameter with no column of its own name takes the first column.
        if (col < 0 && p.ParamType == TParamType::ptResult && PQnfields(r) > 0)
            col = 0;
        // Only the first row is read; an output parameter with no matching column becomes null.
        p.SetValue(col < 0 ? QVariant() : CellValue(r, col, p.DataType));
    }
}
