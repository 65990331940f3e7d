// SQL commands and stored-function calls.
#include "platform/data/pgquery.h"

#include <libpq-fe.h>

#include <cstdlib>

namespace {
// Follows a connection and forgets it when it goes.
void Attach(TComponent* self, TPgConnection*& slot, TPgConnection* c)
{
    if (c == slot)
        return;
    if (slot)
        self->RemoveFreeNotification(slot);
    slot = c;
    if (c)
        self->FreeNotification(c);
}

// The statement's parameters, parsed again only when the text changed.
const TParsedSql& Parse(const QStringList& lines, QString& parsedText, TParsedSql& parsed)
{
    const QString text = lines.join(QLatin1Char('\n'));
    if (text != parsedText || parsed.sql.isEmpty()) {
        parsed = ParseSqlParams(text);
        parsedText = text;
    }
    return parsed;
}

TPgResultPtr Run(const TComponent* self, TPgConnection* c, const TParsedSql& p, TParams& params)
{
    if (!c)
        DatabaseError(QStringLiteral("No connection is assigned"), self);
    if (p.sql.trimmed().isEmpty())
        DatabaseError(QStringLiteral("No SQL statement to execute"), self);
    std::vector<TPgParamValue> values;
    values.reserve(size_t(p.names.size()));
    for (const QString& n : p.names)
        values.push_back(params.ParamByName(n).Encode());
    return c->Exec(p.sql, values);
}

// A cell of the function's result as the value of an output parameter of
// the given type (untyped: the column's own type).
QVariant CellValue(PGresult* r, int col, TFieldType type)
{
    if (PQntuples(r) == 0 || PQgetisnull(r, 0, col))
        return QVariant();
    const TCellRef c{PQgetvalue(r, 0, col), PQgetlength(r, 0, col), false};
    if (type == ftUnknown) {
        int size = 0;
        type = PgTypeToFieldType(PQftype(r, col), PQfmod(r, col), &size);
    }
    return pgtext::ToVariant(c, type);
}
}  // namespace

// ---------------------------------------------------------------- commands

void TPgSQL::SetConnection(TPgConnection* c)
{
    Attach(this, connection_, c);
}

void TPgSQL::Notification(TComponent* component, TOperation operation)
{
    if (operation == TOperation::opRemove && component == connection_)
        connection_ = nullptr;
}

TParams& TPgSQL::Params()
{
    const QString before = parsedText_;
    const TParsedSql& p = Parse(sql_, parsedText_, parsed_);
    if (parsedText_ != before || params_.Count() != p.names.size())
        params_.Rebuild(p.names);
    return params_;
}

void TPgSQL::Execute()
{
    Params();
    TPgResultPtr r = Run(this, connection_, parsed_, params_);
    rowsAffected_ = atoi(PQcmdTuples(r.get()));
}

// ---------------------------------------------------------------- function calls

void TPgStoredProc::SetConnection(TPgConnection* c)
{
    Attach(this, connection_, c);
}

void TPgStoredProc::Notification(TComponent* component, TOperation operation)
{
    if (operation == TOperation::opRemove && component == connection_)
        connection_ = nullptr;
}

QString TPgStoredProc::FunctionName() const
{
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
    Parse(sql_, parsedText_, parsed_);
    TPgResultPtr res = Run(this, connection_, parsed_, params_);
    PGresult* r = res.get();
    if (PQresultStatus(r) != PGRES_TUPLES_OK)
        return;
    for (int i = 0; i < params_.Count(); ++i) {
        TParam& p = params_[i];
        if (p.ParamType != TParamType::ptOutput && p.ParamType != TParamType::ptInputOutput && p.ParamType != TParamType::ptResult)
            continue;
        int col = PQfnumber(r, ('"' + p.Name.toUtf8().replace('"', "\"\"") + '"').constData());
        if (col < 0)
            col = PQfnumber(r, p.Name.toUtf8().constData());
        if (col < 0 && p.ParamType == TParamType::ptResult && PQnfields(r) > 0)
            col = 0;
        p.SetValue(col < 0 ? QVariant() : CellValue(r, col, p.DataType));
    }
}
