/*
 * Tests editing through server-backed queries: posting, deleting, refreshing and locating rows,
 * and the errors these raise. t_keyless has no primary key, so its rows must be found by their
 * values. t_other has key a and is joined with t_keyless to test which table a post writes.
 * Recipients builds a query over the keyed sms_nr_mobil table with two required persistent fields.
 * Count reads through testdb, not through the query under test, so it shows what the server holds
 * after each step. A closing test checks SqlReadsSeveralTables on its own.
 */
#include "datatest.h"

#include <gtest/gtest.h>

using namespace datatest;

namespace {

class QueryEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        testdb::ResetBusiness(kDb);
        // Both tables are dropped and created again in each SetUp, so no rows carry over from an
        // earlier test.
        testdb::Exec(kDb, "drop table if exists t_keyless; create table t_keyless (a int, b text, c timestamp);"
                          "drop table if exists t_other; create table t_other (a int primary key, x text)");
        con = Connect();
    }
    QString Count(const QString& sql) { return testdb::QueryValue(kDb, sql); }

    // A query over sms_nr_mobil with its two persistent fields, as the
    // recipients screen declares it.
    std::unique_ptr<TPgQuery> Recipients()
    {
        // The statement is given as separate lines with a continuation indent and a lone ";". The
        // code that reads the statement must cope with this layout.
        auto q = Query(con.get(), {"select * ", "from sms_nr_mobil", "order by sms_nr_mobil,", "         sms_tip_mesaj", ";"});
        for (const char* n : {"sms_nr_mobil", "sms_tip_mesaj"}) {
            auto* f = new TWideStringField(q.get());
            f->FieldName = n;
            f->Size = 41;
            // Required is what the empty-field test below depends on. Size 41 caps the length of
            // the text.
            f->Required = true;
            f->SetDataSet(q.get());
        }
        return q;
    }
    std::unique_ptr<TPgConnection> con;
};

TEST_F(QueryEdit, KeylessUpdateChangesExactlyTheOneRowThatDiffers)
{
    // The two rows share a and differ only in b. Ordered by b, the first row is 'x', so the update
    // must give "5x,1y" and leave 'y' alone.
    testdb::Exec(kDb, "insert into t_keyless values (1, 'x', null), (1, 'y', null)");
    auto q = Query(con.get(), {"select a, b, c from t_keyless order by b"});
    q->Open();
    ASSERT_EQ(q->RecordCount(), 2);
    q->Edit();
    q->FieldByName("a")->SetAsInteger(5);
    q->Post();
    EXPECT_EQ(Count("select string_agg(a || b, ',' order by b) from t_keyless"), "5x,1y");
}

TEST_F(QueryEdit, KeylessDeleteOfTwoIdenticalRowsRefusesAndKeepsBoth)
{
    // The rows are identical in every column, so no condition on their values can single one out.
    // The delete must refuse, and name the 2 rows it would hit.
    testdb::Exec(kDb, "insert into t_keyless values (1, 'x', '2022-01-01 10:00'), (1, 'x', '2022-01-01 10:00')");
    auto q = Query(con.get(), {"select * from t_keyless"});
    q->Open();
    try {
        q->Delete();
        FAIL() << "deleted one of two identical rows";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains("2 rows")) << e.Message().toStdString();
    }
    EXPECT_EQ(Count("select count(*) from t_keyless"), "2");
    EXPECT_EQ(q->RecordCount(), 2);
    // An update of one of them refuses the same way.
    q->Edit();
    q->FieldByName("b")->SetAsWideString("z");
    // The refused update leaves the dataset in edit with the typed 'z'. On the server both rows
    // keep 'x'.
    EXPECT_THROW(q->Post(), EDatabaseError);
    EXPECT_EQ(q->State(), TDataSetState::dsEdit);
    EXPECT_EQ(q->FieldByName("b")->AsWideString(), "z");
    EXPECT_EQ(Count("select count(*) from t_keyless where b = 'x'"), "2");
}

