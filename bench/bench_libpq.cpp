// The baseline of the log searches: bare libpq, plain C++, nothing else
// linked in. It runs the log screen's statement twice, as a first search and
// a refresh, reads every byte of every value of each result, and frees a
// result before the next search starts, so it holds one result set at a time.
// The clocks stop where the program's do: the first search once its values
// are read (its result is freed after the clock, as the program keeps its
// rows), the second one with the first result's free inside (as a refresh
// lets go of the old rows inside its time).
//
//   bench_libpq  (connection from VDZ_TEST_PGHOST, _PGPORT, _PGUSER,
//                 _PGPASSWORD; database VDZ_BENCH_DB, default vux1;
//                 start date VDZ_BENCH_FROM, default 2000-01-01)
//
// Prints one line of key=value: rows, the time of each search in ms (connect
// included in the first, as the screen's first "Cauta" connects), and the
// process's peak resident memory in KiB before connecting and after each
// search (getrusage); then,
// of the first search, the time to connect and the time to read the values.
#include <libpq-fe.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

const char* Env(const char* name, const char* fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

long PeakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

double MsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Runs the search and reads every value; returns the row count, -1 on error.
// readMs: the time spent reading the values. *held: the result, left to the
// caller to free.
long Search(PGconn* c, const char* from, unsigned long* checksum, double* readMs, PGresult** held)
{
    const char* sql = "select *\nfrom log_cron\nwhere data_log >= $1\n;";
    PGresult* r = PQexecParams(c, sql, 1, nullptr, &from, nullptr, nullptr, 0);
    const auto t0 = std::chrono::steady_clock::now();
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "%s", PQerrorMessage(c));
        PQclear(r);
        return -1;
    }
    const int rows = PQntuples(r), cols = PQnfields(r);
    unsigned long sum = 0;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const char* v = PQgetvalue(r, i, j);
            const int n = PQgetlength(r, i, j);
            for (int k = 0; k < n; ++k)
                sum += static_cast<unsigned char>(v[k]);
        }
    *checksum += sum;
    *readMs = MsSince(t0);
    *held = r;
    return rows;
}

}  // namespace

int main()
{
    const char* keys[] = {"host", "port", "dbname", "user", "password", "sslmode", "client_encoding", nullptr};
    const char* vals[] = {Env("VDZ_TEST_PGHOST", "127.0.0.1"),
                          Env("VDZ_TEST_PGPORT", "5432"),
                          Env("VDZ_BENCH_DB", "vux1"),
                          Env("VDZ_TEST_PGUSER", "vux"),
                          Env("VDZ_TEST_PGPASSWORD", ""),
                          "require",
                          "UTF8",
                          nullptr};
    const char* from = Env("VDZ_BENCH_FROM", "2000-01-01");
    unsigned long checksum = 0;

    const long baseKb = PeakKb();
    auto t0 = std::chrono::steady_clock::now();
    PGconn* c = PQconnectdbParams(keys, vals, 0);
    if (PQstatus(c) != CONNECTION_OK) {
        std::fprintf(stderr, "%s", PQerrorMessage(c));
        return 1;
    }
    const double connectMs = MsSince(t0);
    double readMs = 0;
    PGresult* first = nullptr;
    const long rows = Search(c, from, &checksum, &readMs, &first);
    const double firstMs = MsSince(t0);
    const long firstKb = PeakKb();

    t0 = std::chrono::steady_clock::now();
    PQclear(first);
    double readMs2 = 0;
    PGresult* second = nullptr;
    const long rows2 = Search(c, from, &checksum, &readMs2, &second);
    const double secondMs = MsSince(t0);
    const long secondKb = PeakKb();
    PQclear(second);
    PQfinish(c);
    if (rows < 0 || rows2 != rows)
        return 1;
    std::printf("mode=libpq rows=%ld first_ms=%.1f first_peak_kb=%ld second_ms=%.1f second_peak_kb=%ld base_kb=%ld connect_ms=%.1f "
                "read_ms=%.1f checksum=%lu\n",
                rows, firstMs, firstKb, secondMs, secondKb, baseKb, connectMs, readMs, checksum);
    return 0;
}
