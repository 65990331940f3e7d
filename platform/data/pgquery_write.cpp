// Writing a query's rows back to its table, and re-reading one row.
#include "platform/data/pgquery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {
QString QuoteIdent(const QString& s)
{
    QString r = s;
    r.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

TPgParamValue CellParam(const TCell& c)
{
    return TPgParamValue{c.data, c.isNull, 0};
}

TCell ResultCell(PGresult* r, int row, int col)
{
    return PQgetisnull(r, row, col) ? TCell{} : TCell{QByteArray(PQgetvalue(r, row, col), PQgetlength(r, row, col)), false};
}

// "alias.column" as the server prints a column reference in a plan, split
// into its two names with their quotes taken off; empty when the text is an
// expression rather than a plain reference.
std::pair<QString, QString> PlanColumnRef(const QString& text)
{
    QStringList names;
    QString cur;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        if (text[i] == QLatin1Char('"')) {
            const int end = SqlQuotedEnd(text, i);
            cur += text.mid(i + 1, end - i - 1).replace(QStringLiteral("\"\""), QStringLiteral("\""));
            i = end + 1;
        } else if (text[i] == QLatin1Char('.')) {
            names << cur;
            cur.clear();
            ++i;
        } else if (text[i].isLetterOrNumber() || text[i] == QLatin1Char('_') || text[i] == QLatin1Char('$')) {
            cur += text[i++];
        } else {
            return {};
        }
    }
    names << cur;
    if (names.size() != 2)
        return {};
    return {names[0], names[1]};
}

void CollectScans(const QJsonObject& plan, const QString& rel, const QString& nsp, QStringList& aliases)
{
    if (plan.value(QLatin1String("Relation Name")).toString() == rel && plan.value(QLatin1String("Schema")).toString() == nsp)
        aliases << plan.value(QLatin1String("Alias")).toString();
    for (const QJsonValue& child : plan.value(QLatin1String("Plans")).toArray())
        CollectScans(child.toObject(), rel, nsp, aliases);
}
}  // namespace

// ---------------------------------------------------------------- update table

TPgQuery::TableInfo& TPgQuery::UpdateTable(bool forWrite)
{
    if (forWrite && ReadOnly)
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    if (!connection_)
        DatabaseError(QStringLiteral("No connection is assigned"));
    Parsed();
    auto origins = ResultOrigins();
    if (table_ && table_->sql == parsedText_ && table_->updating == UpdatingTable && table_->origins == origins)
        return *table_;
    table_.reset();
    auto info = std::make_unique<TableInfo>();
    info->sql = parsedText_;
    info->updating = UpdatingTable;
    info->origins = std::move(origins);
    auto tableOid = [this](const QString& name) -> unsigned {
        TPgResultPtr t = connection_->Exec("select to_regclass($1)::oid", {TPgParamValue{name.toUtf8(), false, 0}});
        return PQgetisnull(t.get(), 0, 0) ? 0 : unsigned(strtoul(PQgetvalue(t.get(), 0, 0), nullptr, 10));
    };
    if (!UpdatingTable.isEmpty()) {
        info->oid = tableOid(UpdatingTable);
        if (info->oid == 0)
            DatabaseError(QStringLiteral("Table '%1' to update does not exist").arg(UpdatingTable));
    } else if (const QString first = SqlFirstTableRead(parsedText_); !first.isEmpty() && (info->oid = tableOid(first))) {
        // Without a named update table the first table the statement reads
        // is written, and only its own columns.
    } else {
        // The first table cannot be told (a subquery, a function, a common
        // table expression): a statement over one table still writes it.
        if (SqlReadsSeveralTables(parsedText_))
            DatabaseError(QStringLiteral("Cannot post: the statement reads several tables, the first of them is not a table, and it names no table to update"));
        for (const auto& [table, att] : info->origins) {
            if (table == 0)
                continue;
            if (info->oid != 0 && info->oid != table)
                DatabaseError(QStringLiteral("Cannot post: the statement reads several tables, the first of them is not a table, and it names no table to update"));
            info->oid = table;
        }
        if (info->oid == 0)
            DatabaseError(QStringLiteral("Cannot post: the statement reads no table"));
    }
    LoadTableColumns(*info);
    table_ = std::move(info);
    return *table_;
}

