#include "platform/data/pgquery.h"

#include "platform/data/pgread.h"

#include <libpq-fe.h>

#include <algorithm>

// ---------------------------------------------------------------- query

TPgQuery::TPgQuery(TComponent* owner) : TDataSet(owner) {}

TPgQuery::~TPgQuery()
{
    if (masterSource_)
        masterSource_->RemoveFollower(this);
}

void TPgQuery::SetConnection(TPgConnection* c)
{
    if (c == connection_)
        return;
    Close();
    AttachConnection(this, c);
    table_.reset();
}

void TPgQuery::Notification(TComponent* component, TOperation operation)
{
    if (operation != TOperation::opRemove)
        return;
    if (ConnectionGone(component))
        table_.reset();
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
    bool reparsed = false;
    ParseText(&reparsed);
    if (reparsed) {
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
    // A refresh has let go of the rows; the description behind them goes
    // too before the new rows are read.
    result_.reset();
    // A detail query reads the few rows of its master's row in one round
    // trip; a search reads in chunks.
    TPgRows read = PgReadRows(*connection_, sql, values, !MasterDataSet());
    if (!read.rows)
        DatabaseError(QStringLiteral("The statement returns no rows"));
    PGresult* r = read.description.get();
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
    result_ = std::move(read.description);
    store_.Reset(std::move(read.rows), ncols);
    ResetRows();
}

void TPgQuery::InternalClose()
{
    result_.reset();
}
