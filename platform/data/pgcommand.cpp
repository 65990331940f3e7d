// SQL commands and stored-function calls.
#include "platform/data/pgquery.h"

#include <libpq-fe.h>

#include <cstdlib>

TParams& TPgSQL::Params()
{
    const QString text = sql_.join(QLatin1Char('\n'));
    if (text != parsedText_) {
        parsed_ = ParseSqlParams(text);
        parsedText_ = text;
        params_.Rebuild(parsed_.names);
    }
    return params_;
}

void TPgSQL::Execute()
{
    if (!Connection)
        DatabaseError(QStringLiteral("No connection is assigned"), this);
    Params();
    std::vector<TPgParamValue> values;
    for (const QString& n : parsed_.names)
        values.push_back(params_.ParamByName(n).Encode());
    TPgResultPtr r = Connection->Exec(parsed_.sql, values);
    rowsAffected_ = atoi(PQcmdTuples(r.get()));
}

void TPgStoredProc::ExecProc()
{
    if (!Connection)
        DatabaseError(QStringLiteral("No connection is assigned"), this);
    const TParsedSql p = ParseSqlParams(sql_.join(QLatin1Char('\n')));
    std::vector<TPgParamValue> values;
    for (const QString& n : p.names)
        values.push_back(params_.ParamByName(n).Encode());
    TPgResultPtr r = Connection->Exec(p.sql, values);
    TParam* result = params_.FindParam(QStringLiteral("result"));
    if (result && PQntuples(r.get()) > 0 && PQnfields(r.get()) > 0) {
        if (PQgetisnull(r.get(), 0, 0))
            result->Clear();
        else {
            const QByteArray v(PQgetvalue(r.get(), 0, 0), PQgetlength(r.get(), 0, 0));
            if (result->DataType == ftBoolean)
                result->SetValue(v.startsWith('t'));
            else
                result->SetValue(QString::fromUtf8(v));
        }
    }
}