void TPgQuery::LoadTableColumns(TableInfo& info)
{
    const QByteArray oidText = QByteArray::number(info.oid);
    TPgResultPtr cat = connection_->Exec(
        "select quote_ident(n.nspname) || '.' || quote_ident(c.relname), n.nspname, c.relname,"
        " a.attnum, a.attname, a.attgenerated <> '', has_column_privilege(c.oid, a.attnum, 'SELECT'),"
        " exists (select 1 from pg_rewrite r where r.ev_class = c.oid and r.ev_type = '3' and r.is_instead)"
        " from pg_class c join pg_namespace n on n.oid = c.relnamespace"
        " join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped"
        " where c.oid = $1::oid order by a.attnum",
        {TPgParamValue{oidText, false, 0}});
    PGresult* k = cat.get();
    if (PQntuples(k) == 0)
        DatabaseError(QStringLiteral("Table to update not found"));
    info.name = QString::fromUtf8(PQgetvalue(k, 0, 0));
    const QString nspName = QString::fromUtf8(PQgetvalue(k, 0, 1));
    const QString relName = QString::fromUtf8(PQgetvalue(k, 0, 2));
    info.insteadInsertRule = PQgetvalue(k, 0, 7)[0] == 't';
    std::map<int, QString> attName;
    std::map<int, bool> attReadable;
    for (int i = 0; i < PQntuples(k); ++i) {
        const int att = atoi(PQgetvalue(k, i, 3));
        attReadable[att] = PQgetvalue(k, i, 6)[0] == 't';
        if (PQgetvalue(k, i, 5)[0] != 't')  // a generated column is never written
            attName[att] = QString::fromUtf8(PQgetvalue(k, i, 4));
    }

    // A result column is the table's own when the server says it comes from
    // that table: a same-named column of another table or an expression never is.
    const size_t ncols = info.origins.size();
    info.column.assign(ncols, QString());
    info.typeOid.assign(ncols, 0);
    for (size_t c = 0; c < ncols; ++c) {
        info.typeOid[c] = fieldDefs_[int(c)].TypeOid;
        const auto [table, att] = info.origins[c];
        if (table == info.oid && attName.count(att))
            info.column[c] = attName[att];
    }
    if (SqlReadsSeveralTables(parsedText_))
        SeparateSelfJoin(info, relName, nspName);
    // A column read twice is written once, from its first place.
    std::map<int, int> attToCol;
    for (size_t c = 0; c < ncols; ++c) {
        if (info.column[c].isEmpty())
            continue;
        if (attToCol.count(info.origins[c].second))
            info.column[c].clear();
        else
            attToCol[info.origins[c].second] = int(c);
    }
    info.readable.assign(ncols, false);
    for (size_t c = 0; c < ncols; ++c)
        info.readable[c] = !info.column[c].isEmpty() && attReadable[info.origins[c].second];

    // The row is found by the primary key, else by the shortest unique key
    // of non-null columns, when the result carries all its columns.
    TPgResultPtr keys = connection_->Exec(
        "select array_to_string((i.indkey::int2[])[0:i.indnkeyatts - 1], ' ')"
        " from pg_index i"
        " where i.indrelid = $1::oid and i.indisunique and i.indisvalid and i.indpred is null and i.indexprs is null"
        "   and (i.indisprimary or not exists (select 1 from pg_attribute a where a.attrelid = i.indrelid"
        "        and a.attnum = any (i.indkey::int2[]) and not a.attnotnull))"
        " order by i.indisprimary desc, i.indnkeyatts, i.indexrelid",
        {TPgParamValue{oidText, false, 0}});
    for (int i = 0; i < PQntuples(keys.get()) && info.key.empty(); ++i) {
        std::vector<int> cols;
        for (const QByteArray& a : QByteArray(PQgetvalue(keys.get(), i, 0)).split(' ')) {
            auto it = attToCol.find(a.toInt());
            if (it == attToCol.end()) {
                cols.clear();
                break;
            }
            cols.push_back(it->second);
        }
        info.key = std::move(cols);
    }
}