TEST_F(QueryEdit, RowChangedByAnotherUserGivesTheErrorAndKeepsTheOperatorsValues)
{
    testdb::Exec(kDb, "insert into t_keyless values (1, 'x', null)");
    auto q = Query(con.get(), {"select * from t_keyless"});
    q->Open();
    q->Edit();
    q->FieldByName("b")->SetAsWideString("mine");
    // The other change lands between Edit and Post, so the row the post looks for, with b = 'x',
    // no longer exists.
    testdb::Exec(kDb, "update t_keyless set b = 'theirs'");
    try {
        q->Post();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains("changed or deleted by another user")) << e.Message().toStdString();
    }
    // After the refusal the row is still in edit, still marked modified, and still holds the
    // operator's value.
    EXPECT_EQ(q->State(), TDataSetState::dsEdit);
    EXPECT_TRUE(q->Modified());
    EXPECT_EQ(q->FieldByName("b")->AsWideString(), "mine");
    EXPECT_EQ(Count("select b from t_keyless"), "theirs");

    // With a key: the row deleted meanwhile.
    auto r = Recipients();
    r->Open();
    r->Edit();
    r->FieldByName("sms_nr_mobil")->SetAsWideString("0700000000");
    // The keyed case: the row is gone from the server, so the post through the key finds nothing
    // to update and raises.
    testdb::Exec(kDb, "delete from sms_nr_mobil");
    EXPECT_THROW(r->Post(), EDatabaseError);
    EXPECT_EQ(r->FieldByName("sms_nr_mobil")->AsWideString(), "0700000000");
    EXPECT_EQ(Count("select count(*) from sms_nr_mobil"), "0");
}

TEST_F(QueryEdit, RequiredFieldLeftEmptyRefusesThePostAndKeepsTheInsert)
{
    auto r = Recipients();
    r->Open();
    const QString before = Count("select count(*) from sms_nr_mobil");
    r->Append();
    r->FieldByName("sms_tip_mesaj")->SetAsWideString("ALERTA");
    r->FieldByName("sms_nr_mobil")->SetAsWideString("");  // an empty text is no value
    try {
        r->Post();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains("sms_nr_mobil")) << e.Message().toStdString();
    }
    // The insert stays pending with what was typed, so setting the missing field and posting again
    // writes the same row.
    EXPECT_EQ(r->State(), TDataSetState::dsInsert);
    EXPECT_EQ(r->FieldByName("sms_tip_mesaj")->AsWideString(), "ALERTA");
    EXPECT_EQ(Count("select count(*) from sms_nr_mobil"), before);
    r->FieldByName("sms_nr_mobil")->SetAsWideString("0711111111");
    r->Post();
    EXPECT_EQ(Count("select count(*) from sms_nr_mobil where sms_nr_mobil = '0711111111' and sms_tip_mesaj = 'ALERTA'"), "1");
    EXPECT_EQ(r->FieldByName("sms_nr_mobil")->AsWideString(), "0711111111");
}

