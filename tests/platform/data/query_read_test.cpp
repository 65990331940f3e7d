/*
 * Integration tests that run queries over a real connection to a test PostgreSQL database and
 * check what reads return. The fixture resets the business data in kDb and opens its own
 * connection before each fixture test. Tests build queries with the Query helper, bind parameters
 * by name, then open, navigate and read typed field values. One table-driven test checks
 * ParseSqlParams, which rewrites :name placeholders to positional $n markers. Other tests cover
 * declared fields, error contents, repointing a connection, disconnected mode and recovering from
 * a session the server ended.
 */
#include "datatest.h"

#include "platform/data/params.h"

#include <QThread>
#include <gtest/gtest.h>

using namespace datatest;

namespace {

class QueryRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        testdb::ResetBusiness(kDb);
        con = Connect();
    }
    std::unique_ptr<TPgConnection> con;
};

TEST_F(QueryRead, TlsIsNegotiatedUnderRequire)
{
    // Filtering pg_stat_ssl on this session's own pid must give exactly one row, which describes
    // the TLS state of this connection.
    auto q = Query(con.get(), {"select ssl, version", "from pg_stat_ssl", "where pid = pg_backend_pid()"});
    q->Open();
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_TRUE(q->FieldByName("ssl")->AsBoolean());
    EXPECT_TRUE(q->FieldByName("version")->AsWideString().startsWith("TLS"));
}

TEST_F(QueryRead, ParameterValueIsDataNotSql)
{
    auto q = Query(con.get(), {"select * from emitent where emitent = :pEmitent"});
    // Bound as a parameter, this classic injection text is compared as a literal and matches no
    // emitent. Spliced into the SQL text, it would match every row.
    q->ParamByName("pEmitent").SetAsString("x' or '1'='1");
    q->Open();
    EXPECT_EQ(q->RecordCount(), 0);
    q->Close();
    // The same value really arrives as the text it is.
    auto echo = Query(con.get(), {"select :p::text as v"});
    // Echoing through :p::text shows the server received the string byte for byte. The count
    // afterwards confirms the table still has rows.
    echo->ParamByName("p").SetAsString("x' or '1'='1; drop table emitent; --");
    echo->Open();
    EXPECT_EQ(echo->FieldByName("v")->AsWideString(), "x' or '1'='1; drop table emitent; --");
    EXPECT_EQ(testdb::QueryValue(kDb, "select count(*) > 0 from emitent"), "t");
}

TEST(SqlParams, ParserTable)
{
    // Each case gives the input, the rewritten SQL and the distinct names in first-seen order. A
    // repeated name reuses its number, so ":a, :b, :a" becomes "$1, $2, $1". Names match
    // case-insensitively and keep their first spelling. Colons inside quoted strings, E-strings
    // with backslash escapes, quoted identifiers, :: casts, line comments, nested block comments
    // and dollar-quoted strings are left alone.
    struct Case {
        const char* sql;
        const char* expected;
        QStringList names;
    } cases[] = {
        {"select * from t where a = :a", "select * from t where a = $1", {"a"}},
        {"select :a, :b, :a", "select $1, $2, $1", {"a", "b"}},
        {"select :A, :a", "select $1, $1", {"A"}},
        {"select 'x:y' , :p", "select 'x:y' , $1", {"p"}},
        {"select 'it''s :no', :p", "select 'it''s :no', $1", {"p"}},
        {"select E'a\\' :no', :p", "select E'a\\' :no', $1", {"p"}},
        {"select \"col:x\" from t where x = :p", "select \"col:x\" from t where x = $1", {"p"}},
        {"select a::text, :p::int", "select a::text, $1::int", {"p"}},
        {"select 1 -- :no\n, :p", "select 1 -- :no\n, $1", {"p"}},
        {"select /* :no /* :nested */ :no */ :p", "select /* :no /* :nested */ :no */ $1", {"p"}},
        {"select $$ :no $$, $t$ :no $t$, :p", "select $$ :no $$, $t$ :no $t$, $1", {"p"}},
        {"select '10:30'::time", "select '10:30'::time", {}},
        {"select :p_data_doc, :p_tip_doc", "select $1, $2", {"p_data_doc", "p_tip_doc"}},
    };
    for (const Case& c : cases) {
        const TParsedSql p = ParseSqlParams(QString::fromUtf8(c.sql));
        // The rewritten SQL is compared as bytes, and the input is streamed so a failure names its
        // case.
        EXPECT_EQ(p.sql, QByteArray(c.expected)) << c.sql;
        EXPECT_EQ(p.names, c.names) << c.sql;
    }
}

