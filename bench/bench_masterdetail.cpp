// Master/detail moves: a document list with its positions query linked
// through a data source, against the same detail statements sent with bare
// PQexecParams.
//
//   bench_masterdetail [runs] [moves]   the whole benchmark (default 7 runs
//                                       of 10000 moves): creates its tables,
//                                       then runs both sides as child
//                                       programs, in alternating order
//   bench_masterdetail layer MOVES      one timed run through the layer
//   bench_masterdetail_libpq MOVES      one timed run on bare libpq (this
//                                       file built with VDZ_BENCH_BASELINE:
//                                       libpq only, no Qt)
//
// The server and account come from the VDZ_TEST_PG* variables (source the
// test-env.sh of scripts/pg-test-server); the tables go to the database
// VDZ_BENCH_DB (default vux2), schema bench_md. Both sides connect over TLS
// (sslmode require) and untimed; they then time MOVES moves to the next
// document (back to the first after the last), each reading that document's
// positions. Each child prints "ms=<time>".
#include "bench_pg.h"

#include <libpq-fe.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using benchpg::ConnectBare;
using benchpg::Env;

// The detail statement as both sides send it.
const char* kDetailSql =
    "select doc_poz.data_doc, doc_poz.tip_doc, doc_poz.nr_doc, doc_poz.scv, doc_poz.articol,\n"
    "       doc_poz.cant, doc_poz.pret, doc_poz.um\n"
    "from bench_md.doc_poz\n"
    "where doc_poz.data_doc = $1\n"
    "  and doc_poz.tip_doc = $2\n"
    "  and doc_poz.nr_doc = $3\n"
    "order by doc_poz.scv";
const char* kMasterSql =
    "select data_doc, tip_doc, nr_doc, partener, moneda, operator\n"
    "from bench_md.doc\n"
    "order by data_doc, nr_doc";

}  // namespace

#ifdef VDZ_BENCH_BASELINE

int main(int argc, char** argv)
{
    const long moves = argc > 1 ? atol(argv[1]) : 10000;
    PGconn* c = ConnectBare();
    PGresult* m = PQexec(c, kMasterSql);
    if (PQresultStatus(m) != PGRES_TUPLES_OK || PQntuples(m) == 0) {
        fprintf(stderr, "%s", PQerrorMessage(c));
        return 1;
    }
    const int n = PQntuples(m);
    long rows = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 1; i <= moves; ++i) {
        const int row = int(i % n);
        const char* params[] = {PQgetvalue(m, row, 0), PQgetvalue(m, row, 1), PQgetvalue(m, row, 2)};
        PGresult* r = PQexecParams(c, kDetailSql, 3, nullptr, params, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            fprintf(stderr, "%s", PQerrorMessage(c));
            return 1;
        }
        rows += PQntuples(r);
        PQclear(r);
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    printf("ms=%.3f rows=%ld\n", ms, rows);
    PQclear(m);
    PQfinish(c);
    return 0;
}

#else

#include "platform/data/pgquery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <sched.h>

