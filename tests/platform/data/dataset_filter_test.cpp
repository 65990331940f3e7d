#include "datatest.h"

#include "platform/data/filterexpr.h"
#include "platform/data/memtable.h"

#include <gtest/gtest.h>

using namespace datatest;

namespace {

// A memory table of names and flags, as a grid would show them.
struct People {
    TFDMemTable t;
    TWideStringField* name;
    TBooleanField* active;
    People()
    {
        name = new TWideStringField(&t);
        name->FieldName = "name";
        name->SetDataSet(&t);
        active = new TBooleanField(&t);
        active->FieldName = "active";
        active->SetDataSet(&t);
        t.Open();
        const std::pair<const char*, bool> rows[] = {{"Ana", true}, {"andrei", false}, {"Bogdan", true}, {"Ăsta", true}};
        for (const auto& [n, a] : rows) {
            t.Append();
            name->SetAsWideString(QString::fromUtf8(n));
            active->SetAsBoolean(a);
            t.Post();
        }
    }
    QStringList Names()
    {
        QStringList out;
        for (t.First(); !t.Eof(); t.Next())
            out << name->AsWideString();
        return out;
    }
};

TEST(DataSetFilter, CountNavigationAndOptions)
{
    People p;
    p.t.SetFilter("name like 'an%'");
    EXPECT_EQ(p.t.RecordCount(), 4);  // not filtered yet
    p.t.SetFiltered(true);
    EXPECT_EQ(p.Names(), QStringList({"andrei"}));
    p.t.SetFilterOptions(foCaseInsensitive);
    EXPECT_EQ(p.Names(), QStringList({"Ana", "andrei"}));
    EXPECT_EQ(p.t.RecordCount(), 2);
    p.t.SetFilter(QString::fromUtf8("name like 'ă%'"));
    EXPECT_EQ(p.Names(), QStringList({QString::fromUtf8("Ăsta")}));
    p.t.SetFilter("active = False");
    EXPECT_EQ(p.Names(), QStringList({"andrei"}));
    p.t.SetFiltered(false);
    EXPECT_EQ(p.t.RecordCount(), 4);
}

TEST(DataSetFilter, BadTextRaisesAndThePreviousFilterStays)
{
    People p;
    p.t.SetFilter("active = True");
    p.t.SetFiltered(true);
    ASSERT_EQ(p.t.RecordCount(), 3);
    try {
        p.t.SetFilter("name like 'unterminated");
        FAIL();
    } catch (const EFilterError& e) {
        EXPECT_GT(e.Position(), 0);
    }
    EXPECT_EQ(p.t.Filter(), "active = True");
    EXPECT_EQ(p.t.RecordCount(), 3);
    EXPECT_THROW(p.t.SetFilter("nosuchfield = 1"), EDatabaseError);
    EXPECT_EQ(p.t.RecordCount(), 3);
}

TEST(DataSetFilter, RecordEventRunsOnlyWhileFilteredAndMayChangeTheOptions)
{
    People p;
    int calls = 0;
    p.t.OnFilterRecord = [&](TDataSet* ds, bool& accept) {
        ++calls;
        EXPECT_TRUE(accept);
        // Like the document lists: the event itself accepts everything and
        // makes the expression case-insensitive.
        ds->SetFilterOptions(foCaseInsensitive);
    };
    p.t.SetFilter("name like 'AN%'");
    EXPECT_EQ(calls, 0);
    p.t.SetFiltered(true);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(p.Names(), QStringList({"Ana", "andrei"}));
    // The event sees each record it is asked about.
    QStringList seen;
    p.t.OnFilterRecord = [&](TDataSet* ds, bool& accept) {
        seen << ds->FieldByName("name")->AsWideString();
        accept = ds->FieldByName("active")->AsBoolean();
    };
    p.t.SetFilter(QString());
    EXPECT_EQ(seen.size(), 4);
    EXPECT_EQ(p.Names(), QStringList({"Ana", "Bogdan", QString::fromUtf8("Ăsta")}));
}

TEST(DataSetFilter, FilterStaysAcrossRefreshAndReopenAndLargeTablesKeepTheirOrder)
{
    testdb::ResetBusiness(kDb);
    auto con = Connect();
    auto q = Query(con.get(), {"select g, 'row ' || g as t from generate_series(1, :n) g order by g"});
    q->ParamByName("n").SetValue(200000);  // large enough to be matched in slices
    q->Open();
    q->SetFilterOptions(foCaseInsensitive);
    q->SetFilter("t like '%7' or g < 3");
    q->SetFiltered(true);
    EXPECT_EQ(q->RecordCount(), 20000 + 2);
    qint64 last = 0;
    bool ordered = true;
    for (q->First(); !q->Eof(); q->Next()) {
        ordered = ordered && q->FieldByName("g")->AsLargeInt() > last;
        last = q->FieldByName("g")->AsLargeInt();
    }
    EXPECT_TRUE(ordered);
    q->ParamByName("n").SetValue(100);
    q->Refresh();
    EXPECT_EQ(q->RecordCount(), 10 + 2);
    q->Close();
    q->Open();
    EXPECT_TRUE(q->Filtered());
    EXPECT_EQ(q->RecordCount(), 10 + 2);
}

}  // namespace
