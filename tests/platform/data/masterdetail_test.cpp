/*
 * Tests a master-detail link in which the orders query, through a TPgDataSource, drives the
 * positions query. The master's current data_doc, tip_doc and nr_doc are copied into the detail's
 * parameters and the detail is run again. SetUp builds this chain once per test, setting the
 * detail's master source and MasterFields before either query opens. RowsVersion is used to tell
 * whether the detail really ran again, for example after a posted key change but not after typing
 * or RefreshRecord. A separate test checks a record-filter event that changes filter options on a
 * list with a calculated field.
 */
#include "docfixture.h"

#include <gtest/gtest.h>

using namespace datatest;

namespace {

class MasterDetail : public ::testing::Test {
protected:
    void SetUp() override
    {
        docfixture::Create();
        con = Connect();
        orders = Query(con.get(), docfixture::OrdersSql());
        orders->SetName("dsOrders");
        orders->UpdatingTable = "t_md.doc";
        source = std::make_unique<TPgDataSource>();
        source->SetDataSet(orders.get());
        positions = Query(con.get(), docfixture::PositionsSql());
        positions->SetName("dsPositions");
        positions->UpdatingTable = "t_md.doc_poz";
        positions->SetMasterSource(source.get());
        // Each name here is also a parameter of PositionsSql, which the first test reads back with
        // ParamByName("nr_doc").
        positions->MasterFields = "data_doc;tip_doc;nr_doc";
    }
    // The positions shown, as "scv:articol".
    QStringList Shown(TDataSet* ds)
    {
        QStringList out;
        // A closed dataset gives the single marker "closed", so it differs from an open one with
        // no rows, which gives an empty list.
        if (!ds->Active())
            return {"closed"};
        // Remembers the cursor so walking the rows leaves the caller's current row in place. Only
        // a positive RecNo is restored, so an empty dataset is left alone.
        const int keep = ds->RecNo();
        for (ds->First(); !ds->Eof(); ds->Next())
            out << ds->FieldByName("scv")->AsWideString() + ":" + ds->FieldByName("articol")->AsWideString();
        if (keep > 0)
            ds->SetRecNo(keep);
        return out;
    }
    std::unique_ptr<TPgConnection> con;
    std::unique_ptr<TPgQuery> orders;
    std::unique_ptr<TPgDataSource> source;
    std::unique_ptr<TPgQuery> positions;
};

TEST_F(MasterDetail, TheDetailFollowsTheMastersCurrentRow)
{
    orders->Open();
    positions->Open();
    EXPECT_EQ(Shown(positions.get()), QStringList({"1:Mască protecţie", "2:Şurub în cruce"}));
    EXPECT_EQ(positions->ParamByName("nr_doc").AsString(), "C1");

    orders->Next();
    EXPECT_EQ(Shown(positions.get()), QStringList({"1:Şurub în cruce"}));
    orders->Next();  // an order without positions
    EXPECT_EQ(Shown(positions.get()), QStringList());
    orders->First();
    EXPECT_EQ(positions->RecordCount(), 2);
    ASSERT_TRUE(orders->Locate("nr_doc", "C2"));
    EXPECT_EQ(Shown(positions.get()), QStringList({"1:Şurub în cruce"}));

    // A position written elsewhere shows once the master re-reads its rows,
    // though its current row stays the same.
    testdb::Exec(kDb, "insert into t_md.doc_poz values ('2024-03-02', 'Cmd_C', 'C2', 2, 'Mască protecţie', 1, 1)");
    // RowsVersion is read before and after to tell whether the detail query ran again.
    const unsigned version = positions->RowsVersion();
    // RefreshRecord re-reads C2 only. Its key is unchanged, so the detail does not run, and the
    // new position stays hidden until the full Refresh.
    orders->RefreshRecord();
    EXPECT_EQ(positions->RowsVersion(), version) << "the same master row re-read: nothing runs";
    orders->Refresh();
    EXPECT_EQ(Shown(positions.get()), QStringList({"1:Şurub în cruce", "2:Mască protecţie"}));
}

TEST_F(MasterDetail, ClosedOrEmptyMasterLeavesNoRows)
{
    // Opened by hand while the master is closed: no rows, but its fields.
    positions->Open();
    EXPECT_TRUE(positions->Active());
    EXPECT_EQ(positions->RecordCount(), 0);
    EXPECT_NE(positions->FindField("articol"), nullptr);

    orders->Open();
    EXPECT_EQ(positions->RecordCount(), 2) << "the master's opening runs the detail";
    orders->Close();
    EXPECT_TRUE(positions->Active());
    EXPECT_EQ(Shown(positions.get()), QStringList()) << "no stale positions of a closed master";
    EXPECT_TRUE(positions->FieldByName("articol")->IsNull());

    // SQL()[6] is replaced with a condition no row meets, giving an empty master that leaves the
    // detail nothing to run for. The change is made while orders is closed.
    orders->SQL()[6] = "where doc.tip_doc = 'nimic'";
    orders->Open();
    EXPECT_EQ(orders->RecordCount(), 0);
    EXPECT_EQ(positions->RecordCount(), 0);

    // A master filter that leaves no row.
    orders->Close();
    orders->SQL()[6] = "where doc.tip_doc = 'Cmd_C'";
    orders->Open();
    EXPECT_EQ(positions->RecordCount(), 2);
    // A filter matching no order leaves the master without a current row, which empties the
    // detail. Removing the filter brings C1's two positions back.
    orders->SetFilter("nr_doc = 'C9'");
    orders->SetFiltered(true);
    EXPECT_EQ(positions->RecordCount(), 0);
    orders->SetFiltered(false);
    EXPECT_EQ(positions->RecordCount(), 2);
}

TEST_F(MasterDetail, DetailOpenedByHandRunsForTheCurrentMasterRow)
{
    orders->Open();
    orders->Next();
    positions->Open();
    EXPECT_EQ(Shown(positions.get()), QStringList({"1:Şurub în cruce"}));
    // A refresh of the detail runs for the same master row and keeps its place.
    testdb::Exec(kDb, "insert into t_md.doc_poz values ('2024-03-02', 'Cmd_C', 'C2', 0, 'Mască protecţie', 1, 1)");
    // The new position has scv 0, so it sorts first. RecNo becomes 2 while the current row is
    // still scv 1, which shows Refresh keeps the row rather than the number.
    positions->Refresh();
    EXPECT_EQ(positions->RecordCount(), 2);
    EXPECT_EQ(positions->RecNo(), 2);
    EXPECT_EQ(positions->FieldByName("scv")->AsInteger(), 1);
}

TEST_F(MasterDetail, APostedKeyChangeRunsTheDetailAgainButTypingDoesNot)
{
    orders->Open();
    positions->Open();
    orders->Edit();
    orders->FieldByName("nr_doc")->SetAsWideString("C1-nou");
    EXPECT_EQ(positions->RecordCount(), 2) << "nothing runs before the post";
    orders->Post();
    EXPECT_EQ(testdb::QueryValue(kDb, "select count(*) from t_md.doc where nr_doc = 'C1-nou'"), "1");
    // The post renamed C1 in the database, so positions still filed under C1 no longer match the
    // new key parameter C1-nou.
    EXPECT_EQ(positions->RecordCount(), 0) << "the positions still name C1";
    EXPECT_EQ(positions->ParamByName("nr_doc").AsString(), "C1-nou");
    // A post that leaves the key alone reads nothing again.
    positions->Close();
    orders->First();
    positions->Open();
    const unsigned version = positions->RowsVersion();
    orders->Edit();
    orders->FieldByName("moneda")->SetAsWideString("EUR");
    orders->Post();
    // Only moneda changed, so the key handed to the detail is the same and RowsVersion does not
    // move.
    EXPECT_EQ(positions->RowsVersion(), version);
}

TEST_F(MasterDetail, ANewDetailRowTakesTheMastersKey)
{
    orders->Open();
    positions->Open();
    positions->Append();
    EXPECT_FALSE(positions->Modified()) << "the key is a default, not a change";
    EXPECT_EQ(positions->FieldByName("nr_doc")->AsWideString(), "C1");
    EXPECT_EQ(positions->FieldByName("tip_doc")->AsWideString(), "Cmd_C");
    EXPECT_EQ(positions->FieldByName("data_doc")->AsDateTime(), orders->FieldByName("data_doc")->AsDateTime());
    EXPECT_NE(positions->FieldByName("data_doc")->AsDateTime(), 0);
    positions->FieldByName("scv")->SetAsInteger(3);
    positions->FieldByName("articol")->SetAsWideString("Mască protecţie");
    positions->Post();
    // The new row scv 3 joins C1's existing positions 1 and 2.
    EXPECT_EQ(testdb::QueryValue(kDb, "select string_agg(scv::text, ',' order by scv) from t_md.doc_poz where nr_doc = 'C1'"), "1,2,3");

    // OnNewRecord sees the key already in place.
    QString seen;
    // The handler reads nr_doc while the row is being created. Seeing C2 there proves the key is
    // copied before OnNewRecord runs.
    positions->OnNewRecord = [&](TDataSet* ds) { seen = ds->FieldByName("nr_doc")->AsWideString(); };
    orders->Next();
    positions->Insert();
    EXPECT_EQ(seen, "C2");
    positions->Cancel();
}

TEST_F(MasterDetail, APendingDetailEditIsPostedBeforeTheMasterMoves)
{
    orders->Open();
    positions->Open();
    positions->Edit();
    positions->FieldByName("cant")->SetAsFloat(12);
    // Moving the master posts the detail's pending edit first. The database then holds 12 for C1's
    // first position, and the detail is back in browse showing C2's rows.
    orders->Next();
    EXPECT_EQ(testdb::QueryValue(kDb, "select cant from t_md.doc_poz where nr_doc = 'C1' and scv = 1"), "12.000");
    EXPECT_EQ(positions->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Shown(positions.get()), QStringList({"1:Şurub în cruce"}));

    // A detail edit that cannot be posted stops the master where it is.
    positions->Edit();
    // The table refuses an empty articol, so the post fails. The master therefore stays on C2 and
    // the detail stays in edit.
    positions->FieldByName("articol")->SetAsWideString("");  // not null in the table
    EXPECT_THROW(orders->Next(), EDatabaseError);
    EXPECT_EQ(orders->FieldByName("nr_doc")->AsWideString(), "C2");
    EXPECT_EQ(positions->State(), TDataSetState::dsEdit);
    positions->Cancel();
}

TEST_F(MasterDetail, ExplicitPairingOfMasterAndDetailFields)
{
    // Documents based on the current order: the order's key feeds the
    // base-document fields; the parameters carry the master's names...
    auto based = Query(con.get(), {"select data_doc, tip_doc, nr_doc, data_doc_baza, tip_doc_baza, nr_doc_baza",
                                   "from t_md.doc",
                                   "where data_doc_baza = :data_doc and tip_doc_baza = :tip_doc and nr_doc_baza = :nr_doc"});
    based->SetMasterSource(source.get());
    based->MasterFields = "data_doc;tip_doc;nr_doc";
    // DetailFields pairs each master field, by position, with a detail field of another name.
    based->DetailFields = "data_doc_baza;tip_doc_baza;nr_doc_baza";
    // ... or the detail's.
    auto byDetailNames = Query(con.get(), {"select nr_doc from t_md.doc",
                                           "where data_doc_baza = :data_doc_baza and tip_doc_baza = :tip_doc_baza and nr_doc_baza = :nr_doc_baza"});
    byDetailNames->SetMasterSource(source.get());
    // Copies both lists, but this query's parameters carry the detail names. Both naming forms
    // must bind to the same order key.
    byDetailNames->MasterFields = based->MasterFields;
    byDetailNames->DetailFields = based->DetailFields;
    orders->Open();
    based->Open();
    byDetailNames->Open();
    EXPECT_EQ(based->RecordCount(), 1);
    EXPECT_EQ(based->FieldByName("nr_doc")->AsWideString(), "F1");
    EXPECT_EQ(byDetailNames->FieldByName("nr_doc")->AsWideString(), "F1");
    orders->Next();
    EXPECT_EQ(based->RecordCount(), 0);
    EXPECT_EQ(byDetailNames->RecordCount(), 0);

    // With an update table set, Append fills the paired *_baza fields from the current order C2,
    // while the detail's own key stays null.
    based->UpdatingTable = "t_md.doc";
    based->Append();
    EXPECT_EQ(based->FieldByName("nr_doc_baza")->AsWideString(), "C2");
    EXPECT_EQ(based->FieldByName("tip_doc_baza")->AsWideString(), "Cmd_C");
    EXPECT_TRUE(based->FieldByName("nr_doc")->IsNull());
    based->Cancel();

    // Without a list, every parameter named like a master field is linked.
    auto implicit = Query(con.get(), {"select scv from t_md.doc_poz where nr_doc = :nr_doc and scv >= :pMin"});
    implicit->SetMasterSource(source.get());
    // pMin matches no master field, so it keeps the value set here while nr_doc follows the
    // master.
    implicit->ParamByName("pMin").SetAsInteger(1);
    orders->First();
    implicit->Open();
    EXPECT_EQ(implicit->RecordCount(), 2);
}

TEST_F(MasterDetail, LinkErrorsAndLifetimes)
{
    // The query's only parameter is :a, but MasterFields names nr_doc, so Open fails with a
    // message quoting the missing name.
    auto noParam = Query(con.get(), {"select 1 as x where :a = 1"});
    noParam->SetMasterSource(source.get());
    noParam->MasterFields = "nr_doc";
    orders->Open();
    try {
        noParam->Open();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains("'nr_doc'")) << e.Message().toStdString();
    }
    auto uneven = Query(con.get(), docfixture::PositionsSql());
    uneven->SetMasterSource(source.get());
    uneven->MasterFields = "data_doc;tip_doc;nr_doc";
    // Three master fields against one detail field do not pair, so Open is refused.
    uneven->DetailFields = "data_doc";
    EXPECT_THROW(uneven->Open(), EDatabaseError);

