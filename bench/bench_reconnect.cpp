// What it costs a search ("Cauta") on the log when the server has closed the
// kept connection meanwhile (an idle-session timeout, a restart, a pooler)
// and the layer connects again, against the same search on the kept
// connection.
//
//   bench_reconnect [pairs] [rows]   default 41 pairs over 2000 log rows
//
// The server and account come from the VDZ_TEST_PG* variables (source the
// test-env.sh of scripts/pg-test-server); the rows go to the database
// VDZ_BENCH_DB (default vux2), table bench_rc.log_cron. The connection is set
// up as the program's: disconnected mode, TLS with the server's certificate
// and host name verified, the log query with its day parameter.
//
// Each pair times one search on the kept connection and one after the server
// ended it (ended and waited for outside the clock), in alternating order.
// Printed: the medians of both, the median of the pairs' ratios (after /
// kept) and of their differences, each with its range.
#include "bench_pg.h"
#include "platform/data/pgquery.h"
#include "platform/rtl/dateutils.h"

#include <QCoreApplication>

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using benchpg::ConnectBare;
using benchpg::Env;

void Run(PGconn* c, const char* sql)
{
    PGresult* r = PQexec(c, sql);
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) {
        fprintf(stderr, "%s", PQerrorMessage(c));
        exit(1);
    }
    PQclear(r);
}

struct Range {
    double median, lo, hi;
};

Range Summary(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int pairs = argc > 1 ? atoi(argv[1]) : 41;
    const int rows = argc > 2 ? atoi(argv[2]) : 2000;

    PGconn* admin = ConnectBare();
    Run(admin, "set client_min_messages = warning; drop schema if exists bench_rc cascade; create schema bench_rc;"
               "create table bench_rc.log_cron (data_log timestamp, aplic text, tip_mesaj text, mesaj text);");
    const std::string fill =
        "insert into bench_rc.log_cron select now()::timestamp - i * interval '5 minutes', "
        "(array['Facturare lunară','Trimitere SMS','Sincronizare stocuri','Închidere zi'])[1 + i % 4], "
        "(array['info','eroare','avertizare'])[1 + i % 3], "
        "'Operaţiune încheiată pentru clientul nr. ' || i || ' — ştiinţă, împreună, ţară' "
        "from generate_series(1, " + std::to_string(rows) + ") i; analyze bench_rc.log_cron";
    Run(admin, fill.c_str());

    TPgConnection con;
    con.SetServer(QString::fromUtf8(Env("VDZ_TEST_PGHOST")));
    con.SetPort(atoi(Env("VDZ_TEST_PGPORT")));
    con.SetDatabase(QString::fromUtf8(Env("VDZ_BENCH_DB", "vux2")));
    con.SetUsername(QString::fromUtf8(Env("VDZ_TEST_PGUSER")));
    con.SetPassword(QString::fromUtf8(Env("VDZ_TEST_PGPASSWORD")));
    con.SSLOptions.Mode = smVerifyFull;
    con.SSLOptions.RootCertFile = QString::fromUtf8(Env("VDZ_TEST_PGCAFILE"));
    con.Options.DisconnectedMode = true;
    con.Options.UseUnicode = true;
    con.ApplicationName = QStringLiteral("vOdoDodizo");

    TPgQuery q;
    q.SetConnection(&con);
    q.SetSQL({"select *", "from bench_rc.log_cron", "where data_log >= :pDataLog", ";"});
    q.ParamByName("pDataLog").SetAsDateTime(Now() - 7);
    q.Open();

    using Clock = std::chrono::steady_clock;
    // New sessions are counted by the server process that serves the search.
    int newSessions = 0;
    int lastPid = con.BackendPid();
    auto search = [&] {
        const auto t0 = Clock::now();
        q.Refresh();
        const auto t1 = Clock::now();
        if (con.BackendPid() != lastPid) {
            ++newSessions;
            lastPid = con.BackendPid();
        }
        if (q.RecordCount() == 0) {
            fprintf(stderr, "the search found nothing\n");
            exit(1);
        }
        return std::chrono::duration<double, std::milli>(t1 - t0).count();
    };
    auto endSession = [&] {
        const std::string sql = "select pg_terminate_backend(" + std::to_string(con.BackendPid()) + ", 10000)";
        Run(admin, sql.c_str());
    };
    for (int i = 0; i < 3; ++i)  // warm-up
        search();

    std::vector<double> kept, after, ratio, diff;
    const int connectsBefore = newSessions;
    for (int p = 0; p < pairs; ++p) {
        double k, a;
        if (p % 2 == 0) {
            k = search();
            endSession();
            a = search();
        } else {
            endSession();
            a = search();
            k = search();
        }
        kept.push_back(k);
        after.push_back(a);
        ratio.push_back(a / k);
        diff.push_back(a - k);
    }
    if (newSessions - connectsBefore != pairs) {
        fprintf(stderr, "expected %d new connections, got %d\n", pairs, newSessions - connectsBefore);
        return 1;
    }
    const Range k = Summary(kept), a = Summary(after), r = Summary(ratio), d = Summary(diff);
    printf("search (%d rows found of %d), %d pairs\n", q.RecordCount(), rows, pairs);
    printf("  kept connection          median %.2f ms  range %.2f .. %.2f\n", k.median, k.lo, k.hi);
    printf("  after the server closed  median %.2f ms  range %.2f .. %.2f\n", a.median, a.lo, a.hi);
    printf("  ratio after/kept         median %.2f     range %.2f .. %.2f\n", r.median, r.lo, r.hi);
    printf("  added by reconnecting    median %.2f ms  range %.2f .. %.2f\n", d.median, d.lo, d.hi);
    Run(admin, "drop schema bench_rc cascade");
    PQfinish(admin);
    return 0;
}