void TPgQuery::SeparateSelfJoin(TableInfo& info, const QString& relName, const QString& nspName)
{
    // The column origin names a table, not which of its references in the
    // statement: with the table read twice (a self-join), only the columns
    // of the reference under the table's own name are its own. The plan
    // tells every reference's alias and what each output column is.
    TPgResultPtr plan = connection_->Exec("explain (verbose, format json) " + Parsed().sql, ParamValues(parsed_));
    const QJsonArray doc = QJsonDocument::fromJson(QByteArray(PQgetvalue(plan.get(), 0, 0))).array();
    const QJsonObject top = doc.at(0).toObject().value(QLatin1String("Plan")).toObject();
    QStringList aliases;
    CollectScans(top, relName, nspName, aliases);
    if (aliases.size() < 2)
        return;
    if (!aliases.contains(relName))
        DatabaseError(QStringLiteral("Cannot post: the statement reads table '%1' more than once, none of them under its own name").arg(relName));
    const QJsonArray output = top.value(QLatin1String("Output")).toArray();
    for (size_t c = 0; c < info.column.size(); ++c) {
        if (info.column[c].isEmpty())
            continue;
        const auto [alias, column] = c < size_t(output.size()) ? PlanColumnRef(output.at(int(c)).toString()) : std::pair<QString, QString>{};
        if (alias != relName || column != info.column[c])
            info.column[c].clear();
    }
}

bool TPgQuery::PostsField(const TField* f)
{
    if (!TDataSet::PostsField(f) || f->column < 0)
        return false;
    const TableInfo& t = UpdateTable();
    return size_t(f->column) < t.column.size() && !t.column[size_t(f->column)].isEmpty();
}

void TPgQuery::CheckFieldStored(const TField* f)
{
    // A column the writes leave out (another table's, the same table's read
    // through a second reference, an expression) would take the edit and lose
    // it at the post. When the table cannot be worked out, the post itself
    // refuses, so nothing is checked here.
    if (ReadOnly || !connection_ || f->column < 0)
        return;
    const TableInfo* t = nullptr;
    try {
        t = &UpdateTable(false);
    } catch (const EDatabaseError&) {
        return;
    }
    if (size_t(f->column) < t->column.size() && t->column[size_t(f->column)].isEmpty())
        DatabaseError(QStringLiteral("Field '%1' cannot be modified: its value is not a column of table %2, where this "
                                     "dataset's changes are written")
                          .arg(f->FieldName, t->name));
}

std::vector<int> TPgQuery::RowKeyColumns() const
{
    return table_ && table_->origins == ResultOrigins() ? table_->key : std::vector<int>{};
}

QString TPgQuery::WhereForRow(const TableInfo& t, const std::vector<TCell>& row, std::vector<TPgParamValue>& values) const
{
    QStringList parts;
    if (!t.key.empty()) {
        for (int c : t.key) {
            values.push_back(CellParam(row[size_t(c)]));
            parts << QStringLiteral("%1 = $%2").arg(QuoteIdent(t.column[size_t(c)])).arg(values.size());
        }
    } else {
        for (size_t c = 0; c < t.column.size(); ++c) {
            if (t.column[c].isEmpty() || !PgTypeComparable(t.typeOid[c]))
                continue;
            values.push_back(CellParam(row[c]));
            parts << QStringLiteral("%1 is not distinct from $%2").arg(QuoteIdent(t.column[c])).arg(values.size());
        }
    }
    if (parts.isEmpty())
        DatabaseError(QStringLiteral("Cannot post: no column of the result comes from table %1").arg(t.name));
    return parts.join(QStringLiteral(" and "));
}

// ---------------------------------------------------------------- writes

