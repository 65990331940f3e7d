// The event handlers of the document lists: positions opened with their
// list, the currency flags, case-insensitive filtering and the defaults of a
// new document.
#include "tests/documents/documents_fixture.h"

#include <cmath>
#include <optional>

namespace documents {
namespace {

class HandlersTest : public DocumentsTest {
protected:
    void SetUp() override
    {
        ResetDocuments();
        DocumentsTest::SetUp();
    }
};

// The flags of a currency, as (lei, valuta); nullopt stands for null.
struct CurrencyCase {
    const char* moneda;  // nullptr: null
    std::optional<bool> lei, valuta;
};

TEST_F(HandlersTest, CurrencyFlagsMatchLeiExactly)
{
    const CurrencyCase cases[] = {
        {"Lei", true, false}, {"lei", false, true}, {" Le", false, true},          {"Le ", false, true},
        {"", false, true},    {"EUR", false, true}, {nullptr, std::nullopt, std::nullopt},
    };
    for (const ListCase& l : kLists) {
        TPgQuery* list = Query(l.list);
        for (const CurrencyCase& c : cases) {
            SCOPED_TRACE(qPrintable(QString("%1 moneda=%2").arg(l.list, c.moneda ? QString("'%1'").arg(c.moneda) : "null")));
            testdb::Exec("vux1", "update doc set moneda = $1 where nr_doc = $2",
                         {c.moneda ? QString::fromUtf8(c.moneda) : QString(), QString::fromLatin1(l.doc.nr)});
            OpenList(list, &l.doc);
            TField* lei = list->FieldByName("este_raport_lei");
            TField* valuta = list->FieldByName("este_raport_valuta");
            EXPECT_EQ(lei->IsNull() ? std::nullopt : std::optional<bool>(lei->AsBoolean()), c.lei);
            EXPECT_EQ(valuta->IsNull() ? std::nullopt : std::optional<bool>(valuta->AsBoolean()), c.valuta);
            list->Close();
        }
    }
}

TEST_F(HandlersTest, OpeningAListOpensItsPositions)
{
    for (const ListCase& l : kLists) {
        SCOPED_TRACE(l.list);
        TPgQuery* list = Query(l.list);
        TPgQuery* positions = Query(l.positions);
        ASSERT_FALSE(positions->Active());
        OpenList(list, &l.doc);
        ASSERT_TRUE(positions->Active());
        EXPECT_EQ(positions->FieldByName("nr_doc")->AsWideString(), l.doc.nr);
        list->Close();
        positions->Close();

        // An empty list still opens its positions, which show none.
        list->ParamByName("pDataDoc").SetValue(Day("2030-01-01"));
        list->Open();
        EXPECT_EQ(list->RecordCount(), 0);
        EXPECT_TRUE(positions->Active());
        EXPECT_EQ(positions->RecordCount(), 0);
    }
}

// Positions already open are left alone: a pending edit survives the list's
// open event.
TEST_F(HandlersTest, OpenPositionsAreLeftAlone)
{
    for (const ListCase& l : kLists) {
        SCOPED_TRACE(l.list);
        TPgQuery* list = Query(l.list);
        TPgQuery* positions = Query(l.positions);
        OpenList(list, &l.doc);
        positions->Edit();
        positions->FieldByName("cant")->SetAsFloat(1234);
        list->AfterOpen(list);
        EXPECT_EQ(positions->State(), TDataSetState::dsEdit);
        EXPECT_EQ(positions->FieldByName("cant")->AsFloat(), 1234);
        positions->Cancel();
    }
}

TEST_F(HandlersTest, ANewDocumentTakesTodayTheListsTypeAndTheUser)
{
    for (bool emisCalculator : {true, false}) {
        dmCon->glUser = "ana";
        dmCon->glDaNuEmisCalculator = emisCalculator;
        for (const ListCase& l : kLists) {
            SCOPED_TRACE(qPrintable(QString("%1 glDaNuEmisCalculator=%2").arg(l.list).arg(emisCalculator)));
            TPgQuery* list = Query(l.list);
            OpenList(list);
            list->Append();
            const TDateTime day = list->FieldByName("data_doc")->AsDateTime();
            EXPECT_EQ(day, Date());
            EXPECT_EQ(day, std::floor(day));
            EXPECT_EQ(list->FieldByName("tip_doc")->AsWideString(), l.type);
            EXPECT_EQ(list->FieldByName("emitent")->AsWideString(), "ana");
            EXPECT_EQ(list->FieldByName("operator")->AsWideString(), "ana");
            EXPECT_TRUE(list->FieldByName("nr_doc")->IsNull());
            if (TField* emis = list->FindField("da_nu_emis_calculator")) {
                // Only the invoices take the user's flag; a delivery note leaves its own.
                if (QString(l.type) == "FactCI") {
                    EXPECT_EQ(emis->AsBoolean(), emisCalculator);
                } else {
                    EXPECT_TRUE(emis->IsNull());
                }
            }
            EXPECT_FALSE(list->Modified());
            list->Cancel();
            list->Close();
        }
    }
}

TEST_F(HandlersTest, ADocumentCreatedBeforeLoginTakesTheServiceUser)
{
    OpenList(dm->dsDocClientiFactCI);
    dm->dsDocClientiFactCI->Append();
    EXPECT_EQ(dm->dsDocClientiFactCIemitent->AsWideString(), "B2B");
    EXPECT_EQ(dm->dsDocClientiFactCIoperator->AsWideString(), "B2B");
    EXPECT_FALSE(dm->dsDocClientiFactCIda_nu_emis_calculator->AsBoolean());
    EXPECT_FALSE(dm->dsDocClientiFactCIda_nu_emis_calculator->IsNull());
}

// A new order posted with its defaults: the row is stored, and the re-read
// after the insert shows the columns the statement computes.
TEST_F(HandlersTest, ANewOrderIsStoredAndReadBack)
{
    dmCon->glUser = "ion";
    OpenList(dm->dsDocClientiCmdC);
    dm->dsDocClientiCmdC->Append();
    dm->Component<TField>("dsDocClientiCmdCnr_doc")->SetAsWideString("CMD-000099");
    dm->Component<TField>("dsDocClientiCmdCpartener")->SetAsWideString("Ion Popescu");
    dm->Component<TField>("dsDocClientiCmdCdata_livrare")->SetAsDateTime(Date() + 3);
    dm->dsDocClientiCmdC->Post();
    EXPECT_EQ(DbValue("select tip_doc || ' ' || data_doc::text || ' ' || emitent || ' ' || operator from doc "
                      "where nr_doc = 'CMD-000099'"),
              "Cmd_C " + QDate::currentDate().toString(Qt::ISODate) + " ion ion");
    EXPECT_EQ(dm->Component<TField>("dsDocClientiCmdCstare")->AsWideString(), "fără poziții");
    EXPECT_EQ(dm->Component<TField>("dsDocClientiCmdCnr_zile_scadenta")->AsInteger(), 3);
}

// An invoice's own columns are written to its own row: the base order's
// client links, read through the join, stay as they are on both rows.
TEST_F(HandlersTest, AnEditedInvoiceWritesOnlyItsOwnRow)
{
    OpenList(dm->dsDocClientiFactCI, &kInvoice1);
    dm->dsDocClientiFactCI->Edit();
    dm->Component<TField>("dsDocClientiFactCIobs_txt")->SetAsWideString("Livrat parțial, restul în iunie");
    // The order's column, read through the self-join: no write stores it.
    EXPECT_THROW(dm->Component<TField>("dsDocClientiFactCIurl_awb_cl")->SetAsWideString("https://schimbat"), EDatabaseError);
    dm->dsDocClientiFactCI->Post();
    EXPECT_EQ(DocValue(kInvoice1, "obs_txt"), "Livrat parțial, restul în iunie");
    EXPECT_TRUE(DocValue(kInvoice1, "url_awb_cl").isNull());
    EXPECT_EQ(DocValue(kOrder1, "url_awb_cl"), "https://b2b.alfa.ro/awb/CMD-000001");
}

// The filter-record handlers: quiet while the dataset is not filtered; once
// it is, every record passes them and the filter text matches regardless of
// letter case.
struct FilterCase {
    const char* dataSet;
    const char* filter;
    int all, matched;
};

TEST_F(HandlersTest, FilteringIsCaseInsensitiveOnceFiltered)
{
    const FilterCase cases[] = {
        {"dsDocClientiCmdC", "partener = 'client alfa srl'", 3, 1},
        {"dsDocClientiAvzC", "partener = 'CLIENT ALFA SRL'", 3, 2},
        {"dsDocClientiFactCI", "moneda = 'eur'", 4, 1},
        {"dsDocStocExtern", "stare_cmd_wms = 'LIVRAT'", 3, 1},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.dataSet);
        TPgQuery* q = Query(c.dataSet);
        q->SetFilterOptions(foNoPartialCompare);
        q->ParamByName("pDataDoc").SetValue(May1());
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) {
        }
        EXPECT_EQ(q->FilterOptions(), TFilterOptions(foNoPartialCompare));

        // Filtered without a text: the handler lets every record through.
        q->SetFiltered(true);
        EXPECT_EQ(q->RecordCount(), c.all);
        EXPECT_EQ(q->FilterOptions(), TFilterOptions(foCaseInsensitive));

        q->SetFilter(c.filter);
        EXPECT_EQ(q->RecordCount(), c.matched);
        EXPECT_EQ(q->FilterOptions(), TFilterOptions(foCaseInsensitive));
        q->Close();
    }
}

}  // namespace
}  // namespace documents
