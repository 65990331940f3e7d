// The rows of every query whose statement sets an order come in that order,
// on data where a changed order, direction or bound would show; and the
// warehouse flag of a position follows the article.
#include "tests/documents/documents_fixture.h"

#include <vector>

namespace documents {
namespace {

class OrderTest : public DocumentsTest {
protected:
    // A second order on the day of another, and stock that lists in another
    // order by warehouse than by article.
    static void SetUpTestSuite()
    {
        ResetDocuments();
        testdb::Exec(QStringLiteral("vux1"),
                     "insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, moneda, magazie_sursa)"
                     " values ('2024-05-08', 'Cmd_C', 'CMD-000000', 'admin', 'admin', 'Lei', 'M01'),"
                     "        ('2024-05-03', 'NIR', 'NIR-000002', 'admin', 'admin', 'Lei', null);"
                     "update doc set magazie_dest = 'M02' where nr_doc = 'NIR-000002';"
                     "insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret)"
                     " values ('2024-05-03', 'NIR', 'NIR-000002', 1, 'Cozonac cu nucă', 5, 15);");
    }
    static void TearDownTestSuite() { ResetDocuments(); }

    // The query's rows, each as its named columns joined by blanks.
    static QStringList Rows(TPgQuery* q, const QStringList& columns)
    {
        QStringList rows;
        for (q->First(); !q->Eof(); q->Next()) {
            QStringList values;
            for (const QString& c : columns)
                values << q->FieldByName(c)->AsWideString();
            rows << values.join(' ');
        }
        return rows;
    }
};

struct OrderCase {
    const char* query;
    std::vector<ParamValue> params;
    QStringList columns;
    QStringList rows;
};

TEST_F(OrderTest, RowsComeInTheStatementsOrder)
{
    const QVariant may1 = May1(), may31 = Day("2024-05-31"), note1 = Day(kNote1.date);
    const QStringList key = {"data_doc", "tip_doc", "nr_doc"};
    const OrderCase cases[] = {
        // Newest day first, then type, then number descending.
        {"dsDocClientiCmdC", {{"pDataDoc", may1}}, key,
         {"8 May 2024 Cmd_C CMD-000003", "8 May 2024 Cmd_C CMD-000000", "7 May 2024 Cmd_C CMD-000002",
          "6 May 2024 Cmd_C CMD-000001"}},
        {"dsDocClientiAvzC", {{"pDataDoc", may1}}, key,
         {"10 May 2024 AVZ_C M02-000001", "9 May 2024 AVZ_C M01-000002", "9 May 2024 AVZ_C M01-000001"}},
        {"dsDocClientiFactCI", {{"pDataDoc", may1}}, key,
         {"12 May 2024 FactCI FCI-000004", "11 May 2024 FactCI FCI-000003", "11 May 2024 FactCI FCI-000002",
          "10 May 2024 FactCI FCI-000001"}},
        {"dsEmailFacturi", {{"pDataIncep", may1}, {"pDataSf", may31}}, key,
         {"12 May 2024 FactCI FCI-000004", "11 May 2024 FactCI FCI-000003", "11 May 2024 FactCI FCI-000002",
          "10 May 2024 FactCI FCI-000001"}},
        {"dsDocCAF", {{"pDataIncep", may1}, {"pDataSf", may31}}, key,
         {"8 May 2024 Cmd_C CMD-000003", "8 May 2024 Cmd_C CMD-000000", "7 May 2024 Cmd_C CMD-000002",
          "6 May 2024 Cmd_C CMD-000001", "6 May 2024 Cmd_C CMD-000001", "6 May 2024 Cmd_C CMD-000001"}},
        // From the day on, the day itself included; newest state first.
        {"dsDocStocExtern", {{"pDataDoc", Day("2024-05-08")}}, {"nr_doc", "dt_stare_cmd_wms"},
         {"FCI-000001 10 May 2024 12:00:00", "M01-000001 10 May 2024 09:00:00", "CMD-000003 8 May 2024 16:00:00"}},
        {"dsDocPozMarfaTM", {{"pdata_doc", note1}, {"ptip_doc", "AVZ_C"}, {"pnr_doc", "M01-000001"}},
         {"articol", "id_tranz"},
         {"Cozonac cu nucă TM-0003", "Pâine albă 500g TM-0001", "Pâine albă 500g TM-0002", " TM-0004"}},
        {"dsViewStocScadereAvzFactDet", {{"pDataDoc", note1}, {"pTipDoc", "AVZ_C"}, {"pNrDoc", "M01-000001"}},
         {"scv", "nr_doc_bc", "scv_bc", "nr_doc_i", "scv_i"},
         {"1   NIR-000001 1", "2 BC-000001 1  ", "2 BC-000001 2  ", "3    "}},
        {"dsAwbFactCI", {{"data_doc", Day(kInvoice1.date)}, {"tip_doc", "FactCI"}, {"nr_doc", "FCI-000001"}},
         {"awb"}, {"AWB-0999", "AWB-1002"}},
        {"dsMagazie", {}, {"magazie"}, {"M01", "M02"}},
        // By article, then warehouse.
        {"dsStocComercial", {}, {"articol", "magazie"},
         {"Cozonac cu nucă M02", "Făină tip 650 M01", "Pâine albă 500g M01", "Pâine albă 500g M02"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.query);
        TPgQuery* q = Query(c.query);
        ASSERT_NE(q, nullptr);
        for (const ParamValue& p : c.params)
            q->ParamByName(p.name).SetValue(p.value);
        q->Open();
        EXPECT_EQ(Rows(q, c.columns), c.rows);
    }
}

// A position goes to the warehouse service when its article is stocked, or
// is not stocked but is a product; otherwise it does not.
TEST_F(OrderTest, APositionGoesToTheWarehouseServiceByItsArticle)
{
    const std::pair<const char*, DocKey> lists[] = {{"dsDocClientiAvzC", kNote1}, {"dsDocClientiFactCI", kInvoice1}};
    for (const auto& [list, doc] : lists) {
        SCOPED_TRACE(list);
        OpenList(Query(list), &doc);
        TPgQuery* q = Query(list == std::string_view("dsDocClientiAvzC") ? "dsDocPozClientiAvzC" : "dsDocPozClientiFactCI");
        std::vector<std::pair<QString, bool>> rows;
        for (q->First(); !q->Eof(); q->Next())
            rows.emplace_back(q->FieldByName("articol")->AsWideString(), q->FieldByName("se_transmite_wms")->AsBoolean());
        EXPECT_EQ(rows, (std::vector<std::pair<QString, bool>>{
                            {"Pâine albă 500g", true}, {"Cozonac cu nucă", true}, {"Transport marfă", false}}));
    }
}

}  // namespace
}  // namespace documents
