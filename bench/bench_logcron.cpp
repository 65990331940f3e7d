// Loads the log_cron rows either through TPgQuery or through bare libpq and
// prints the time and the process's peak memory, one line of key=value.
//
//   bench_logcron query|libpq|filter  (connection from VDZ_TEST_PG* variables)
//
// filter: loads through TPgQuery, then times case-insensitive filters over the
// loaded rows and the server's own ILIKE count over the same table.
#include "platform/data/pgquery.h"

#include <libpq-fe.h>

#include <QDate>
#include <QElapsedTimer>
#include "bench/benchutil.h"

#include <QFile>
#include <cstdio>
#include <algorithm>
#include <cstring>

namespace {

// Returns the variable's bytes as they are, empty when it is unset; only the database name below
// gets a fallback.
QByteArray Env(const char* n)
{
    return qgetenv(n);
}

const char* kSql = "select *\nfrom log_cron\nwhere data_log >= $1\n;";
}  // namespace

int main(int argc, char** argv)
{
    const QByteArray mode = argc > 1 ? argv[1] : "query";
    // db falls back to "vux1" when VDZ_BENCH_DB is unset or empty; host, port, user and password
    // pass through as they are, empty when unset.
    const QByteArray host = Env("VDZ_TEST_PGHOST"), port = Env("VDZ_TEST_PGPORT"), user = Env("VDZ_TEST_PGUSER"),
                     pass = Env("VDZ_TEST_PGPASSWORD"), db = Env("VDZ_BENCH_DB").isEmpty() ? QByteArray("vux1") : Env("VDZ_BENCH_DB");
    const long baseKb = StatusKb("VmRSS:");
    QElapsedTimer t;
    long rows = 0;
    // The libpq mode's clock covers the connect and the query; it reads only the row count, not
    // the values.
    if (mode == "libpq") {
        const char* keys[] = {"host", "port", "dbname", "user", "password", "sslmode", "client_encoding", nullptr};
        const char* vals[] = {host.constData(), port.constData(), db.constData(), user.constData(), pass.constData(), "require", "UTF8", nullptr};
        t.start();
        PGconn* c = PQconnectdbParams(keys, vals, 0);
        if (PQstatus(c) != CONNECTION_OK) {
            fprintf(stderr, "%s", PQerrorMessage(c));
            return 1;
        }
        // The date is fixed here; VDZ_BENCH_FROM is not read in this file.
        const char* p[] = {"2000-01-01"};
        PGresult* r = PQexecParams(c, kSql, 1, nullptr, p, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            fprintf(stderr, "%s", PQerrorMessage(c));
            return 1;
        }
        rows = PQntuples(r);
        const qint64 ms = t.elapsed();
        printf("mode=libpq rows=%ld ms=%lld peak_kb=%ld base_kb=%ld\n", rows, ms, StatusKb("VmHWM:"), baseKb);
        PQclear(r);
        PQfinish(c);
        return 0;
    }
    // The query mode's connection gets the same server, TLS mode and UTF-8 setting as the libpq
    // mode.
    TPgConnection con;
    con.SetServer(QString::fromUtf8(host));
    con.SetPort(port.toInt());
    con.SetDatabase(QString::fromUtf8(db));
    con.SetUsername(QString::fromUtf8(user));
    con.SetPassword(QString::fromUtf8(pass));
    con.SSLOptions.Mode = smRequire;
    con.Options.UseUnicode = true;
    con.Options.DisconnectedMode = true;
    TPgQuery q;
    q.SetConnection(&con);
    q.SetSQL({"select *", "from log_cron", "where data_log >= :pDataLog", ";"});
    // The four fields get their types before Open, and the parameter is typed as a date.
    const struct {
        const char* name;
        TFieldType type;
    } fields[] = {{"data_log", ftDateTime}, {"aplic", ftWideMemo}, {"tip_mesaj", ftWideMemo}, {"mesaj", ftWideMemo}};
    for (const auto& f : fields) {
        TField* fld = CreateFieldForType(f.type, &q);
        fld->FieldName = QString::fromLatin1(f.name);
        fld->SetDataSet(&q);
    }
    q.ParamByName("pDataLog").DataType = ftDate;
    q.ParamByName("pDataLog").SetValue(DateToDateTime(QDate(2000, 1, 1)));
    // The clock starts only after the setup above, so it times Open and the record count.
    t.start();
    q.Open();
    rows = q.RecordCount();
    const qint64 ms = t.elapsed();
    // Modes other than "filter" stop here. The filter mode goes on with the rows already loaded.
    if (mode != "filter") {
        printf("mode=query rows=%ld ms=%lld peak_kb=%ld base_kb=%ld\n", rows, ms, StatusKb("VmHWM:"), baseKb);
        return 0;
    }
    // The filters the filter dialog writes, case-insensitive as it sets them.
    struct Case {
        const char* name;
        const char* filter;
        const char* server;
    } cases[] = {
        {"prefix", "aplic like 'APLICATIE1%'", "select count(*) from log_cron where aplic ilike 'APLICATIE1%'"},
        {"infix", "mesaj like '%DESTINATAR, STARE OK, COD 99%'", "select count(*) from log_cron where mesaj ilike '%DESTINATAR, STARE OK, COD 99%'"},
    };
    // Case-insensitive, so the client's "like" filter matches what the server's "ilike" count
    // matches, and matched and server_matched can be compared.
    q.SetFilterOptions(foCaseInsensitive);
    PGconn* c = nullptr;
    {
        // A separate bare connection for the server counts. Its status is not checked.
        const char* keys[] = {"host", "port", "dbname", "user", "password", "sslmode", nullptr};
        const char* vals[] = {host.constData(), port.constData(), db.constData(), user.constData(), pass.constData(), "require", nullptr};
        c = PQconnectdbParams(keys, vals, 0);
        // Turns off parallel plans for this session, so each server count runs without parallel
        // workers.
        PQclear(PQexec(c, "set max_parallel_workers_per_gather = 0"));
    }
    for (const Case& k : cases) {
        double best = 1e18, bestServer = 1e18;
        long count = 0, serverCount = 0;
        // Five repetitions per case. Each side keeps its fastest time, and the counts come from
        // the last repetition.
        for (int i = 0; i < 5; ++i) {
            // Clears any filter before the clock starts, so each timed run begins from the
            // unfiltered rows.
            q.SetFiltered(false);
            q.SetFilter(QString());
            QElapsedTimer ft;
            ft.start();
            q.SetFilter(QString::fromUtf8(k.filter));
            q.SetFiltered(true);
            count = q.RecordCount();
            // Nanoseconds to milliseconds with a fraction: 1,250,000 ns becomes 1.25 ms.
            best = std::min(best, ft.nsecsElapsed() / 1e6);
            ft.start();
            PGresult* r = PQexec(c, k.server);
            // The count comes back as text in row 0, column 0 and is converted with atol.
            serverCount = atol(PQgetvalue(r, 0, 0));
            PQclear(r);
            bestServer = std::min(bestServer, ft.nsecsElapsed() / 1e6);
        }
        // ratio is the client's best time over the server's. For example, 3.0 ms against 1.5 ms
        // prints 2.000.
        printf("mode=filter case=%s rows=%ld matched=%ld server_matched=%ld filter_ms=%.2f server_ms=%.2f ratio=%.3f\n", k.name, rows, count,
               serverCount, best, bestServer, best / bestServer);
    }
    PQfinish(c);
    return 0;
}