TEST_F(QueryRead, DeclaredColumnMissingOrOfAnotherTypeRefusesToOpen)
{
    auto q = Query(con.get(), {"select emitent from emitent"});
    // Attaching a field with SetDataSet declares it as persistent, so Open must find a result
    // column with that name and a matching type.
    auto* f = new TWideStringField(q.get());
    f->FieldName = "emitent";
    f->SetDataSet(q.get());
    auto* missing = new TWideStringField(q.get());
    missing->FieldName = "no_such_column";
    missing->SetDataSet(q.get());
    try {
        q->Open();
        FAIL() << "opened without a declared column";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains("no_such_column")) << e.Message().toStdString();
    }
    // The failed Open leaves the query inactive rather than half-open.
    EXPECT_FALSE(q->Active());

    auto q2 = Query(con.get(), {"select emitent, data_ins from emitent"});
    // Here the column exists, but the test expects data_ins not to be boolean, so Open must refuse
    // and name the column.
    auto* b = new TBooleanField(q2.get());
    b->FieldName = "data_ins";
    b->SetDataSet(q2.get());
    try {
        q2->Open();
        FAIL() << "opened with a field of another type";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains("data_ins")) << e.Message().toStdString();
    }
}

TEST_F(QueryRead, PersistentFieldsHideExtraColumnsButFieldDefsListThem)
{
    // Only "a" is declared, so Fields holds one field, while FieldDefs still describes all three
    // columns. varchar(7) maps to ftWideString with Size 7, and timestamp maps to ftDateTime.
    auto q = Query(con.get(), {"select 1 as a, 'x'::varchar(7) as b, now()::timestamp as c"});
    auto* a = new TIntegerField(q.get());
    a->FieldName = "a";
    a->SetDataSet(q.get());
    q->Open();
    EXPECT_EQ(q->Fields().size(), 1u);
    EXPECT_EQ(q->FindField("b"), nullptr);
    ASSERT_EQ(q->FieldDefs().Count(), 3);
    EXPECT_EQ(q->FieldDefs().Find("b").DataType, ftWideString);
    EXPECT_EQ(q->FieldDefs().Find("b").Size, 7);
    EXPECT_EQ(q->FieldDefs().Find("c").DataType, ftDateTime);
    EXPECT_THROW(q->FieldDefs().Find("zzz"), EDatabaseError);
}

TEST_F(QueryRead, NullReadsAsEmptyZeroAndFalse)
{
    // Every typed null reads as an empty string, 0, false and 0.0. The empty text in column e is
    // the control case and must not count as null.
    auto q = Query(con.get(), {"select null::text as t, null::int as i, null::boolean as b,",
                               "null::timestamp as d, null::float8 as f, ''::text as e"});
    q->Open();
    for (const char* n : {"t", "i", "b", "d", "f"}) {
        TField* f = q->FieldByName(n);
        EXPECT_TRUE(f->IsNull()) << n;
        EXPECT_EQ(f->AsWideString(), QString()) << n;
        EXPECT_EQ(f->AsInteger(), 0) << n;
        EXPECT_FALSE(f->AsBoolean()) << n;
        EXPECT_EQ(f->AsFloat(), 0.0) << n;
    }
    EXPECT_FALSE(q->FieldByName("e")->IsNull());
}

TEST_F(QueryRead, TypedReads)
{
    // 9000000000 does not fit in 32 bits, so it is read with AsLargeInt. The .5 seconds must come
    // back as 500 ms, and the non-ASCII text must survive a round trip.
    auto q = Query(con.get(), {"select 42 as i, 9000000000::bigint as l, 2.5::float8 as f, true as b,",
                               "'2022-06-23 14:05:06.5'::timestamp as ts, '2022-06-23'::date as d, 'Ăști ☃'::text as t"});
    q->Open();
    EXPECT_EQ(q->FieldByName("i")->AsInteger(), 42);
    EXPECT_EQ(q->FieldByName("l")->AsLargeInt(), 9000000000LL);
    EXPECT_DOUBLE_EQ(q->FieldByName("f")->AsFloat(), 2.5);
    EXPECT_TRUE(q->FieldByName("b")->AsBoolean());
    const QDateTime ts = DateTimeToQDateTime(q->FieldByName("ts")->AsDateTime());
    EXPECT_EQ(ts, QDateTime(QDate(2022, 6, 23), QTime(14, 5, 6, 500)));
    EXPECT_EQ(DateTimeToQDate(q->FieldByName("d")->AsDateTime()), QDate(2022, 6, 23));
    EXPECT_EQ(q->FieldByName("t")->AsWideString(), QString::fromUtf8("Ăști ☃"));
}

