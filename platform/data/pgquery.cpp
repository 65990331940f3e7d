#include "platform/data/pgquery.h"

#include <libpq-fe.h>

#include <algorithm>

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

// ---------------------------------------------------------------- query

TPgQuery::TPgQuery(TComponent* owner) : TDataSet(owner) {}

TPgQuery::~TPgQuery()
{
    if (masterSource_) {
        auto& d = masterSource_->details_;
        d.erase(std::remove(d.begin(), d.end(), this), d.end());
    }
}

void TPgQuery::SetConnection(TPgConnection* c)
{
    if (c == connection_)
        return;
    Close();
    if (connection_)
        RemoveFreeNotification(connection_);
    connection_ = c;
    table_.reset();
    if (c)
        FreeNotification(c);
}

void TPgQuery::Notification(TComponent* component, TOperation operation)
{
    if (operation != TOperation::opRemove)
        return;
    if (component == connection_) {
        connection_ = nullptr;
        table_.reset();
    }
    if (component == masterSource_)
        masterSource_ = nullptr;
}

void TPgQuery::SetSQL(const QStringList& lines)
{
    Close();
    sql_ = lines;
    Parsed();
}

const TParsedSql& TPgQuery::Parsed()
{
    const QString text = sql_.join(QLatin1Char('\n'));
    if (text != parsedText_ || parsed_.sql.isEmpty()) {
        parsed_ = ParseSqlParams(text);
        parsedText_ = text;
        params_.Rebuild(parsed_.names);
        table_.reset();
    }
    return parsed_;
}

TParams& TPgQuery::Params()
{
    Parsed();
    return params_;
}

std::vector<TPgParamValue> TPgQuery::ParamValues(const TParsedSql& p)
{
    std::vector<TPgParamValue> values;
    values.reserve(size_t(p.names.size()));
    for (const QString& n : p.names)
        values.push_back(params_.ParamByName(n).Encode());
    return values;
}

QByteArray TPgQuery::InnerStatement()
{
    // The statement as a subquery: without its closing semicolons, and with
    // a line break after it so a trailing line comment ends there.
    QByteArray inner = Parsed().sql.trimmed();
    while (inner.endsWith(';'))
        inner = inner.chopped(1).trimmed();
    return inner + '\n';
}

std::vector<std::pair<unsigned, int>> TPgQuery::ResultOrigins() const
{
    std::vector<std::pair<unsigned, int>> o;
    PGresult* r = result_.get();
    if (!r)
        return o;
    const int n = PQnfields(r);
    o.reserve(size_t(n));
    for (int c = 0; c < n; ++c)
        o.emplace_back(unsigned(PQftable(r, c)), PQftablecol(r, c));
    return o;
}

void TPgQuery::InternalOpen()
{
    if (!connection_)
        DatabaseError(QStringLiteral("No connection is assigned"));
    const TParsedSql& p = Parsed();
    QByteArray sql = p.sql;
    if (MasterDataSet()) {
        ApplyMasterValues();
        if (!masterHadRow_) {
            // No master row: no rows here. An open detail keeps its fields;
            // one being opened reads only the statement's description.
            if (Active() && result_) {
                store_.Reset(nullptr, store_.Columns());
                ResetRows();
                return;
            }
            sql = "select * from (" + InnerStatement() + ") as q limit 0";
        }
    }
    const std::vector<TPgParamValue> values = ParamValues(p);
    // A refresh has let go of the rows; the result behind them goes too
    // before the new one is read.
    result_.reset();
    TPgResultPtr res = connection_->Exec(sql, values);
    if (PQresultStatus(res.get()) != PGRES_TUPLES_OK)
        DatabaseError(QStringLiteral("The statement returns no rows"));
    PGresult* r = res.get();
    const int ncols = PQnfields(r);
    TFieldDefs defs;
    for (int c = 0; c < ncols; ++c) {
        TFieldDef d;
        d.Name = QString::fromUtf8(PQfname(r, c));
        d.TypeOid = PQftype(r, c);
        d.DataType = PgTypeToFieldType(d.TypeOid, PQfmod(r, c), &d.Size);
        defs.Add(d);
    }
    TFieldDefs old = fieldDefs_;
    fieldDefs_ = defs;
    try {
        BindFields();
    } catch (...) {
        fieldDefs_ = old;
        throw;
    }
    result_ = res;
    store_.Reset(std::make_shared<TPgResultRows>(std::move(res)), ncols);
    ResetRows();
}

void TPgQuery::InternalClose()
{
    result_.reset();
}
