// The client documents data module: its scheduled-jobs log query against the
// test server's company database vux1.
#include "documents/u_dmVux_cl.h"
#include "shell/settings.h"
#include "shell/u_dmCon.h"
#include "tests/fixtures/testdb.h"

#include <gtest/gtest.h>

namespace {

// Unlike the documents tests, this fixture seeds its own rows in log_cron and checks the cron log
// query on its own.
class DmVuxClTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Order matters. The server and the business database are reset and seeded first, and only
        // then is the mark taken and the modules created. Seeding therefore does not count as a
        // connection made by the modules.
        ResetApplication();
        testdb::Server();
        TSettings::Instance().Reload();
        testdb::ResetBusiness("vux1");
        // Emptying the table first leaves exactly the five rows below to be read.
        testdb::Exec("vux1", "DELETE FROM log_cron");
        // aplic names the row.
        const char* rows[][2] = {
            {"2024-05-09 23:59:59.999999", "before"},
            {"2024-05-10 00:00:00", "midnight"},
            {"2024-05-10 17:45:00", "evening"},
            {"2024-05-12 08:00:00", "later"},
            {"", "undated"},
        };
        // NULLIF turns the empty date into NULL, so "undated" has no data_log. The comparison
        // data_log >= a day is never true for NULL, so that row is never listed.
        for (auto& r : rows)
            testdb::Exec("vux1",
                         "INSERT INTO log_cron (data_log, aplic, tip_mesaj, mesaj) "
                         "VALUES (NULLIF($1, '')::timestamp, $2, 'INFO', 'm')",
                         {r[0], r[1]});
        // The mark is taken after seeding, so ConnectionsSince counts only what the modules do
        // from here on.
        mark = testdb::LogMark();
        dmCon = CreateFormInstance<TdmCon>(Application);
        dmCon->conVux->SSLOptions.Mode = smRequire;  // as the login leaves it
        dmVux_cl = CreateFormInstance<TdmVux_cl>(Application);
    }
    void TearDown() override
    {
        ResetApplication();
        dmCon = nullptr;
        dmVux_cl = nullptr;
    }

    // Opens (or refreshes) the log from a day, as the log screen does.
    void Read(TDateTime day)
    {
        TPgQuery* q = dmVux_cl->dsLogCron;
        q->ParamByName("pDataLog").SetValue(day);
        // An open query is refreshed with the new day instead of being reopened. This path is what
        // keeps a filter that was set on it.
        if (q->Active())
            q->Refresh();
        else
            q->Open();
    }
    QStringList Aplic()
    {
        TPgQuery* q = dmVux_cl->dsLogCron;
        QStringList out;
        // Reads every visible row. The result is sorted, so the order the server returns rows in
        // does not matter.
        for (q->First(); !q->Eof(); q->Next())
            out << dmVux_cl->dsLogCronaplic->AsWideString();
        out.sort();
        return out;
    }
    static TDateTime Day(const QString& iso) { return DateToDateTime(QDate::fromString(iso, Qt::ISODate)); }

    qint64 mark = 0;
};

TEST_F(DmVuxClTest, TheModuleHoldsTheLogQueryAndReadsNothingWhenCreated)
{
    TPgQuery* q = dmVux_cl->dsLogCron;
    EXPECT_EQ(q->Connection(), dmCon->conVux);
    // The query text is checked line by line, including the separate ";" line.
    EXPECT_EQ(q->SQL(), QStringList({"select *", "from log_cron", "where data_log >= :pDataLog", ";"}));
    ASSERT_EQ(q->Params().Count(), 1);
    EXPECT_EQ(q->Params()[0].Name, "pDataLog");
    EXPECT_EQ(q->Params()[0].DataType, ftDate);
    EXPECT_EQ(q->Params()[0].ParamType, TParamType::ptInput);
    // The day parameter stays null until Read sets it. This is why creating the module reads
    // nothing.
    EXPECT_TRUE(q->Params()[0].IsNull());
    EXPECT_FALSE(q->ReadOnly);
    EXPECT_TRUE(q->UpdatingTable.isEmpty());

    // The four persistent fields, in order, named after the query.
    QStringList fields;
    for (TField* f : q->Fields())
        fields << f->Name() + ':' + f->ClassName() + (f->Required || f->ReadOnly ? "!" : "");
    EXPECT_EQ(fields, QStringList({"dsLogCrondata_log:TDateTimeField", "dsLogCronaplic:TWideMemoField",
                                   "dsLogCrontip_mesaj:TWideMemoField", "dsLogCronmesaj:TWideMemoField"}));
    EXPECT_EQ(dmVux_cl->dsLogCrondata_log, q->Fields()[0]);
    EXPECT_EQ(dmVux_cl->dsLogCronmesaj, q->Fields()[3]);

    EXPECT_FALSE(q->Active());
    // No connection to vux1 since the mark shows that creating the module did not open the log.
    EXPECT_EQ(testdb::ConnectionsSince(mark, "vux1"), 0);
}

TEST_F(DmVuxClTest, TheLogStartsAtMidnightOfTheChosenDay)
{
    // From 2024-05-10, "midnight" (exactly 00:00) is included because the test is >=. "before"
    // (23:59:59.999999 on the 9th) is left out, and "undated" is left out as NULL.
    Read(Day("2024-05-10"));
    EXPECT_EQ(Aplic(), QStringList({"evening", "later", "midnight"}));
    // "select *" returns no further column here, but every returned column has
    // its definition.
    EXPECT_EQ(dmVux_cl->dsLogCron->FieldDefs().Find("data_log").DataType, ftDateTime);
    EXPECT_EQ(dmVux_cl->dsLogCron->FieldDefs().Find("mesaj").DataType, ftWideMemo);

    // One day earlier, "before" joins the three rows from the 10th.
    Read(Day("2024-05-09"));
    EXPECT_EQ(Aplic(), QStringList({"before", "evening", "later", "midnight"}));
}

TEST_F(DmVuxClTest, AnEmptyLogIsStillOpen)
{
    // No seeded row is dated on or after June 1. The query must still open, with zero records
    // rather than staying closed.
    Read(Day("2024-06-01"));
    EXPECT_TRUE(dmVux_cl->dsLogCron->Active());
    EXPECT_EQ(dmVux_cl->dsLogCron->RecordCount(), 0);
}

TEST_F(DmVuxClTest, ARefreshWithANewDayKeepsTheFilter)
{
    TPgQuery* q = dmVux_cl->dsLogCron;
    Read(Day("2024-05-10"));
    // The filter is case-insensitive, so 'E%' matches "evening" and 'B%' matches "before". On the
    // 10th only "evening" is visible.
    q->SetFilterOptions(foCaseInsensitive);
    q->SetFilter("aplic like 'E%' or aplic like 'B%'");
    q->SetFiltered(true);
    EXPECT_EQ(Aplic(), QStringList{"evening"});
    // The refresh with the 9th brings "before" in under the same filter. Both the filter text and
    // the Filtered flag survive the refresh.
    Read(Day("2024-05-09"));
    EXPECT_EQ(Aplic(), QStringList({"before", "evening"}));
    EXPECT_EQ(q->Filter(), "aplic like 'E%' or aplic like 'B%'");
    EXPECT_TRUE(q->Filtered());
}

}  // namespace