namespace {

int RunLayer(long moves)
{
    TPgConnection con;
    con.SetServer(QString::fromUtf8(Env("VDZ_TEST_PGHOST")));
    con.SetPort(atoi(Env("VDZ_TEST_PGPORT")));
    con.SetDatabase(QString::fromUtf8(Env("VDZ_BENCH_DB", "vux2")));
    con.SetUsername(QString::fromUtf8(Env("VDZ_TEST_PGUSER")));
    con.SetPassword(QString::fromUtf8(Env("VDZ_TEST_PGPASSWORD")));
    con.SSLOptions.Mode = smRequire;
    con.Options.UseUnicode = true;
    con.Options.DisconnectedMode = true;  // as the program's connections

    TPgQuery docs;
    docs.SetConnection(&con);
    docs.SetSQL(QString::fromUtf8(kMasterSql).split(QLatin1Char('\n')));
    TPgDataSource source;
    source.SetDataSet(&docs);
    TPgQuery positions;
    positions.SetConnection(&con);
    // The positions statement with named parameters in place of $1..$3.
    QString detail = QString::fromUtf8(kDetailSql);
    detail.replace(QStringLiteral("$1"), QStringLiteral(":data_doc"))
        .replace(QStringLiteral("$2"), QStringLiteral(":tip_doc"))
        .replace(QStringLiteral("$3"), QStringLiteral(":nr_doc"));
    positions.SetSQL(detail.split(QLatin1Char('\n')));
    positions.SetMasterSource(&source);
    positions.MasterFields = QStringLiteral("data_doc;tip_doc;nr_doc");
    docs.Open();
    positions.Open();

    long rows = 0;
    QElapsedTimer t;
    t.start();
    for (long i = 0; i < moves; ++i) {
        docs.Next();
        if (docs.Eof())
            docs.First();
        rows += positions.RecordCount();
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    printf("ms=%.3f rows=%ld\n", ms, rows);
    return 0;
}

void Check(PGconn* c, PGresult* r)
{
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) {
        fprintf(stderr, "%s", PQerrorMessage(c));
        exit(1);
    }
    PQclear(r);
}

// 1000 orders of 2024 with 0 to 10 positions each (5 on average), with
// Romanian article names.
void CreateTables()
{
    PGconn* c = ConnectBare();
    Check(c, PQexec(c, R"SQL(
set client_min_messages = warning;
drop schema if exists bench_md cascade;
create schema bench_md;
create table bench_md.doc (
  data_doc date not null, tip_doc varchar(7) not null, nr_doc varchar(15) not null,
  partener varchar(100), moneda varchar(3), operator varchar(100) not null,
  primary key (data_doc, tip_doc, nr_doc));
create table bench_md.doc_poz (
  data_doc date not null, tip_doc varchar(7) not null, nr_doc varchar(15) not null, scv integer not null,
  articol varchar(200) not null, cant numeric(15,3), pret numeric(15,4), um varchar(5),
  primary key (data_doc, tip_doc, nr_doc, scv));
insert into bench_md.doc
select date '2024-01-01' + (g % 360), 'Cmd_C', 'CMD' || g,
       (array['SC Ştiinţa Împreună SRL', 'Ion Ţepeş PFA', 'Brăila Mărfuri SA', 'Iaşi Tehnic SRL'])[1 + g % 4],
       (array['Lei', 'EUR'])[1 + g % 2], 'operator' || (g % 7)
from generate_series(1, 1000) g;
insert into bench_md.doc_poz
select d.data_doc, d.tip_doc, d.nr_doc, s,
       (array['Mască protecţie', 'Şurub în cruce M4', 'Cablu electric 3×1,5', 'Vopsea lavabilă albă', 'Mănuşi de lucru'])[1 + (s + length(d.nr_doc)) % 5],
       1 + (s * 7) % 40, round((2.5 + s * 1.37)::numeric, 4), 'buc'
from bench_md.doc d, generate_series(1, 10) s
where s <= (hashtext(d.nr_doc) & 1023) % 11;
analyze bench_md.doc;
analyze bench_md.doc_poz;
)SQL"));
    PQfinish(c);
}

double Child(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        fprintf(stderr, "%s failed\n", qPrintable(program));
        exit(1);
    }
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const auto m = QRegularExpression(QStringLiteral("ms=([0-9.]+)")).match(out);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "layer")
        return RunLayer(atol(argv[2]));
    const int runs = argc > 1 ? atoi(argv[1]) : 7;
    const long moves = argc > 2 ? atol(argv[2]) : 10000;
    CreateTables();
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    sched_getaffinity(0, sizeof cpus, &cpus);
    printf("master/detail: %ld moves over 1000 orders and their positions (vux2, TLS), %d CPUs for the client, %d runs\n",
           moves, CPU_COUNT(&cpus), runs);
    const QString self = QCoreApplication::applicationFilePath();
    const QString baseline = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_masterdetail_libpq");
    const QStringList layerArgs{QStringLiteral("layer"), QString::number(moves)};
    const QStringList baseArgs{QString::number(moves)};
    Child(baseline, baseArgs);  // warms the server's caches, not counted
    std::vector<double> ratios, layerMs, baseMs;
    for (int i = 0; i < runs; ++i) {
        const bool baseFirst = i % 2 == 0;
        const double a = baseFirst ? Child(baseline, baseArgs) : Child(self, layerArgs);
        const double b = baseFirst ? Child(self, layerArgs) : Child(baseline, baseArgs);
        const double base = baseFirst ? a : b, layer = baseFirst ? b : a;
        baseMs.push_back(base);
        layerMs.push_back(layer);
        ratios.push_back(layer / base);
        printf("run %d (%s first): libpq %.1f ms, layer %.1f ms, ratio %.3f\n", i + 1, baseFirst ? "libpq" : "layer", base, layer,
               layer / base);
    }
    const double med = Median(ratios);
    printf("libpq median %.1f ms, layer median %.1f ms (%.1f us a move)\n", Median(baseMs), Median(layerMs),
           Median(layerMs) * 1000 / double(moves));
    printf("ratio layer/libpq: median %.3f, range %.3f..%.3f; target <= 1.3: %s\n", med,
           *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
           med <= 1.3 ? "met" : "MISSED");
    return 0;
}

#endif