TEST_F(QueryEdit, DuplicateKeyRefusedByTheServerKeepsTheOperatorsRow)
{
    // The table is left with exactly one row, ('0722', 'A'). The appended row repeats it, and the
    // server refuses it with SQLSTATE 23505, a unique violation.
    testdb::Exec(kDb, "delete from sms_nr_mobil; insert into sms_nr_mobil values ('0722', 'A')");
    auto r = Recipients();
    r->Open();
    r->Append();
    r->FieldByName("sms_nr_mobil")->SetAsWideString("0722");
    r->FieldByName("sms_tip_mesaj")->SetAsWideString("A");
    try {
        r->Post();
        FAIL();
    } catch (const EPgError& e) {
        EXPECT_EQ(e.SqlState(), "23505");
    }
    EXPECT_EQ(r->State(), TDataSetState::dsInsert);
    EXPECT_EQ(r->FieldByName("sms_nr_mobil")->AsWideString(), "0722");
    // RecordCount is 1 while the insert is pending, the same as after Cancel, so the unposted row
    // is not counted.
    EXPECT_EQ(r->RecordCount(), 1);
    r->Cancel();
    EXPECT_EQ(r->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(r->RecordCount(), 1);
    EXPECT_EQ(Count("select count(*) from sms_nr_mobil"), "1");
}

TEST_F(QueryEdit, UpdateAndDeleteThroughTheKey)
{
    testdb::Exec(kDb, "delete from sms_nr_mobil; insert into sms_nr_mobil values ('0722', 'A'), ('0733', 'A')");
    auto r = Recipients();
    r->Open();
    // Locate moves to '0733', so the edit below changes that row and not the first.
    ASSERT_TRUE(r->Locate("sms_nr_mobil", "0733"));
    r->Edit();
    r->FieldByName("sms_tip_mesaj")->SetAsWideString("B");
    r->Post();
    EXPECT_EQ(Count("select string_agg(sms_nr_mobil || sms_tip_mesaj, ',' order by 1) from sms_nr_mobil"), "0722A,0733B");
    r->First();
    // First then Delete removes '0722'. The cursor moves to the only row left, '0733'.
    r->Delete();
    EXPECT_EQ(Count("select string_agg(sms_nr_mobil || sms_tip_mesaj, ',') from sms_nr_mobil"), "0733B");
    EXPECT_EQ(r->RecordCount(), 1);
    EXPECT_EQ(r->FieldByName("sms_nr_mobil")->AsWideString(), "0733");
}

TEST_F(QueryEdit, RefreshDuringAnEditPostsItAndKeepsThePosition)
{
    testdb::Exec(kDb, "delete from sms_nr_mobil; insert into sms_nr_mobil values ('01', 'A'), ('02', 'A'), ('03', 'A')");
    auto r = Recipients();
    r->Open();
    // Next puts the cursor on the second row, '02'. The edit there must survive the refresh with
    // both its value and its position.
    r->Next();
    r->Edit();
    r->FieldByName("sms_tip_mesaj")->SetAsWideString("Z");
    r->Refresh();
    EXPECT_EQ(r->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Count("select sms_tip_mesaj from sms_nr_mobil where sms_nr_mobil = '02'"), "Z");
    EXPECT_EQ(r->RecNo(), 2);
    EXPECT_EQ(r->FieldByName("sms_nr_mobil")->AsWideString(), "02");
    // An unchanged edit is dropped.
    r->Edit();
    // Edit with no change is ended by Refresh without a post, and the dataset returns to browse.
    r->Refresh();
    EXPECT_EQ(r->State(), TDataSetState::dsBrowse);
}

TEST_F(QueryEdit, NewRecordDefaultsDoNotMarkModifiedButAreWritten)
{
    auto r = Recipients();
    // Values set in OnNewRecord count as defaults: they do not mark the row modified, yet they are
    // sent with the insert.
    r->OnNewRecord = [](TDataSet* ds) { ds->FieldByName("sms_tip_mesaj")->SetAsWideString("DEF"); };
    r->Open();
    r->Append();
    EXPECT_FALSE(r->Modified());
    EXPECT_EQ(r->FieldByName("sms_tip_mesaj")->AsWideString(), "DEF");
    r->FieldByName("sms_nr_mobil")->SetAsWideString("0799");
    EXPECT_TRUE(r->Modified());
    r->Post();
    EXPECT_EQ(Count("select sms_tip_mesaj from sms_nr_mobil where sms_nr_mobil = '0799'"), "DEF");
    // A new row with nothing but its defaults is dropped when the cursor moves.
    r->Append();
    // The appended row holds only defaults, so moving the cursor drops it instead of posting it.
    r->First();
    EXPECT_EQ(r->State(), TDataSetState::dsBrowse);
}

TEST_F(QueryEdit, EditStatesAndErrors)
{
    auto r = Recipients();
    // The query has not been opened yet, so Edit must raise.
    EXPECT_THROW(r->Edit(), EDatabaseError);  // closed
    testdb::Exec(kDb, "delete from sms_nr_mobil");
    r->Open();
    r->Edit();  // on an empty dataset: a new row
    EXPECT_EQ(r->State(), TDataSetState::dsInsert);
    r->Edit();  // already inserting: nothing
    EXPECT_EQ(r->State(), TDataSetState::dsInsert);
    r->Cancel();
    EXPECT_EQ(r->RecordCount(), 0);
    EXPECT_THROW(r->FieldByName("sms_nr_mobil")->SetAsWideString("x"), EDatabaseError);  // browse state
    // ReadOnly refuses writes even during an insert, when the field would otherwise take a value.
    r->FieldByName("sms_nr_mobil")->ReadOnly = true;
    r->Append();
    EXPECT_THROW(r->FieldByName("sms_nr_mobil")->SetAsWideString("x"), EDatabaseError);
}

TEST_F(QueryEdit, CalculatedFieldsAreClearedBeforeTheEventAndWritableOnlyDuringIt)
{
    testdb::Exec(kDb, "insert into t_keyless values (1, 'Lei', null), (2, null, null)");
    auto q = Query(con.get(), {"select a, b from t_keyless order by a"});
    auto* a = new TIntegerField(q.get());
    a->FieldName = "a";
    a->SetDataSet(q.get());
    auto* b = new TWideStringField(q.get());
    b->FieldName = "b";
    b->SetDataSet(q.get());
    auto* lei = new TBooleanField(q.get());
    lei->FieldName = "este_lei";
    lei->FieldKind = TFieldKind::fkCalculated;
    lei->SetDataSet(q.get());
    int calls = 0;
    // The check inside the event proves the calculated field is null on each entry. This is why
    // row two, whose b is null, shows null.
    q->OnCalcFields = [&](TDataSet* ds) {
        ++calls;
        EXPECT_TRUE(lei->IsNull());
        if (!ds->FieldByName("b")->IsNull())
            lei->SetAsBoolean(ds->FieldByName("b")->AsWideString() == "Lei");
    };
    q->Open();
    EXPECT_TRUE(lei->AsBoolean());
    q->Next();
    EXPECT_TRUE(lei->IsNull());
    EXPECT_GT(calls, 0);
    // Outside OnCalcFields the calculated field refuses writes.
    EXPECT_THROW(lei->SetAsBoolean(true), EDatabaseError);
    // A calculated field is never written to the table.
    q->Edit();
    b->SetAsWideString("Lei");
    EXPECT_TRUE(lei->AsBoolean());
    q->Post();
    // t_keyless has no este_lei column, so a post that tried to write it would fail. The count of
    // 2 shows row two's b was written as 'Lei'.
    EXPECT_EQ(Count("select count(*) from t_keyless where b = 'Lei'"), "2");
}

// Over several tables without an update table, the first table read is
// written; when the first is not a table (a subquery), posting is refused
// until an update table is named.
TEST_F(QueryEdit, SeveralTablesWriteTheFirstTableReadUnlessItCannotBeTold)
{
    testdb::Exec(kDb, "insert into t_keyless values (1, 'x', null); insert into t_other values (1, 'o')");
    // t_keyless is the first table read, so it is written. t_other's column x is refused from the
    // start of the edit.
    auto first = Query(con.get(), {"select k.a, k.b, o.x", "from t_keyless k join t_other o on o.a = k.a"});
    first->Open();
    first->Edit();
    first->FieldByName("b")->SetAsWideString("y");
    EXPECT_THROW(first->FieldByName("x")->SetAsWideString("p"), EDatabaseError) << "no write stores t_other's column";
    first->Post();
    EXPECT_EQ(Count("select b from t_keyless"), "y");
    EXPECT_EQ(Count("select x from t_other"), "o");

    // The first FROM item is a subquery, so no table can be chosen and the post is refused until
    // UpdatingTable names one.
    const QStringList sub = {"select k.a, k.b from (select * from t_keyless) k join t_other o on o.a = k.a"};
    auto q = Query(con.get(), sub);
    q->Open();
    q->Edit();
    q->FieldByName("b")->SetAsWideString("z");
    try {
        q->Post();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains("names no table to update")) << e.Message().toStdString();
    }
    EXPECT_EQ(q->State(), TDataSetState::dsEdit);
    q->Cancel();
    auto q2 = Query(con.get(), sub);
    q2->UpdatingTable = "t_keyless";
    q2->Open();
    q2->Edit();
    q2->FieldByName("b")->SetAsWideString("z");
    q2->Post();
    EXPECT_EQ(Count("select b from t_keyless"), "z");
}

