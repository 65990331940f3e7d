// The benchmarks' own libpq helpers (libpq and the C library only, so that a
// bare-libpq baseline can use them without linking anything else).
#pragma once

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>

namespace benchpg {

// An environment variable, or `fallback` when it is unset or empty.
inline const char* Env(const char* name, const char* fallback = "")
{
    const char* v = getenv(name);
    return v && *v ? v : fallback;
}

// A bare TLS connection to VDZ_BENCH_DB (default vux2) on the test server
// named by the VDZ_TEST_PG* variables; exits on failure.
inline PGconn* ConnectBare()
{
    const char* keys[] = {"host", "port", "dbname", "user", "password", "sslmode", "client_encoding", nullptr};
    const char* vals[] = {Env("VDZ_TEST_PGHOST"), Env("VDZ_TEST_PGPORT"), Env("VDZ_BENCH_DB", "vux2"),
                          Env("VDZ_TEST_PGUSER"), Env("VDZ_TEST_PGPASSWORD"), "require", "UTF8", nullptr};
    PGconn* c = PQconnectdbParams(keys, vals, 0);
    if (PQstatus(c) != CONNECTION_OK) {
        fprintf(stderr, "%s", PQerrorMessage(c));
        exit(1);
    }
    return c;
}

}  // namespace benchpg
