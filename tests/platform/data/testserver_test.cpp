// The test server itself: what every database test relies on.
#include "tests/fixtures/testdb.h"
#include "tests/fixtures/testenv.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace {

// A libpq connection of the test's own (not the helper's), so that the server
// log shows it under its own application name.
PGconn* RawConnect(const char* db, const char* sslmode, const QByteArray& password)
{
    const testdb::ServerParams s = testdb::Server();
    const QByteArray host = s.host.toUtf8(), port = QByteArray::number(s.port), user = s.user.toUtf8();
    // Both arrays end in nullptr, as PQconnectdbParams requires. The values point into the local
    // QByteArrays, which stay alive until the call returns.
    const char* keys[] = {"host", "port", "user", "password", "dbname", "sslmode", "application_name", nullptr};
    const char* values[] = {host.constData(), port.constData(), user.constData(), password.constData(), db,
                            sslmode, "testserver_test", nullptr};
    // An expand_dbname of 0 takes db as a plain database name, never as a connection string.
    return PQconnectdbParams(keys, values, 0);
}

TEST(TestServer, HelperConnectionsUseTls)
{
    // The helper's text result shows a boolean as "t", and the version column names the protocol,
    // such as TLS 1.3.
    EXPECT_EQ(testdb::QueryValue("vux1", "select ssl from pg_stat_ssl where pid = pg_backend_pid()"), "t");
    EXPECT_TRUE(testdb::QueryValue("vux1", "select version from pg_stat_ssl where pid = pg_backend_pid()")
                    .startsWith("TLS"));
}

// The server takes connections only over TLS, so every database test that
// connects proves TLS: a client that would go without it is refused, even
// with the right password; one that may choose gets TLS.
TEST(TestServer, OnlyTlsConnectionsAreAccepted)
{
    const QByteArray good = testdb::Server().password.toUtf8();
    // In libpq, allow first tries without encryption. Its success with TLS therefore means the
    // plain attempt was refused and retried over TLS.
    for (const char* sslmode : {"require", "prefer", "allow"}) {
        SCOPED_TRACE(sslmode);
        PGconn* ok = RawConnect("vux_mob", sslmode, good);
        EXPECT_EQ(PQstatus(ok), CONNECTION_OK) << PQerrorMessage(ok);
        // PQgetssl is non-null only when the connection uses SSL.
        EXPECT_NE(PQgetssl(ok), nullptr);
        PQfinish(ok);
    }
    // The wrong password fails at authentication, so TLS alone does not let a client in.
    PGconn* bad = RawConnect("vux_mob", "require", good + "x");
    EXPECT_EQ(PQstatus(bad), CONNECTION_BAD);
    EXPECT_NE(std::string(PQerrorMessage(bad)).find("password authentication failed"), std::string::npos);
    PQfinish(bad);

    PGconn* plain = RawConnect("vux_mob", "disable", good);
    EXPECT_EQ(PQstatus(plain), CONNECTION_BAD);
    // The server's refusal of an unencrypted connection names "no encryption" in its reason.
    EXPECT_NE(std::string(PQerrorMessage(plain)).find("no encryption"), std::string::npos) << PQerrorMessage(plain);
    PQfinish(plain);
}

TEST(TestServer, ConnectionsAreCountedFromTheLog)
{
    const qint64 mark = testdb::LogMark();
    // This runs after the mark, yet only the test's own connection must be counted.
    testdb::QueryValue("vux2", "select 1");  // the helper's own: not counted
    PGconn* c = RawConnect("vux1", "require", testdb::Server().password.toUtf8());
    ASSERT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
    PQfinish(c);
    EXPECT_EQ(testdb::ConnectionsSince(mark), 1);
    EXPECT_EQ(testdb::ConnectionsSince(mark, "vux1"), 1);
    // "vux" matches no database, so names are compared whole, not as a prefix of vux1 or vux2.
    EXPECT_EQ(testdb::ConnectionsSince(mark, "vux"), 0);
    EXPECT_EQ(testdb::ConnectionsSince(mark, "vux2"), 0);
}