// The first table of the statement's own FROM is the one written, however
// the statement is laid out: not the table of the first column, not a FROM
// inside a function call or a comment; quoted names count.
TEST_F(QueryEdit, TheFirstTableOfTheStatementsFromIsWritten)
{
    struct Case {
        QStringList sql;
        const char* keyless;  // t_keyless.b after the post
        const char* other;    // t_other.x after the post
    };
    // Each case moves what a simple scan might take for the first table: t_other listed first, a
    // FROM inside extract(), names in comments beside a quoted name, and a schema-qualified table
    // with AS and a comma join.
    const Case cases[] = {
        {{"select k.a, k.b, o.x", "from t_other o join t_keyless k on k.a = o.a"}, "b", "x2"},
        {{"select extract(year from now()) as y, k.a, k.b, o.x", "from t_keyless k join t_other o on o.a = k.a"},
         "b2", "x"},
        {{"-- from t_other", "select k.a, k.b, o.x", "from /* t_other */ \"t_keyless\" k", "join t_other o on o.a = k.a"},
         "b2", "x"},
        {{"select k.a, k.b, o.x", "from public.t_keyless as k, t_other o where o.a = k.a"}, "b2", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.join(' ').toStdString());
        testdb::Exec(kDb, "delete from t_keyless; delete from t_other;"
                          "insert into t_keyless values (1, 'b', null); insert into t_other values (1, 'x')");
        auto q = Query(con.get(), c.sql);
        q->Open();
        q->Edit();
        // The written table's column takes the edit; the other table's refuses it.
        const bool writesOther = std::string(c.other) == "x2";
        q->FieldByName(writesOther ? "x" : "b")->SetAsWideString(writesOther ? "x2" : "b2");
        EXPECT_THROW(q->FieldByName(writesOther ? "b" : "x")->SetAsWideString("?"), EDatabaseError);
        q->Post();
        EXPECT_EQ(Count("select b from t_keyless"), c.keyless);
        EXPECT_EQ(Count("select x from t_other"), c.other);
    }
}

