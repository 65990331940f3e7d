// The query's rows read in chunks into the column store: every cell reads as
// the server sent it, whatever the type, and the connection is left free.
#include "datatest.h"

#include "platform/data/pgread.h"
#include "platform/rtl/progress.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <libpq-fe.h>

using namespace datatest;

namespace {

class ColumnStore : public ::testing::Test {
protected:
    void SetUp() override { con = Connect(); }
    void TearDown() override { SetProgressListener(nullptr); }

    // Whether the session holds a cursor or an open transaction.
    bool SessionIdle()
    {
        TPgResultPtr r = con->Exec("select count(*) from pg_cursors where name <> ''");
        return QByteArray(PQgetvalue(r.get(), 0, 0)) == "0" && PQtransactionStatus(con->Acquire()) == PQTRANS_IDLE &&
               (con->Release(), true);
    }
    std::unique_ptr<TPgConnection> con;
};

// Each value is read back through a query whose second column is the first
// one's text as the server writes it: the two must be the same bytes. Rows
// repeat the values so the result spans several chunks.
TEST_F(ColumnStore, EveryCellReadsAsTheServerWroteIt)
{
    struct Case {
        const char* type;
        std::vector<const char*> values;  // SQL literals; null for NULL
    };
    const std::vector<Case> cases = {
        {"boolean", {"true", "false", nullptr}},
        {"smallint", {"-32768", "32767", "0", nullptr}},
        {"integer", {"-2147483648", "2147483647", "42"}},
        {"bigint", {"-9223372036854775808", "9223372036854775807", "-1"}},
        {"oid", {"4294967295", "0"}},
        {"double precision", {"0.1", "1e20", "100000", "1e15", "123456789012345", "1e-5", "0.0001", "-0", "'NaN'",
                              "'Infinity'", "'-Infinity'", "1.2345678901234567e300", "5e-324", "2.5", nullptr}},
        {"real", {"0.1", "1e6", "100000", "3.4028235e38", "1e-5", "-1.5", "16777217"}},
        {"numeric", {"1.50", "123456789012345678901234567890.123", "'NaN'", "0"}},
        {"date", {"'2025-01-01'", "'0044-03-15 BC'", "'9999-12-31'", "'infinity'", "'-infinity'", "'0001-01-01'"}},
        {"timestamp", {"'2025-01-01 00:00:07'", "'2025-06-30 23:59:59.5'", "'2000-02-29 12:00:00.000001'",
                       "'0044-03-15 12:30:00 BC'", "'infinity'", "'294276-12-31 23:59:59.999999'"}},
        {"timestamptz", {"'2025-01-01 00:00:07+02'", "'2025-07-01 10:00:00+03:30'"}},
        {"time", {"'00:00:00'", "'23:59:59.999999'", "'24:00:00'", "'12:30:00.25'"}},
        {"timetz", {"'12:30:00+05:30'"}},
        {"text", {"''", "'Ștefan Țăranu, Brașov'", "'a\tb'", nullptr}},
        {"uuid", {"'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        QStringList rows;
        for (const char* v : c.values)
            rows << QStringLiteral("((%1)::%2)").arg(v ? v : "null", c.type);
        // 40000 copies of each value, in turns: every chunk holds each one,
        // and the odd ones (which keep their column as text) turn up late too.
        auto q = Query(con.get(), {QStringLiteral("select v, case when v is not null then format('%s', v) end as t from (values %1) as x(v), "
                                                  "generate_series(1, 40000) g order by g")
                                       .arg(rows.join(", "))});
        q->Open();
        ASSERT_EQ(q->RecordCount(), int(c.values.size()) * 40000);
        TField* v = q->FieldByName("v");
        TField* t = q->FieldByName("t");
        int checked = 0;
        for (int row : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 33000, 65540, 80001, 159999}) {
            if (row >= q->RecordCount())
                continue;
            q->SetRecNo(row + 1);
            const TCellRef a = v->Cell(), b = t->Cell();
            ASSERT_EQ(a.isNull, b.isNull) << row;
            EXPECT_EQ(QByteArray(a.data, a.len), QByteArray(b.data, b.len)) << row;
            ++checked;
        }
        EXPECT_GT(checked, 0);
    }
}

TEST_F(ColumnStore, ValuesThatReadBackExactlyAreDecodedTheOthersKeepTheirText)
{
    const struct {
        const char* sql;
        bool text;
    } cases[] = {
        {"select g from generate_series(1, 10) g", false},
        {"select g::bigint * 1000000007 from generate_series(1, 10) g", false},
        {"select timestamp '2025-01-01' + g * interval '1.5 seconds' from generate_series(1, 10) g", false},
        {"select date '2025-01-01' + g from generate_series(1, 10) g", false},
        {"select (g * 0.1)::float8 from generate_series(1, 10) g", false},
        {"select g % 2 = 0 from generate_series(1, 10) g", false},
        {"select 'x' || g from generate_series(1, 10) g", true},
        {"select 1.50::numeric", true},
        {"select 'infinity'::date", true},
        {"select now()", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const TPgRows r = PgReadRows(*con, c.sql, {});
        ASSERT_TRUE(r.rows);
        EXPECT_EQ(r.rows->TextColumn(0), c.text);
    }
}

TEST_F(ColumnStore, AnOddValueLateInTheResultKeepsTheEarlierChunksRight)
{
    // The first chunks decode every timestamp; the last holds 'infinity',
    // which no decoded value holds: the column turns to text on the way.
    auto q = Query(con.get(), {"select case when g = 100000 then 'infinity'::timestamp",
                               "  else timestamp '2025-01-01' + g * interval '7 seconds' end as d",
                               "from generate_series(1, 100000) g order by g"});
    q->Open();
    ASSERT_EQ(q->RecordCount(), 100000);
    TField* d = q->FieldByName("d");
    EXPECT_EQ(QByteArray(d->Cell().data, d->Cell().len), QByteArray("2025-01-01 00:00:07"));
    q->SetRecNo(50000);
    EXPECT_EQ(QByteArray(d->Cell().data, d->Cell().len), QByteArray("2025-01-05 01:13:20"));
    q->Last();
    EXPECT_EQ(QByteArray(d->Cell().data, d->Cell().len), QByteArray("infinity"));
}

TEST_F(ColumnStore, AReadLeavesNoCursorNorTransactionAndWritesFollow)
{
    auto q = Query(con.get(), {"select g, 'r' || g as t from generate_series(1, 70000) g"});
    q->Open();
    EXPECT_EQ(q->RecordCount(), 70000);
    EXPECT_TRUE(SessionIdle());
    q->Refresh();
    EXPECT_EQ(q->RecordCount(), 70000);
    EXPECT_TRUE(SessionIdle());
}

TEST_F(ColumnStore, StatementsACursorCannotReadAreReadWhole)
{
    auto show = Query(con.get(), {"show DateStyle;"});
    show->Open();
    ASSERT_EQ(show->RecordCount(), 1);
    EXPECT_TRUE(show->Fields()[0]->AsWideString().startsWith("ISO"));
    EXPECT_TRUE(SessionIdle());
    // Inside the caller's own transaction the rows are read there.
    con->Acquire();
    con->ExecAcquired("begin");
    auto q = Query(con.get(), {"select g from generate_series(1, 5) g"});
    q->Open();
    EXPECT_EQ(q->RecordCount(), 5);
    EXPECT_EQ(PQtransactionStatus(con->Acquire()), PQTRANS_INTRANS);
    con->Release();
    con->ExecAcquired("rollback");
    con->Release();
}

TEST_F(ColumnStore, AnErrorInALaterChunkRaisesWithTheStatementAndFreesTheConnection)
{
    auto q = Query(con.get(), {"select 1 / (50000 - g) as v from generate_series(1, 60000) g"});
    try {
        q->Open();
        FAIL() << "no error";
    } catch (const EPgError& e) {
        EXPECT_EQ(e.SqlState(), QStringLiteral("22012"));
        EXPECT_TRUE(e.Statement().contains("generate_series(1, 60000)"));
    }
    EXPECT_FALSE(q->Active());
    EXPECT_TRUE(SessionIdle());
    q->SetSQL({"select 1 as v"});
    q->Open();
    EXPECT_EQ(q->RecordCount(), 1);
}

// The filter matches a text column straight over its stored bytes; rows the
// operator added or changed count as they now are.
TEST_F(ColumnStore, AFilterSeesStoredAddedAndChangedRows)
{
    testdb::ResetBusiness(kDb);
    testdb::Exec(kDb, "truncate log_cron; insert into log_cron (data_log, aplic, tip_mesaj, mesaj) "
                      "select timestamp '2025-01-01' + g * interval '1 minute', 'job' || g % 7, 'INFO', "
                      "case when g % 10 = 0 then 'Întârziere ' || g when g % 10 = 1 then null else 'ok ' || g end "
                      "from generate_series(1, 70000) g");
    auto q = Query(con.get(), {"select * from log_cron"});
    q->UpdatingTable = "log_cron";
    q->Open();
    q->SetFilterOptions(foCaseInsensitive);
    q->SetFilter("mesaj like 'întâ%'");
    q->SetFiltered(true);
    EXPECT_EQ(q->RecordCount(), 7000);
    q->SetFilter("mesaj like '%ziere 6999%'");
    EXPECT_EQ(q->RecordCount(), 1);
    q->SetFilter("mesaj <> 'ok*'");
    EXPECT_EQ(q->RecordCount(), 7000) << "a null cell is not different from a text";
    q->SetFilter("not mesaj like 'ok%'");
    EXPECT_EQ(q->RecordCount(), 14000) << "the negation of a comparison a null cell fails";
    q->SetFiltered(false);
    q->Append();
    q->FieldByName("aplic")->SetAsWideString("nou");
    q->FieldByName("mesaj")->SetAsWideString("ÎNTÂRZIERE nouă");
    q->Post();
    q->First();
    q->Edit();
    q->FieldByName("mesaj")->SetAsWideString("întârziere schimbată");
    q->Post();
    q->SetFilter("mesaj like 'întâ%'");
    q->SetFiltered(true);
    EXPECT_EQ(q->RecordCount(), 7002);
    q->SetFilter("mesaj like '%nouă'");
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("aplic")->AsWideString(), QStringLiteral("nou"));
}

// Matching a pattern's folded lead against each row's first folded bytes
// gives what matching every cell in full gives, for the texts whose folding
// changes their length or crosses the sixteenth byte.
TEST_F(ColumnStore, TheFoldedLeadOfARowAgreesWithMatchingTheWholeCell)
{
    testdb::ResetBusiness(kDb);
    const QStringList texts = {"Straße mare", "STRASSE MARE", "ﬃcient", "FFIcient", "\u212Aelvin", "kelvin", "İstanbul",
                               "istanbul", "ΣΊΣΥΦΟΣ", "σίσυφος", "ǅemal", "džemal", "întârziere", "ÎNTÂRZIERE",
                               "Întârziere la import", "", "a_b", "abcdefghijklmnop", "ABCDEFGHIJKLMNOQ", "abcdefghXYZ", "abcdefghijklmnopqrs", "abcdefghijklmnopXY", "x"};
    testdb::Exec(kDb, "truncate log_cron");
    for (const QString& t : texts)
        testdb::Exec(kDb, "insert into log_cron (aplic, mesaj) values ('t', $1)", {t});
    testdb::Exec(kDb, "insert into log_cron (aplic, mesaj) values ('t', null)");
    const QStringList patterns = {"stra%", "strass%", "straße%", "strasse m%", "k%", "kel%", "i̇%", "σί%", "σίσυφος%",
                                  "întârziere%", "întâ%", "întârziere la%", "abcdefgh%", "abcdefghij%", "abcdefghijklmnop", "abcdefghijklmnop%", "abcdefghijklmnopq%",
                                  "a_b%", "ab%de%", "%", "_bc%", "ffi%", "ﬃ%", "dž%", "ǆ%", "x", "x%", "%ziere"};
    auto q = Query(con.get(), {"select * from log_cron order by mesaj"});
    q->UpdatingTable = "log_cron";
    q->Open();
    q->SetFilterOptions(foCaseInsensitive);
    // The first filter starts working out the rows' folded starts on a
    // helper thread; a moment later they are at hand.
    q->SetFilter("mesaj like 'x%'");
    q->SetFiltered(true);
    q->SetFiltered(false);
    QThread::msleep(300);
    std::vector<int> fast;
    for (const QString& p : patterns) {
        q->SetFilter(QStringLiteral("mesaj like '%1'").arg(p));
        q->SetFiltered(true);
        fast.push_back(q->RecordCount());
        q->SetFiltered(false);
    }
    // A rewritten row: every cell is now matched in full.
    q->First();
    q->Edit();
    q->FieldByName("aplic")->SetAsWideString("u");
    q->Post();
    for (size_t i = 0; i < size_t(patterns.size()); ++i) {
        SCOPED_TRACE(patterns[int(i)].toStdString());
        q->SetFilter(QStringLiteral("mesaj like '%1'").arg(patterns[int(i)]));
        q->SetFiltered(true);
        EXPECT_EQ(fast[i], q->RecordCount());
        q->SetFiltered(false);
    }
    q->SetFilter("mesaj like 'întâ%'");
    q->SetFiltered(true);
    EXPECT_EQ(q->RecordCount(), 3);
}

// Cancels the read at its first report after `after` rows.
class TCancelAfter : public IProgressListener {
public:
    explicit TCancelAfter(qint64 after) : after_(after) {}
    void Started() override { ++started; }
    bool Progress(qint64 rows) override
    {
        ++reports;
        return rows >= after_;
    }
    void Ended() override { ++ended; }
    int started = 0, ended = 0, reports = 0;

private:
    qint64 after_;
};

TEST_F(ColumnStore, ACancelledReadRaisesAbortAndTheNextReadWorks)
{
    TCancelAfter cancel(40000);
    SetProgressListener(&cancel);
    auto q = Query(con.get(), {"select g, 'rând ' || g as t from generate_series(1, 200000) g where g > :p"});
    q->ParamByName("p").SetAsInteger(0);
    q->SetFilter("t like '%7'");
    q->SetFiltered(true);
    EXPECT_THROW(q->Open(), EAbort);
    EXPECT_FALSE(q->Active());
    EXPECT_EQ(cancel.started, 1);
    EXPECT_EQ(cancel.ended, 1);
    EXPECT_TRUE(SessionIdle());
    // Parameters and filter stay; the next read runs to its end.
    SetProgressListener(nullptr);
    q->Open();
    EXPECT_EQ(q->ParamByName("p").AsInteger(), 0);
    EXPECT_EQ(q->Filter(), QStringLiteral("t like '%7'"));
    EXPECT_EQ(q->RecordCount(), 20000);
}

TEST_F(ColumnStore, ACancelStopsAServerThatIsStillWorking)
{
    TCancelAfter cancel(0);
    SetProgressListener(&cancel);
    auto q = Query(con.get(), {"select pg_sleep(30) as s"});
    QElapsedTimer t;
    t.start();
    EXPECT_THROW(q->Open(), EAbort);
    // Far less than the sleep: the server was told to stop.
    EXPECT_LT(t.elapsed(), 20000);
    EXPECT_TRUE(SessionIdle());
}

TEST_F(ColumnStore, ARefreshThatIsCancelledClosesTheQueryKeepingItsParameters)
{
    auto q = Query(con.get(), {"select g from generate_series(1, :n) g"});
    q->ParamByName("n").SetAsInteger(100000);
    q->Open();
    TCancelAfter cancel(1);
    SetProgressListener(&cancel);
    EXPECT_THROW(q->Refresh(), EAbort);
    EXPECT_FALSE(q->Active());
    SetProgressListener(nullptr);
    q->Open();
    EXPECT_EQ(q->RecordCount(), 100000);
    EXPECT_EQ(q->ParamByName("n").AsInteger(), 100000);
}

}  // namespace