TEST(TestServer, BusinessTablesCarryEveryDeclaredColumn)
{
    const char* count = "select count(*) from information_schema.columns where table_schema = 'public' "
                        "and table_name = $1";
    // These counts and the owner's table list pin the schema the business tests rely on. Changing
    // the fixture schema means changing them here.
    EXPECT_EQ(testdb::QueryValue("vux1", count, {"emitent"}), "64");
    EXPECT_EQ(testdb::QueryValue("vux1", count, {"eu"}), "117");
    EXPECT_EQ(testdb::QueryValue("vux1",
                                 "select string_agg(tablename, ',' order by tablename) from pg_tables "
                                 "where schemaname = 'public' and tableowner = 'vux'"),
              "aplicatie_mob,aplicatie_mob_emitent,articol,awb,com_int,curier_cont,doc,doc_creare,doc_email,"
              "doc_poz,doc_poz_marfa_tm,doc_stoc_extern,edi_ofertant,emitent,eu,log_cron,magazie,partener,produs,"
              "sms_nr_mobil,sms_tip_mesaj,super_login_log_apl");
    // The login log accepts its three columns alone.
    testdb::Exec("vux1", "insert into super_login_log_apl (utiliz, aplic, actiune) values ($1, $2, 'in')",
                 {"ion", "vodododizo"});
    // Only three columns were given, so a non-null data_log proves the table fills it by default.
    EXPECT_EQ(testdb::QueryValue("vux1", "select count(*) from super_login_log_apl where data_log is not null"),
              "1");
    // Restores vux1 so the inserted row does not reach later tests.
    testdb::ResetBusiness("vux1");
}

TEST(TestServer, DirectoryPointsAtThisServer)
{
    // Reset first, so the rows are the fixture's whatever earlier tests wrote. The port comes from
    // the running server, so the directory follows it.
    testdb::ResetDirectory();
    const QString port = QString::number(testdb::Server().port);
    const QList<QStringList> rows =
        testdb::QueryRows("vux_mob", "select nume_firma, ip, port::text, db_name, activ::text from m_firma "
                                     "order by db_name");
    const QList<QStringList> want = {{"Firma Unu", "127.0.0.1", port, "vux1", "true"},
                                     {"Firma Doi", "127.0.0.1", port, "vux2", "true"}};
    EXPECT_EQ(rows, want);
}

TEST(TestServer, ResetBusinessUndoesChangedRowsAndTables)
{
    // Changes of three kinds at once: a dropped column, a table emptied and an extra index. All
    // must be undone by the reset.
    testdb::Exec("vux2", "alter table emitent drop column tel_mobil; delete from sms_tip_mesaj; "
                         "create index emitent_x on emitent (cnp)");
    testdb::ResetBusiness("vux2");
    EXPECT_EQ(testdb::QueryValue("vux2", "select count(*) from information_schema.columns "
                                         "where table_name = 'emitent' and column_name = 'tel_mobil'"),
              "1");
    EXPECT_EQ(testdb::QueryValue("vux2", "select count(*) from sms_tip_mesaj"), "3");
    EXPECT_EQ(testdb::QueryValue("vux2", "select rol from aplicatie_mob_emitent where emitent = 'admin'"), "config");
}

TEST(TestServer, QueryHelpersTellNullFromEmpty)
{
    // The quote in $1 comes back intact, so the value is bound as a parameter, not pasted into the
    // SQL.
    const QList<QStringList> rows = testdb::QueryRows("vux1", "select null::text, ''::text, $1::text", {"x'y"});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0][0].isNull());
    EXPECT_FALSE(rows[0][1].isNull());
    EXPECT_TRUE(rows[0][1].isEmpty());
    EXPECT_EQ(rows[0][2], "x'y");
    // No row yields a null QString, kept apart from an empty value.
    EXPECT_TRUE(testdb::QueryValue("vux1", "select 1 where false").isNull());
    EXPECT_THROW(testdb::Exec("vux1", "select * from no_such_table"), testdb::Error);
}

TEST(TestServer, MissingEnvironmentFailsLoudly)
{
    // Unsets the port only for this scope. Server() must both throw and record a non-fatal failure
    // with the text below.
    testdb::ScopedEnv unset("VDZ_TEST_PGPORT", nullptr);
    EXPECT_NONFATAL_FAILURE(EXPECT_THROW(testdb::Server(), testdb::Error),
                            "test database environment missing: run scripts/test");
}

}  // namespace
