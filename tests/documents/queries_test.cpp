// Every query of the module opens against the document fixture: its fields
// bind to the returned columns with their declared types and lengths, and a
// detail query follows its master list from document to document.
#include "tests/documents/documents_fixture.h"

#include <QVariant>
#include <map>
#include <utility>
#include <vector>

namespace documents {
namespace {

class QueriesTest : public DocumentsTest {
protected:
    static void SetUpTestSuite() { ResetDocuments(); }

    // Every persistent field of an open query is bound to a column of the
    // declared type (text fields: of the declared length) and reads its value
    // on every row.
    static void ExpectFieldsBound(TPgQuery* q)
    {
        for (TField* f : q->Fields()) {
            if (f->Calculated())
                continue;
            const TFieldDef& def = q->FieldDefs().Find(f->FieldName);
            EXPECT_EQ(def.DataType, f->DataType()) << qPrintable(f->Name());
            if (f->DataType() == ftWideString) {
                EXPECT_EQ(def.Size, f->Size) << qPrintable(f->Name());
            }
            EXPECT_GE(f->column, 0) << qPrintable(f->Name());
        }
        for (q->First(); !q->Eof(); q->Next())
            for (TField* f : q->Fields())
                (void)f->Value();
        q->First();
    }
};

struct StandaloneCase {
    const char* query;
    std::vector<ParamValue> params;
    int rows;
};

TEST_F(QueriesTest, EveryStandaloneQueryOpensWithItsFieldsBound)
{
    const QVariant may1 = May1(), may31 = Day("2024-05-31"), note1 = Day(kNote1.date);
    const StandaloneCase cases[] = {
        {"dsDocClientiCmdC", {{"pDataDoc", may1}}, 3},
        {"dsDocClientiAvzC", {{"pDataDoc", may1}}, 3},
        {"dsDocClientiFactCI", {{"pDataDoc", may1}}, 4},
        {"dsViewScanareStoc", {{"pdata_doc", note1}, {"ptip_doc", "AVZ_C"}, {"pnr_doc", "M01-000001"}}, 3},
        {"dsDocPozMarfaTM", {{"pdata_doc", note1}, {"ptip_doc", "AVZ_C"}, {"pnr_doc", "M01-000001"}}, 4},
        {"dsViewStocScadereAvzFactDet", {{"pDataDoc", note1}, {"pTipDoc", "AVZ_C"}, {"pNrDoc", "M01-000001"}}, 4},
        {"dso_gen_calc_nr_doc",
         {{"tip_doc", "AVZ_C"}, {"emitent", "admin"}, {"magazie", "M01"}, {"data_doc", IsoDate("2024-05-20")}},
         1},
        {"dsDocStocExtern", {{"pDataDoc", may1}}, 3},
        {"dsEmailFacturi", {{"pDataIncep", may1}, {"pDataSf", may31}}, 4},
        {"dsDocCAF", {{"pDataIncep", may1}, {"pDataSf", may31}}, 5},
        {"dsMagazie", {}, 2},
        {"dsMag", {{"pMagazie", "M01"}}, 1},
        {"dsComInt", {}, 2},
        {"dsEdiOfertant", {{"pPartener", "Client Alfa SRL"}}, 1},
        {"dsStocComercial", {}, 3},
    };
    for (const StandaloneCase& c : cases) {
        SCOPED_TRACE(c.query);
        auto* q = dynamic_cast<TPgQuery*>(dm->FindComponent(c.query));
        ASSERT_NE(q, nullptr);
        for (const ParamValue& p : c.params)
            q->ParamByName(p.name).SetValue(p.value);
        q->Open();
        EXPECT_EQ(q->RecordCount(), c.rows);
        ExpectFieldsBound(q);
    }
}

// Values the standalone queries compute.
TEST_F(QueriesTest, ComputedColumnsShowWhatTheFixtureHolds)
{
    OpenList(dm->dsDocClientiCmdC, &kOrder1);
    EXPECT_EQ(dm->Component<TField>("dsDocClientiCmdCstare")->AsWideString(), "livrată parțial");
    EXPECT_EQ(dm->Component<TField>("dsDocClientiCmdCwms_serviciu")->AsWideString(), "Logistică Someș SRL");

    dm->dso_gen_calc_nr_doc->ParamByName("tip_doc").SetValue("AVZ_C");
    dm->dso_gen_calc_nr_doc->ParamByName("emitent").SetValue("admin");
    dm->dso_gen_calc_nr_doc->ParamByName("magazie").SetValue("M01");
    dm->dso_gen_calc_nr_doc->ParamByName("data_doc").SetValue(IsoDate("2024-05-20"));
    dm->dso_gen_calc_nr_doc->Open();
    EXPECT_EQ(dm->Component<TField>("dso_gen_calc_nr_docvser_nr_doc")->AsWideString(), "M01-000003");
    EXPECT_EQ(dm->Component<TField>("dso_gen_calc_nr_docvser_doc")->AsWideString(), "M01");
    EXPECT_EQ(dm->Component<TField>("dso_gen_calc_nr_docvnr_doc")->AsLargeInt(), 3);

    // Scanned less listed: two scans of 40 loaves against 80, 19 cakes
    // against 20, nothing scanned for the transport.
    TPgQuery* scan = dm->dsViewScanareStoc;
    scan->ParamByName("pdata_doc").SetValue(Day(kNote1.date));
    scan->ParamByName("ptip_doc").SetValue("AVZ_C");
    scan->ParamByName("pnr_doc").SetValue("M01-000001");
    scan->Open();
    std::map<QString, double> diferenta;
    for (scan->First(); !scan->Eof(); scan->Next())
        diferenta[dm->Component<TField>("dsViewScanareStocarticol")->AsWideString()] = dm->Component<TField>("dsViewScanareStocdiferenta")->AsFloat();
    EXPECT_EQ(diferenta, (std::map<QString, double>{{"Cozonac cu nucă", 1}, {"Pâine albă 500g", 0}, {"Transport marfă", 12}}));

    dm->dsEmailFacturi->ParamByName("pDataIncep").SetValue(May1());
    dm->dsEmailFacturi->ParamByName("pDataSf").SetValue(Day("2024-05-31"));
    dm->dsEmailFacturi->Open();
    ASSERT_TRUE(dm->dsEmailFacturi->Locate("nr_doc", "FCI-000001"));
    EXPECT_EQ(dm->dsEmailFacturiemail_nr->AsLargeInt(), 2);
    EXPECT_EQ(dm->dsEmailFacturiemail_adr->AsWideString(), "facturi@alfa.ro");
    ASSERT_TRUE(dm->dsEmailFacturi->Locate("nr_doc", "FCI-000002"));
    // No e-mail recorded: the count of the left-joined groups is null.
    EXPECT_TRUE(dm->dsEmailFacturiemail_nr->IsNull());
    EXPECT_TRUE(dm->dsEmailFacturiemail_adr->IsNull());
}

// A detail query, its list, and two documents of the list with the number of
// detail rows of each.
struct DetailCase {
    const char* detail;
    const char* list;
    DocKey first;
    int firstRows;
    DocKey second;
    int secondRows;
};

TEST_F(QueriesTest, EveryDetailQueryFollowsItsList)
{
    const DetailCase cases[] = {
        {"dsDocPozClientiCmdC", "dsDocClientiCmdC", kOrder1, 3, kOrder2, 1},
        {"dsDocPozClientiAvzC", "dsDocClientiAvzC", kNote1, 3, kNote2, 1},
        {"dsDocPozClientiFactCI", "dsDocClientiFactCI", kInvoice1, 3, kInvoice2, 1},
        {"dsCmdRefAvzFact", "dsDocClientiCmdC", kOrder1, 4, kOrder2, 0},
        {"dsDocAsocAvzC", "dsDocClientiAvzC", kNote1, 3, kNote2, 1},
        {"dsDocAsocFactCI", "dsDocClientiFactCI", kInvoice1, 1, kInvoice3, 0},
        {"dsAwbAvzC", "dsDocClientiAvzC", kNote1, 1, kNote2, 0},
        {"dsAwbFactCI", "dsDocClientiFactCI", kInvoice1, 2, kInvoice2, 0},
        {"dsBcAsocScadStocOfAvzC", "dsDocClientiAvzC", kNote1, 1, kNote3, 0},
        {"dsBcAsocScadStocOfFactCI", "dsDocClientiFactCI", kInvoice3, 1, kInvoice1, 0},
        {"dsPartener", "dsDocClientiAvzC", kNote1, 1, kNote2, 1},
    };
    for (const DetailCase& c : cases) {
        SCOPED_TRACE(c.detail);
        auto* detail = dynamic_cast<TPgQuery*>(dm->FindComponent(c.detail));
        auto* list = dynamic_cast<TPgQuery*>(dm->FindComponent(c.list));
        ASSERT_TRUE(detail && list);
        ASSERT_EQ(detail->MasterSource()->DataSet(), list);
        const QStringList masterFields = detail->MasterFields.split(';');
        const QStringList detailFields = detail->DetailFields.split(';');
        // Every detail row carries the key of the list's current row.
        auto expectRows = [&](int rows) {
            EXPECT_EQ(detail->RecordCount(), rows);
            for (detail->First(); !detail->Eof(); detail->Next())
                for (int i = 0; i < masterFields.size(); ++i)
                    EXPECT_EQ(detail->FieldByName(detailFields[i])->AsWideString(),
                              list->FieldByName(masterFields[i])->AsWideString())
                        << qPrintable(detailFields[i]);
        };

        OpenList(list, &c.first);
        detail->Open();  // the positions are open already: opening again changes nothing
        ExpectFieldsBound(detail);
        expectRows(c.firstRows);
        MoveTo(list, c.second);
        expectRows(c.secondRows);
        MoveTo(list, c.first);
        expectRows(c.firstRows);

        // A closed list leaves no stale rows in its details.
        list->Close();
        EXPECT_TRUE(!detail->Active() || detail->RecordCount() == 0);
        detail->Close();
    }
}

// The client links come from the base document only when it is an order.
TEST_F(QueriesTest, ClientLinksComeFromTheBaseOrderOnly)
{
    struct Case {
        const char* list;
        DocKey doc;
        const char* urlAwb;  // nullptr: null
    };
    const Case cases[] = {
        {"dsDocClientiFactCI", kInvoice1, "https://b2b.alfa.ro/awb/CMD-000001"},
        {"dsDocClientiFactCI", kInvoice2, nullptr},  // based on a delivery note that has links of its own
        {"dsDocClientiFactCI", kInvoice3, nullptr},  // no base
        {"dsDocClientiAvzC", kNote1, "https://b2b.alfa.ro/awb/CMD-000001"},
        {"dsDocClientiAvzC", kNote2, nullptr},
        {"dsDocClientiCmdC", kOrder1, "https://b2b.alfa.ro/awb/CMD-000001"},  // the order's own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc.nr);
        auto* list = dynamic_cast<TPgQuery*>(dm->FindComponent(c.list));
        if (!list->Active())
            OpenList(list);
        MoveTo(list, c.doc);
        TField* url = list->FieldByName("url_awb_cl");
        if (c.urlAwb) {
            EXPECT_EQ(url->AsWideString(), c.urlAwb);
        } else {
            EXPECT_TRUE(url->IsNull()) << qPrintable(url->AsWideString());
        }
        EXPECT_EQ(list->FieldByName("da_nu_dropshipping_cl")->IsNull(), c.urlAwb == nullptr);
    }
}

// A delivery note is invoiced once an invoice names it as its source; a
// consumption note made from it does not count. Each note shows once.
TEST_F(QueriesTest, InvoicedDeliveryNotes)
{
    OpenList(dm->dsDocClientiAvzC);
    std::map<QString, bool> invoiced;
    for (dm->dsDocClientiAvzC->First(); !dm->dsDocClientiAvzC->Eof(); dm->dsDocClientiAvzC->Next())
        EXPECT_TRUE(invoiced.emplace(dm->dsDocClientiAvzC->FieldByName("nr_doc")->AsWideString(),
                                     dm->Component<TField>("dsDocClientiAvzCeste_facturat")->AsBoolean())
                        .second);
    EXPECT_EQ(invoiced, (std::map<QString, bool>{{"M01-000001", true}, {"M01-000002", false}, {"M02-000001", false}}));
}

// Days to delivery: negative once past, null without a delivery date.
TEST_F(QueriesTest, DaysToDeliveryOfTheOrders)
{
    OpenList(dm->dsDocClientiCmdC);
    TField* days = dm->Component<TField>("dsDocClientiCmdCnr_zile_scadenta");
    MoveTo(dm->dsDocClientiCmdC, kOrder1);
    EXPECT_EQ(days->AsInteger(), int(Day("2024-05-08") - Date()));
    EXPECT_LT(days->AsInteger(), 0);
    MoveTo(dm->dsDocClientiCmdC, kOrder2);
    EXPECT_TRUE(days->IsNull());
    MoveTo(dm->dsDocClientiCmdC, DocKey{"2024-05-08", "Cmd_C", "CMD-000003"});
    EXPECT_EQ(days->AsInteger(), 5);
}

TEST_F(QueriesTest, ThePartnerOfTheCurrentDeliveryNote)
{
    OpenList(dm->dsDocClientiAvzC, &kNote1);
    dm->dsPartener->Open();
    EXPECT_EQ(dm->Component<TField>("dsPartenerpartener")->AsWideString(), "Client Alfa SRL");
    EXPECT_TRUE(dm->Component<TField>("dsPartenerda_nu_persoana_juridica")->AsBoolean());
    MoveTo(dm->dsDocClientiAvzC, kNote2);
    EXPECT_EQ(dm->Component<TField>("dsPartenerpartener")->AsWideString(), "Ion Popescu");
    EXPECT_FALSE(dm->Component<TField>("dsPartenerda_nu_persoana_juridica")->AsBoolean());
}

}  // namespace
}  // namespace documents