    // A query cannot follow itself, directly or through another.
    auto positionsSource = std::make_unique<TPgDataSource>();
    positionsSource->SetDataSet(positions.get());
    // orders may not take its own detail, positions, as master, whether through SetMasterSource or
    // by pointing orders' source at positions. The failed call leaves source on orders.
    EXPECT_THROW(orders->SetMasterSource(positionsSource.get()), EDatabaseError);
    EXPECT_THROW(source->SetDataSet(positions.get()), EDatabaseError);
    EXPECT_EQ(source->DataSet(), orders.get());

    // A source whose dataset goes forgets it; a detail whose source goes too.
    positions->Open();
    {
        // source switches to a temporary orders query, and opening it runs positions again.
        // Destroying it at the end of the block clears source's dataset.
        auto other = Query(con.get(), docfixture::OrdersSql());
        source->SetDataSet(other.get());
        other->Open();
        EXPECT_EQ(positions->RecordCount(), 2);
    }
    EXPECT_EQ(source->DataSet(), nullptr);
    // Destroying the source detaches positions, which keeps its last parameters and still returns
    // C1's two rows.
    source.reset();
    EXPECT_EQ(positions->MasterSource(), nullptr);
    positions->Refresh();  // runs with the parameters it has
    EXPECT_EQ(positions->RecordCount(), 2);
}

}  // namespace