TPgResultPtr TPgQuery::ExecWrite(WriteKind kind, const TableInfo& t, const QByteArray& sql, const std::vector<TPgParamValue>& values,
                                 const QString& rowWhere, size_t whereValues)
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
    if (n == 1) {
        connection_->ExecAcquired("commit");
        return res;
    }
    QString message;
    if (kind == WriteKind::insert) {
        message = n == 0 ? QStringLiteral("Insert failed: the server applied the insert to 0 rows; a trigger or rule on table %1 may have diverted it").arg(t.name)
                         : QStringLiteral("Insert failed: the server applied the insert to %1 rows; a rule on table %2 may have multiplied it; nothing was stored").arg(n).arg(t.name);
    } else {
        const QString what = kind == WriteKind::update ? QStringLiteral("Update") : QStringLiteral("Delete");
        if (n > 1) {
            message = QStringLiteral("%1 failed: %2 rows match the row's values; nothing was changed").arg(what).arg(n);
        } else {
            // Nothing applied: either the row is gone or changed, or a
            // trigger or rule stopped the write of a row that is still there.
            bool there = false;
            try {
                const std::vector<TPgParamValue> key(values.begin(), values.begin() + std::ptrdiff_t(whereValues));
                there = PQntuples(connection_->ExecAcquired(QStringLiteral("select 1 from %1 where %2 limit 1").arg(t.name, rowWhere).toUtf8(), key).get()) > 0;
            } catch (const EPgError&) {
                // Not looked up: the row counts as gone.
            }
            message = there ? QStringLiteral("%1 failed: the server applied the %2 to 0 rows, though the row is still there; a trigger or rule on table %3 may have stopped it")
                                  .arg(what, what.toLower(), t.name)
                            : QStringLiteral("%1 failed: the row was changed or deleted by another user").arg(what);
        }
    }
    connection_->ExecAcquired("rollback");
    DatabaseError(message);
}

void TPgQuery::InternalPost(bool inserting, const std::vector<TCell>& oldRow, std::vector<TCell>& newRow,
                            const std::vector<bool>& changed)
{
    const TableInfo& t = UpdateTable();
    std::vector<size_t> written;
    for (TField* f : Fields()) {
        if (f->Calculated() || f->ReadOnly || f->column < 0 || t.column[size_t(f->column)].isEmpty())
            continue;
        const size_t c = size_t(f->column);
        if (!changed[c])
            continue;
        if (!inserting && newRow[c] == oldRow[c])
            continue;
        written.push_back(c);
    }
    std::vector<TPgParamValue> values;
    if (inserting) {
        QStringList cols, ph;
        for (size_t c : written) {
            values.push_back(CellParam(newRow[c]));
            cols << QuoteIdent(t.column[c]);
            ph << QStringLiteral("$%1").arg(values.size());
        }
        QString sql = cols.isEmpty() ? QStringLiteral("insert into %1 default values").arg(t.name)
                                     : QStringLiteral("insert into %1 (%2) values (%3)").arg(t.name, cols.join(QStringLiteral(", ")), ph.join(QStringLiteral(", ")));
        // The stored row's own columns come back, server defaults included,
        // so that the row can be found again: those the role may read, and
        // none when an INSTEAD rule rewrites the insert (it gives no row
        // back). An insert needs only the right to insert; a query that asks
        // for the row to be re-read reads every one of them, and the server
        // refuses the insert when that may not be done.
        const bool reread = RefreshOptions & roAfterInsert;
        std::vector<size_t> own;
        QStringList returning;
        for (size_t c = 0; c < t.column.size(); ++c)
            if (!t.column[c].isEmpty() && (reread || (t.readable[c] && !t.insteadInsertRule))) {
                own.push_back(c);
                returning << QuoteIdent(t.column[c]);
            }
        if (!returning.isEmpty())
            sql += QStringLiteral(" returning ") + returning.join(QStringLiteral(", "));
        TPgResultPtr res = ExecWrite(WriteKind::insert, t, sql.toUtf8(), values);
        if (!returning.isEmpty() && PQntuples(res.get()) == 1)
            for (size_t i = 0; i < own.size(); ++i)
                newRow[own[i]] = ResultCell(res.get(), 0, int(i));
        // Without the row in the statement's result any more (its filter no
        // longer takes it), the row keeps what was written.
        if (reread && !MatchColumns(t).empty())
            ReadRowThroughStatement(newRow, MatchColumns(t), !t.key.empty());
        return;
    }
    if (written.empty())
        return;
    // The row's values first, so that they alone also find the row. Found by
    // its key, the row is written only while the columns being changed still
    // hold what this session read: another session's change to one of them
    // is never overwritten unseen, and changes to other columns merge.
    // (Found by all its columns, the row already matches them all.)
    QString where = WhereForRow(t, oldRow, values);
    if (!t.key.empty())
        for (size_t c : written) {
            if (!PgTypeComparable(t.typeOid[c]) || std::find(t.key.begin(), t.key.end(), int(c)) != t.key.end())
                continue;
            values.push_back(CellParam(oldRow[c]));
            where += QStringLiteral(" and %1 is not distinct from $%2").arg(QuoteIdent(t.column[c])).arg(values.size());
        }
    const size_t whereValues = values.size();
    QStringList sets;
    for (size_t c : written) {
        values.push_back(CellParam(newRow[c]));
        sets << QStringLiteral("%1 = $%2").arg(QuoteIdent(t.column[c])).arg(values.size());
    }
    const QString sql = QStringLiteral("update %1 set %2 where %3").arg(t.name, sets.join(QStringLiteral(", ")), where);
    ExecWrite(WriteKind::update, t, sql.toUtf8(), values, where, whereValues);
    if (RefreshOptions & roAfterUpdate && !MatchColumns(t).empty())
        ReadRowThroughStatement(newRow, MatchColumns(t), !t.key.empty());
}