TEST_F(QueryEdit, InsertReadsServerDefaultsBackSoTheRowCanBeChangedAgain)
{
    auto q = Query(con.get(), {"select utiliz, aplic, actiune", "from super_login_log_apl", ";"});
    q->Open();
    q->Append();
    q->FieldByName("utiliz")->SetAsWideString("ion");
    q->FieldByName("aplic")->SetAsWideString("vodododizo");
    q->FieldByName("actiune")->SetAsWideString("in");
    // Only three columns are sent. For the second post to find this row, the insert must read back
    // what the server filled in; otherwise the update below would change nothing.
    q->Post();
    EXPECT_EQ(Count("select count(*) from super_login_log_apl where utiliz = 'ion' and actiune = 'in'"), "1");
    q->Edit();
    q->FieldByName("actiune")->SetAsWideString("out");
    q->Post();
    EXPECT_EQ(Count("select actiune from super_login_log_apl where utiliz = 'ion'"), "out");
}

TEST_F(QueryEdit, RefreshRecordShowsTheServersValues)
{
    testdb::Exec(kDb, "delete from sms_tip_mesaj; insert into sms_tip_mesaj values ('A', 'old')");
    // len is computed by the server, so the refresh must bring it back too: 'newer' has 5
    // characters.
    auto q = Query(con.get(), {"select sms_tip_mesaj, sms_tip_mesaj_obs, length(sms_tip_mesaj_obs) as len from sms_tip_mesaj"});
    q->Open();
    testdb::Exec(kDb, "update sms_tip_mesaj set sms_tip_mesaj_obs = 'newer'");
    q->RefreshRecord();
    EXPECT_EQ(q->FieldByName("sms_tip_mesaj_obs")->AsWideString(), "newer");
    EXPECT_EQ(q->FieldByName("len")->AsInteger(), 5);
    q->Close();
    // A closed query has no current row to refresh, so RefreshRecord raises.
    EXPECT_THROW(q->RefreshRecord(), EDatabaseError);
}

TEST_F(QueryEdit, LocateIsExactAndCaseSensitiveWithoutOptions)
{
    testdb::Exec(kDb, "delete from sms_tip_mesaj; insert into sms_tip_mesaj values ('Alfa', null), ('alfa', null), ('Beta', null)");
    auto q = Query(con.get(), {"select * from sms_tip_mesaj order by sms_tip_mesaj"});
    q->Open();
    EXPECT_TRUE(q->Locate("sms_tip_mesaj", "alfa"));
    EXPECT_EQ(q->FieldByName("sms_tip_mesaj")->AsWideString(), "alfa");
    // With no options, neither other case nor a prefix matches. Each option relaxes only its own
    // rule.
    EXPECT_FALSE(q->Locate("sms_tip_mesaj", "ALFA"));
    EXPECT_FALSE(q->Locate("sms_tip_mesaj", "Alf"));
    EXPECT_TRUE(q->Locate("sms_tip_mesaj", "BETA", loCaseInsensitive));
    EXPECT_TRUE(q->Locate("sms_tip_mesaj", "Al", loPartialKey));
}

}  // namespace

namespace {

TEST(SqlTables, WhichStatementsReadSeveralTables)
{
    // A subquery in WHERE, and commas inside a literal or a quoted name, do not count. A comma, a
    // join or a derived table in the statement's own FROM does count.
    const struct {
        const char* sql;
        bool several;
    } cases[] = {
        {"select * from sms_nr_mobil order by sms_nr_mobil, sms_tip_mesaj", false},
        {"select a, b from t where x in (select y from u, v)", false},
        {"select * from t where name = 'a, b join c'", false},
        {"select * from \"odd, name\"", false},
        {"select * from t, u", true},
        {"select * from t join u on u.a = t.a", true},
        {"select * from t left join u using (a)", true},
        {"select * from (select * from t) s", true},
        {"select 1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SqlReadsSeveralTables(QString::fromUtf8(c.sql)), c.several) << c.sql;
}

}  // namespace