namespace {

// The document lists' pattern: two calculated currency flags and a record
// filter event that only switches the list to case-insensitive matching.
TEST(DocumentListFilter, OptionsSetInsideTheRecordEventApplyWithCalculatedFields)
{
    docfixture::Create();
    auto con = Connect();
    auto q = Query(con.get(), docfixture::OrdersSql());
    docfixture::AddField<TWideStringField>(q.get(), "nr_doc");
    auto* moneda = docfixture::AddField<TWideStringField>(q.get(), "moneda");
    auto* lei = docfixture::AddField<TBooleanField>(q.get(), "este_raport_lei");
    // Calculated field that OnCalcFields sets only when moneda has a value.
    lei->FieldKind = TFieldKind::fkCalculated;
    q->OnCalcFields = [&](TDataSet*) {
        if (!moneda->IsNull())
            lei->SetAsBoolean(moneda->AsWideString() == "Lei");
    };
    int events = 0;
    // The event leaves the accept flag as given and only switches the filter options, so the text
    // filter does the selecting.
    q->OnFilterRecord = [&](TDataSet* ds, bool&) {
        ++events;
        ds->SetFilterOptions(foCaseInsensitive);
    };
    q->SetFilter("moneda = 'LEI'");
    q->Open();
    EXPECT_EQ(q->RecordCount(), 3) << "not filtered: the event does not run";
    EXPECT_EQ(events, 0);
    EXPECT_EQ(q->FilterOptions(), 0u);
    // Turning the filter on runs the event. Its option change applies from the first row on, so
    // 'LEI' matches C1 and C3 case-insensitively.
    q->SetFiltered(true);
    EXPECT_GT(events, 0);
    EXPECT_EQ(q->FilterOptions(), TFilterOptions(foCaseInsensitive));
    QStringList shown;
    for (q->First(); !q->Eof(); q->Next())
        shown << q->FieldByName("nr_doc")->AsWideString() + (lei->AsBoolean() ? "+" : "-");
    EXPECT_EQ(shown, QStringList({"C1+", "C3+"})) << "every row matched case-insensitively, the first one too";
    // The calculated flag itself filters as well.
    q->SetFilter("este_raport_lei = False");
    EXPECT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("nr_doc")->AsWideString(), "C2");
    // After Refresh the filter and the calculated field are applied again to the re-read rows,
    // still leaving one.
    q->Refresh();
    EXPECT_EQ(q->RecordCount(), 1);
}

}  // namespace