TEST_F(QueryRead, DateParameterFromDayNumberSelectsFromMidnight)
{
    // The rows bracket midnight of 23 June: one microsecond before, exactly midnight, the next
    // day, and a null. With the date parameter, >= keeps only midnight and after, and the null
    // comparison excludes the null row.
    testdb::Exec(kDb, "truncate log_cron;"
                      "insert into log_cron values ('2022-06-22 23:59:59.999999', 'a', 't', 'before'),"
                      " ('2022-06-23 00:00:00', 'a', 't', 'midnight'), ('2022-06-24 10:00', 'a', 't', 'after'),"
                      " (null, 'a', 't', 'null')");
    auto q = Query(con.get(), {"select *", "from log_cron", "where data_log >= :pDataLog", ";"});
    // The type is set before the value so that the day number is bound as a date.
    q->ParamByName("pDataLog").DataType = ftDate;
    q->ParamByName("pDataLog").SetValue(DateToDateTime(QDate(2022, 6, 23)));
    q->Open();
    QStringList seen;
    for (q->First(); !q->Eof(); q->Next())
        seen << q->FieldByName("mesaj")->AsWideString();
    seen.sort();
    EXPECT_EQ(seen, QStringList({"after", "midnight"}));
    // Refresh runs again with the parameter's new value.
    q->ParamByName("pDataLog").SetValue(DateToDateTime(QDate(2022, 6, 24)));
    // With 24 June, only the row stamped 24 June 10:00 passes.
    q->Refresh();
    EXPECT_EQ(q->RecordCount(), 1);
}

TEST_F(QueryRead, NavigationAndEmptyResult)
{
    auto q = Query(con.get(), {"select g from generate_series(1, 3) g"});
    q->Open();
    // RecNo starts at 1. Next from the last row sets Eof but leaves RecNo at 3, and Prior from
    // there lands on row 2.
    EXPECT_EQ(q->RecNo(), 1);
    EXPECT_TRUE(q->Bof());
    q->Last();
    EXPECT_EQ(q->FieldByName("g")->AsInteger(), 3);
    q->Next();
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(q->RecNo(), 3);
    q->Prior();
    EXPECT_EQ(q->FieldByName("g")->AsInteger(), 2);
    q->Close();
    q->Close();  // closing a closed query does nothing
    auto e = Query(con.get(), {"select 1 as a where false"});
    // An empty result still opens: the query is active, Eof is true, and the field exists but
    // reads as null.
    e->Open();
    EXPECT_TRUE(e->Active());
    EXPECT_EQ(e->RecordCount(), 0);
    EXPECT_TRUE(e->Eof());
    EXPECT_TRUE(e->FieldByName("a")->IsNull());
}

int BackendAlive(int pid)
{
    // Counts the pid's rows in pg_stat_activity through testdb on a separate database, not through
    // con. The result is 1 while that backend lives and 0 once it has gone.
    return testdb::QueryValue("vux2", "select count(*) from pg_stat_activity where pid = $1", {QString::number(pid)}).toInt();
}

TEST_F(QueryRead, RepointingClosesTheConnection)
{
    auto q = Query(con.get(), {"select 1"});
    q->Open();
    const int pid = con->BackendPid();
    ASSERT_NE(pid, 0);
    ASSERT_EQ(BackendAlive(pid), 1);
    // Setting the same database name keeps the session, so the backend pid stays the same.
    con->SetDatabase(kDb);  // the same value changes nothing
    EXPECT_EQ(con->BackendPid(), pid);
    // A different name disconnects and clears the pid. The next Open connects again, to vux1.
    con->SetDatabase("vux1");
    EXPECT_FALSE(con->Connected());
    EXPECT_EQ(con->BackendPid(), 0);
    // The server sees the backend go (it may take a moment to leave the view).
    for (int i = 0; i < 50 && BackendAlive(pid); ++i)
        QThread::msleep(20);
    // The loop above polls up to 50 times at 20 ms, about one second, before this final check.
    EXPECT_EQ(BackendAlive(pid), 0);
    auto q2 = Query(con.get(), {"select current_database()"});
    q2->Open();
    EXPECT_EQ(q2->Fields()[0]->AsWideString(), "vux1");
}