void TPgQuery::InternalDelete(const std::vector<TCell>& row)
{
    const TableInfo& t = UpdateTable();
    std::vector<TPgParamValue> values;
    const QString where = WhereForRow(t, row, values);
    ExecWrite(WriteKind::remove, t, QStringLiteral("delete from %1 where %2").arg(t.name, where).toUtf8(), values, where, values.size());
}

// ---------------------------------------------------------------- re-reading a row

std::vector<int> TPgQuery::MatchColumns(const TableInfo& t)
{
    if (!t.key.empty())
        return t.key;
    std::vector<int> own;
    for (size_t c = 0; c < t.column.size(); ++c)
        if (!t.column[c].isEmpty() && PgTypeComparable(t.typeOid[c]))
            own.push_back(int(c));
    return own;
}

bool TPgQuery::ReadRowThroughStatement(std::vector<TCell>& row, const std::vector<int>& match, bool byKey)
{
    // The statement as a subquery, its columns renamed by position so that
    // columns of the same name stay apart, restricted to the row.
    const int ncols = store_.Columns();
    QStringList names;
    for (int c = 1; c <= ncols; ++c)
        names << QStringLiteral("c%1").arg(c);
    std::vector<TPgParamValue> values = ParamValues(Parsed());
    QStringList parts;
    for (int c : match) {
        values.push_back(CellParam(row[size_t(c)]));
        parts << (byKey ? QStringLiteral("q.c%1 = $%2") : QStringLiteral("q.c%1 is not distinct from $%2")).arg(c + 1).arg(values.size());
    }
    QByteArray sql = "select * from (" + InnerStatement() + ") as q(" + names.join(QLatin1Char(',')).toUtf8() + ")";
    if (!parts.isEmpty())
        sql += " where " + parts.join(QStringLiteral(" and ")).toUtf8();
    sql += " limit 1";
    TPgResultPtr res = connection_->Exec(sql, values);
    PGresult* r = res.get();
    if (PQntuples(r) == 0)
        return false;
    for (int c = 0; c < ncols && c < PQnfields(r); ++c)
        row[size_t(c)] = ResultCell(r, 0, c);
    return true;
}

void TPgQuery::InternalRefreshRecord(std::vector<TCell>& row)
{
    if (!connection_)
        DatabaseError(QStringLiteral("No connection is assigned"));
    // The row is found by its table's key; without one by the table's own
    // columns (so computed and joined values may have changed), and when
    // the statement has no table to update, by every column read from a
    // table (or every column, when none is).
    std::vector<int> match;
    bool byKey = false;
    try {
        const TableInfo& t = UpdateTable(false);
        match = MatchColumns(t);
        byKey = !t.key.empty();
    } catch (const EPgError&) {
        throw;
    } catch (const EDatabaseError&) {
        // No single table behind the statement.
    }
    if (match.empty()) {
        // The columns read from tables; computed ones may have changed.
        const auto origins = ResultOrigins();
        for (int pass = 0; pass < 2 && match.empty(); ++pass)
            for (int c = 0; c < store_.Columns(); ++c)
                if (PgTypeComparable(fieldDefs_[c].TypeOid) && (pass == 1 || (size_t(c) < origins.size() && origins[size_t(c)].first != 0)))
                    match.push_back(c);
    }
    if (!ReadRowThroughStatement(row, match, byKey))
        DatabaseError(QStringLiteral("Refresh failed: the record is no longer there"));
}
