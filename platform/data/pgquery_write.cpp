// Writing a query's rows back to its table, and re-reading one row.
#include "platform/data/pgquery.h"

#include <QScopeGuard>

#include <libpq-fe.h>

#include <cstdlib>
#include <map>

namespace {
// Types without a usable equality operator are left out of row matching.
bool Comparable(unsigned oid)
{
    return !(oid == pgoid::kJson || oid == pgoid::kXml || (oid >= pgoid::kPoint && oid <= pgoid::kLine) || oid == pgoid::kCircle);
}

QString QuoteIdent(const QString& s)
{
    QString r = s;
    r.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

// Splits SQL into words and symbols, skipping literals and comments, with
// each token's parenthesis depth.
}  // namespace

TPgQuery::TableInfo& TPgQuery::UpdateTable()
{
    if (table_)
        return *table_;
    if (ReadOnly)
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    PGresult* r = result_.get();
    const int ncols = store_.Columns();
    auto info = std::make_unique<TableInfo>();
    if (!UpdatingTable.isEmpty()) {
        TPgResultPtr t = connection_->Exec("select to_regclass($1)::oid", {TPgParamValue{UpdatingTable.toUtf8(), false, 0}});
        if (PQgetisnull(t.get(), 0, 0))
            DatabaseError(QStringLiteral("Table '%1' to update does not exist").arg(UpdatingTable));
        info->oid = unsigned(strtoul(PQgetvalue(t.get(), 0, 0), nullptr, 10));
    } else {
        if (SqlReadsSeveralTables(parsedText_))
            DatabaseError(QStringLiteral("Cannot post: the statement reads several tables and names no table to update"));
        for (int c = 0; r && c < ncols; ++c) {
            const unsigned t = PQftable(r, c);
            if (t == 0)
                continue;
            if (info->oid != 0 && info->oid != t)
                DatabaseError(QStringLiteral("Cannot post: the statement reads several tables and names no table to update"));
            info->oid = t;
        }
        if (info->oid == 0)
            DatabaseError(QStringLiteral("Cannot post: the statement reads no table"));
    }
    const QByteArray oidText = QByteArray::number(info->oid);
    TPgResultPtr cat = connection_->Exec(
        "select quote_ident(n.nspname) || '.' || quote_ident(c.relname), a.attnum, a.attname,"
        " coalesce(a.attnum = any(i.indkey), false)"
        " from pg_class c join pg_namespace n on n.oid = c.relnamespace"
        " join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped"
        " left join pg_index i on i.indrelid = c.oid and i.indisprimary"
        " where c.oid = $1::oid order by a.attnum",
        {TPgParamValue{oidText, false, 0}});
    PGresult* k = cat.get();
    std::map<int, QString> attName;
    std::vector<int> pkAtts;
    for (int i = 0; i < PQntuples(k); ++i) {
        if (info->name.isEmpty())
            info->name = QString::fromUtf8(PQgetvalue(k, i, 0));
        const int att = atoi(PQgetvalue(k, i, 1));
        attName[att] = QString::fromUtf8(PQgetvalue(k, i, 2));
        if (PQgetvalue(k, i, 3)[0] == 't')
            pkAtts.push_back(att);
    }
    if (info->name.isEmpty())
        DatabaseError(QStringLiteral("Table to update not found"));
    info->column.assign(size_t(ncols), QString());
    info->typeOid.assign(size_t(ncols), 0);
    std::map<int, int> attToCol;
    for (int c = 0; c < ncols; ++c) {
        info->typeOid[size_t(c)] = fieldDefs_[c].TypeOid;
        int att = 0;
        if (r && PQftable(r, c) == info->oid)
            att = PQftablecol(r, c);
        else {
            // A view or a computed column: match the table's column by name.
            for (const auto& [a, n] : attName)
                if (n == fieldDefs_[c].Name)
                    att = a;
            if (r && PQftable(r, c) != 0 && PQftable(r, c) != info->oid)
                att = 0;
        }
        if (att > 0 && attName.count(att) && !attToCol.count(att)) {
            info->column[size_t(c)] = attName[att];
            attToCol[att] = c;
        }
    }
    bool pkComplete = !pkAtts.empty();
    for (int a : pkAtts) {
        if (!attToCol.count(a))
            pkComplete = false;
        else
            info->key.push_back(attToCol[a]);
    }
    if (!pkComplete)
        info->key.clear();
    table_ = std::move(info);
    return *table_;
}

std::vector<int> TPgQuery::RowKeyColumns() const
{
    return table_ ? table_->key : std::vector<int>{};
}

QString TPgQuery::WhereForRow(const std::vector<TCell>& row, std::vector<TPgParamValue>& values, bool keyOnly) const
{
    QStringList parts;
    auto add = [&](int c) {
        const TCell& v = row[size_t(c)];
        values.push_back(TPgParamValue{v.data, v.isNull, 0});
        parts << QStringLiteral("%1 is not distinct from $%2").arg(QuoteIdent(table_->column[size_t(c)])).arg(values.size());
    };
    if (!table_->key.empty()) {
        for (int c : table_->key)
            add(c);
    } else if (!keyOnly) {
        for (size_t c = 0; c < table_->column.size(); ++c)
            if (!table_->column[c].isEmpty() && Comparable(table_->typeOid[c]))
                add(int(c));
    }
    return parts.join(QStringLiteral(" and "));
}

TPgResultPtr TPgQuery::ExecWrite(const QByteArray& sql, const std::vector<TPgParamValue>& values, const QString& what)
{
    PgCheckParamValues(values, sql);  // before the transaction opens
    connection_->Acquire();
    const auto release = qScopeGuard([c = connection_] { c->Release(); });
    connection_->ExecAcquired("begin");
    TPgResultPtr res;
    try {
        res = connection_->ExecAcquired(sql, values);
    } catch (...) {
        try {
            if (connection_->Connected())
                connection_->ExecAcquired("rollback");
        } catch (...) {
        }
        throw;
    }
    const int n = atoi(PQcmdTuples(res.get()));
    if (n != 1) {
        connection_->ExecAcquired("rollback");
        if (n == 0)
            DatabaseError(QStringLiteral("%1 failed: the row was changed or deleted by another user").arg(what));
        DatabaseError(QStringLiteral("%1 failed: %2 rows match the row's values; nothing was changed").arg(what).arg(n));
    }
    connection_->ExecAcquired("commit");
    return res;
}

void TPgQuery::InternalPost(bool inserting, const std::vector<TCell>& oldRow, std::vector<TCell>& newRow,
                            const std::vector<bool>& changed)
{
    if (!connection_)
        DatabaseError(QStringLiteral("No connection is assigned"));
    TableInfo& t = UpdateTable();
    std::vector<TPgParamValue> values;
    QStringList cols, sets;
    for (TField* f : Fields()) {
        if (f->Calculated() || f->ReadOnly || f->column < 0 || t.column[size_t(f->column)].isEmpty())
            continue;
        const size_t c = size_t(f->column);
        if (!changed[c])
            continue;
        if (!inserting && newRow[c] == oldRow[c])
            continue;
        values.push_back(TPgParamValue{newRow[c].data, newRow[c].isNull, 0});
        cols << QuoteIdent(t.column[c]);
        sets << QStringLiteral("%1 = $%2").arg(QuoteIdent(t.column[c])).arg(values.size());
    }
    QString sql;
    bool readBack = false;
    if (inserting) {
        if (cols.isEmpty())
            sql = QStringLiteral("insert into %1 default values").arg(t.name);
        else {
            QStringList ph;
            for (int i = 1; i <= cols.size(); ++i)
                ph << QStringLiteral("$%1").arg(i);
            sql = QStringLiteral("insert into %1 (%2) values (%3)").arg(t.name, cols.join(QStringLiteral(", ")), ph.join(QStringLiteral(", ")));
        }
        // The stored row, server defaults included, so it can be found again.
        sql += QStringLiteral(" returning *");
        readBack = true;
    } else {
        if (sets.isEmpty())
            return;
        sql = QStringLiteral("update %1 set %2 where %3").arg(t.name, sets.join(QStringLiteral(", ")), WhereForRow(oldRow, values, false));
        if (RefreshOptions & roAfterUpdate) {
            sql += QStringLiteral(" returning *");
            readBack = true;
        }
    }
    TPgResultPtr res = ExecWrite(sql.toUtf8(), values, inserting ? QStringLiteral("Insert") : QStringLiteral("Update"));
    if (readBack && PQntuples(res.get()) == 1) {
        PGresult* r = res.get();
        for (int rc = 0; rc < PQnfields(r); ++rc) {
            const QString name = QString::fromUtf8(PQfname(r, rc));
            for (size_t c = 0; c < t.column.size(); ++c) {
                if (t.column[c] != name)
                    continue;
                newRow[c] = PQgetisnull(r, 0, rc) ? TCell{} : TCell{QByteArray(PQgetvalue(r, 0, rc), PQgetlength(r, 0, rc)), false};
            }
        }
    }
}

void TPgQuery::InternalDelete(const std::vector<TCell>& row)
{
    if (!connection_)
        DatabaseError(QStringLiteral("No connection is assigned"));
    TableInfo& t = UpdateTable();
    std::vector<TPgParamValue> values;
    const QString where = WhereForRow(row, values, false);
    ExecWrite(QStringLiteral("delete from %1 where %2").arg(t.name, where).toUtf8(), values, QStringLiteral("Delete"));
}

void TPgQuery::InternalRefreshRecord(std::vector<TCell>& row)
{
    if (!connection_)
        DatabaseError(QStringLiteral("No connection is assigned"));
    const TParsedSql& p = Parsed();
    QByteArray inner = p.sql.trimmed();
    while (inner.endsWith(';'))
        inner = inner.chopped(1).trimmed();
    std::vector<TPgParamValue> values = ParamValues(p);
    // The row is found by the table's key when the result carries it, else by
    // every comparable column.
    std::vector<int> keys;
    try {
        if (!ReadOnly)
            keys = UpdateTable().key;
    } catch (const EDatabaseError&) {
        // No single table behind the statement: match every column.
    }
    if (keys.empty())
        for (int c = 0; c < store_.Columns(); ++c)
            if (Comparable(fieldDefs_[c].TypeOid))
                keys.push_back(c);
    QStringList parts;
    for (int c : keys) {
        values.push_back(TPgParamValue{row[size_t(c)].data, row[size_t(c)].isNull, 0});
        parts << QStringLiteral("q.%1 is not distinct from $%2").arg(QuoteIdent(fieldDefs_[c].Name)).arg(values.size());
    }
    QByteArray sql = "select * from (" + inner + ") as q";
    if (!parts.isEmpty())
        sql += " where " + parts.join(QStringLiteral(" and ")).toUtf8();
    sql += " limit 2";
    TPgResultPtr res = connection_->Exec(sql, values);
    PGresult* r = res.get();
    if (PQntuples(r) == 0)
        DatabaseError(QStringLiteral("Refresh failed: the record is no longer there"));
    for (int c = 0; c < store_.Columns() && c < PQnfields(r); ++c)
        row[size_t(c)] = PQgetisnull(r, 0, c) ? TCell{} : TCell{QByteArray(PQgetvalue(r, 0, c), PQgetlength(r, 0, c)), false};
}