TEST_F(QueryRead, DisconnectedModeReleasesAfterOpenAndReusesOneConnection)
{
    // In disconnected mode the connection reports not connected after each Open or Refresh. Yet
    // Refresh and a second query see the same backend pid, and only one connection is logged since
    // the mark, so one session is reused.
    con->Options.DisconnectedMode = true;
    const qint64 mark = testdb::LogMark();
    auto q = Query(con.get(), {"select pg_backend_pid() as pid"});
    q->Open();
    EXPECT_FALSE(con->Connected());
    const int pid = q->FieldByName("pid")->AsInteger();
    q->Refresh();
    EXPECT_FALSE(con->Connected());
    EXPECT_EQ(q->FieldByName("pid")->AsInteger(), pid);
    auto q2 = Query(con.get(), {"select pg_backend_pid() as pid"});
    q2->Open();
    EXPECT_EQ(q2->FieldByName("pid")->AsInteger(), pid);
    EXPECT_EQ(testdb::ConnectionsSince(mark), 1);
    // Another SSL mode is another connection.
    con->SSLOptions.Mode = smPrefer;
    q2->Refresh();
    // Changing the SSL mode cannot reuse the kept session, so the next Refresh logs a second
    // connection.
    EXPECT_EQ(testdb::ConnectionsSince(mark), 2);
}

TEST_F(QueryRead, ErrorsCarryServerMessageSqlStateAndStatementButNoPassword)
{
    auto q = Query(con.get(), {"select * from no_such_table", "where a = :pA"});
    try {
        q->Open();
        FAIL();
    } catch (const EPgError& e) {
        // 42P01 is the standard SQLSTATE for an undefined table. The statement is stored as sent,
        // with its lines joined by newlines and :pA replaced by $1.
        EXPECT_EQ(e.SqlState(), "42P01");
        EXPECT_TRUE(e.Message().contains("no_such_table"));
        EXPECT_EQ(e.Statement(), "select * from no_such_table\nwhere a = $1");
    }
    // The layer's own errors name the dataset they come from.
    q->SetName("dsNimic");
    try {
        q->FieldByName("x");
        FAIL();
    } catch (const EDatabaseError& e) {
        // Errors raised by the data layer itself are prefixed with the dataset's name and a colon.
        EXPECT_EQ(e.Message(), "dsNimic: Field 'x' not found");
        EXPECT_EQ(e.Component(), "dsNimic");
    }
    auto bad = Connect();
    // The failure must carry the server's authentication message, but neither the wrong password
    // nor the real one.
    bad->SetPassword("wrong-password-value");
    auto q2 = Query(bad.get(), {"select 1"});
    try {
        q2->Open();
        FAIL();
    } catch (const EPgError& e) {
        EXPECT_FALSE(e.Message().contains("wrong-password-value"));
        EXPECT_FALSE(e.Message().contains(testdb::Server().password));
        EXPECT_TRUE(e.Message().contains("password authentication failed")) << e.Message().toStdString();
    }
}

TEST_F(QueryRead, DatabaseNameIsNeverAConnectionString)
{
    // The whole string is used as the database name, so the host and sslmode words are not parsed
    // as connection settings. The server reports that a database with that name does not exist.
    auto c = Connect("x host=elsewhere sslmode=disable");
    auto q = Query(c.get(), {"select 1"});
    try {
        q->Open();
        FAIL();
    } catch (const EPgError& e) {
        EXPECT_TRUE(e.Message().contains("\"x host=elsewhere sslmode=disable\" does not exist")) << e.Message().toStdString();
    }
}

TEST_F(QueryRead, AConnectionTheServerEndedIsReplacedAndTheRefreshWorks)
{
    auto q = Query(con.get(), {"select pg_backend_pid() as pid"});
    q->Open();
    const int pid = q->FieldByName("pid")->AsInteger();
    // The server ends this session, and Refresh must still succeed on a new backend with a
    // different pid.
    testdb::TerminateBackend(pid);
    EXPECT_NO_THROW(q->Refresh());
    EXPECT_NE(q->FieldByName("pid")->AsInteger(), pid);
}

}  // namespace
