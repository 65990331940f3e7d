// The module's SQL commands and stored-function calls run against the
// document fixture with their parameters bound; results and output
// parameters are read back, and the database shows their effect.
#include "tests/documents/documents_fixture.h"

#include <QVariant>
#include <vector>

namespace documents {
namespace {

// Commands and stored functions are looked up by component name in dm.
class CallsTest : public DocumentsTest {
protected:
    void SetUp() override
    {
        // Documents are reset before the base setup, so each test starts from the same rows no
        // matter what an earlier test changed.
        ResetDocuments();
        DocumentsTest::SetUp();
    }
    // Gives $1, $2 and $3 in the order date, type, number, the order every check SQL uses.
    static QStringList Key(const DocKey& k)
    {
        return {QString::fromLatin1(k.date), QString::fromLatin1(k.type), QString::fromLatin1(k.nr)};
    }
};

// A command on one document, the SQL (over $1..$3, the document's key) that
// shows its effect, and what that SQL returns afterwards.
struct CommandCase {
    // Name of the TPgSQL component in dm.
    const char* command;
    DocKey doc;
    // Parameters set besides the three key parameters.
    std::vector<ParamValue> extra;
    QString check;
    // Expected text of the check's single value; each check casts to text for this.
    const char* after;
    // Rows the command reports: 4 for the position delete, 1 for every other case.
    int rowsAffected;
};

TEST_F(CallsTest, EveryCommandActsOnItsDocument)
{
    const QString kDoc = " from doc where data_doc = $1 and tip_doc = $2 and nr_doc = $3";
    const QString kStocExtern = " from doc_stoc_extern where data_doc = $1 and tip_doc = $2 and nr_doc = $3";
    const QString kMarfaTm = " from doc_poz_marfa_tm where data_doc = $1 and tip_doc = $2 and nr_doc = $3";
    const QString kEmail = " from doc_email where data_doc = $1 and tip_doc = $2 and nr_doc = $3";
    // Used twice: the closing date is set, then the next case clears it.
    const DocKey order3{"2024-05-08", "Cmd_C", "CMD-000003"};
    // Cases share one fixture and run in order, so pairs depend on it: kOrder2 is cancelled then
    // uncancelled, and kNote1's external-stock row is deleted before it is inserted again.
    const std::vector<CommandCase> cases = {
        {"PgSQLAnuleazaDoc", kOrder2, {}, "select (data_anulare is not null)::text" + kDoc, "true", 1},
        {"PgSQLDezAnuleazaDoc", kOrder2, {}, "select (data_anulare is null)::text" + kDoc, "true", 1},
        {"PgSQLAnularePrint", kNote1, {}, "select (data_listare is null)::text" + kDoc, "true", 1},
        {"PgSQLIncepeScanarea", kNote2, {}, "select (data_incepe_scanare is not null)::text" + kDoc, "true", 1},
        {"PgSQLDtInchidereCmd", order3, {}, "select (data_inchidere = current_date)::text" + kDoc, "true", 1},
        {"PgSQLAnulareDtInchidereCmd", order3, {}, "select (data_inchidere is null)::text" + kDoc, "true", 1},
        {"PgSQLRScanatPartial", kNote1, {}, "select stare_cmd_wms" + kStocExtern, "(r)scanat partial", 1},
        {"PgSQLDocStocExternDEL", kNote1, {}, "select count(*)::text" + kStocExtern, "0", 1},
        {"PgSQLDocStocExternINS", kNote1, {{"pFirmaWMS", "Logistică Someș SRL"}},
         "select firma_externalizare_stoc" + kStocExtern, "Logistică Someș SRL", 1},
        {"PgSQLDocPozMarfaTmDel", kNote1, {}, "select count(*)::text" + kMarfaTm, "0", 4},
        {"PgSQLInsertDocEmail", kInvoice2, {{"pEmitent", "ion"}, {"pEmailAdr", "ion.popescu@exemplu.ro"}},
         "select string_agg(emitent || ' ' || email_adr, ',')" + kEmail, "ion ion.popescu@exemplu.ro", 1},
        // The document goes, and its positions with it.
        {"PgSQLStergeDoc", kInvoice3, {},
         "select (count(*) + (select count(*) from doc_poz where nr_doc = $3))::text" + kDoc, "0", 1},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.command);
        // dynamic_cast makes a component of another type fail like an unknown name; ASSERT_NE then
        // ends the whole test, not just this case.
        auto* cmd = dynamic_cast<TPgSQL*>(dm->FindComponent(c.command));
        ASSERT_NE(cmd, nullptr);
        cmd->ParamByName("pDataDoc").SetValue(Day(c.doc.date));
        cmd->ParamByName("pTipDoc").SetValue(c.doc.type);
        cmd->ParamByName("pNrDoc").SetValue(c.doc.nr);
        for (const ParamValue& p : c.extra)
            cmd->ParamByName(p.name).SetValue(p.value);
        cmd->Execute();
        // For PgSQLStergeDoc, 1 is the document row; its check then counts the doc row and its
        // doc_poz rows together, expecting 0.
        EXPECT_EQ(cmd->RowsAffected(), c.rowsAffected);
        // Key supplies $1..$3; the expected text is read as UTF-8, so the diacritics in expected
        // values match.
        EXPECT_EQ(DbValue(c.check, Key(c.doc)), QString::fromUtf8(c.after));
    }
}

// A stored-function call: its parameters, what it hands back (the result, or
// output parameters), and the SQL that shows its effect in the database.
struct CallCase {
    const char* call;
    std::vector<ParamValue> params;
    std::vector<ParamValue> expected;  // result and outputs, read back
    // Null skips the database check for that case.
    const char* check;
    const char* after;
};

TEST_F(CallsTest, EveryStoredFunctionCallRunsAndHandsBackItsValues)
{
    // The document key as one JSON object, for o_stoc_scad_oferta_json, which takes the key this
    // way.
    const QString note1Json =
        QStringLiteral(R"({"data_doc": "2024-05-10", "tip_doc": "AVZ_C", "nr_doc": "M02-000001"})");
    const char* const kNirParams[] = {"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9"};
    // Builds p1..p9: every value is shared by the NIR calls except p9, the new document's number.
    auto nir = [&](const char* nr) {
        const QVariant values[] = {Day("2024-05-02"), "NIR", "NIR-000001", "admin", "Sediu", "M02",
                                   Day("2024-05-21"), "NIR", nr};
        std::vector<ParamValue> out;
        for (int i = 0; i < 9; ++i)
            out.push_back({kNirParams[i], values[i]});
        return out;
    };
    std::vector<ParamValue> nirAdaos = nir("NIR-000002");
    // The adaos call takes a tenth parameter on top of the nine.
    nirAdaos.push_back({"p10", 25.5});

    // Cases run in order on shared data: o_stoc_scad first returns true, then false on the same
    // document; o_stoc_scad_anul clears data_stoc again so the JSON call can set it anew.
    const std::vector<CallCase> cases = {
        {"o_stoc_scad",
         {{"vdata_doc", Day(kNote3.date)}, {"vtip_doc", "AVZ_C"}, {"vnr_doc", "M02-000001"}},
         {{"result", true}},
         "select (data_stoc is not null)::text from doc where nr_doc = 'M02-000001'", "true"},
        // Already taken off: the function says false.
        {"o_stoc_scad",
         {{"vdata_doc", Day(kNote3.date)}, {"vtip_doc", "AVZ_C"}, {"vnr_doc", "M02-000001"}},
         {{"result", false}},
         nullptr, nullptr},
        {"o_stoc_scad_anul",
         {{"pemitent", "admin"}, {"pdatadoc", IsoDate(kNote3.date)}, {"ptipdoc", "AVZ_C"}, {"pnrdoc", "M02-000001"}},
         {},
         "select (data_stoc is null)::text from doc where nr_doc = 'M02-000001'", "true"},
        {"o_stoc_scad_plus_bc",
         {{"pdatadoc", Day(kNote2.date)}, {"ptipdoc", "AVZ_C"}, {"pnrdoc", "M01-000002"}},
         {},
         "select count(*)::text from doc where nr_doc in ('M01-000002', 'BC-000003') and data_stoc is not null", "2"},
        {"o_stoc_scad_anul_plus_bc",
         {{"pemitent", "admin"}, {"pdatadoc", Day(kNote1.date)}, {"ptipdoc", "AVZ_C"}, {"pnrdoc", "M01-000001"}},
         {},
         "select count(*)::text from doc where nr_doc in ('M01-000001', 'BC-000001') and data_stoc is null", "2"},
        {"o_stoc_scad_oferta_json",
         {{"pjson", note1Json}},
         {},
         "select (data_stoc is not null)::text from doc where nr_doc = 'M02-000001'", "true"},
        {"oGenDocPozScanate",
         {{"pdatadoc", Day(kNote1.date)}, {"ptipdoc", "AVZ_C"}, {"pnrdoc", "M01-000001"}, {"pcantplus", false}},
         {},
         "select string_agg(cant::text, ',' order by scv) from doc_poz where nr_doc = 'M01-000001'", "80,19,12"},
        {"o_fact_copiere_doc_rosu_negru",
         {{"vdata_doc", Day("2024-05-20")}, {"vtip_doc", "FactCI"}, {"vnr_doc", "FCI-000005"},
          {"vdata_doc_sursa", Day(kInvoice1.date)}, {"vtip_doc_sursa", "FactCI"}, {"vnr_doc_sursa", "FCI-000001"},
          {"vemitent", "ana"}, {"veu_punct_lucru", "Sediu"}, {"da_nu_rosu", true}},
         {{"result", true}},
         "select val_mon::text || ' ' || operator from doc where nr_doc = 'FCI-000005'", "-672.86 ana"},
        {"o_gen_calc_nr_doc",
         {{"vtip_doc", "AVZ_C"}, {"vemitent", "admin"}, {"vmag", "M01"}, {"vdata_doc", Day("2024-05-20")}},
         {{"vser_nr_doc", "M01-000003"}, {"vser_doc", "M01"}, {"vnr_doc", qlonglong(3)}},
         nullptr, nullptr},
        {"o_gen_generare_nir_adaos", nirAdaos, {{"result", true}},
         "select val_mon_marfa::text from doc where nr_doc = 'NIR-000002'", "1283"},
        {"o_gen_generare_NIR", nir("NIR-000003"), {{"result", true}},
         "select val_mon_marfa::text from doc where nr_doc = 'NIR-000003'", "1020"},
        {"o_wms_cmdWmsR_din_avz_c",
         {{"pemitent", "ana"}, {"pdatadoc", Day(kNote2.date)}, {"ptipdoc", "AVZ_C"}, {"pnrdoc", "M01-000002"}},
         {},
         "select stare_cmd_wms from doc_stoc_extern where nr_doc = 'M01-000002'", "comandă retur trimisă de ana"},
    };
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.call);
        auto* call = dynamic_cast<TPgStoredProc*>(dm->FindComponent(c.call));
        ASSERT_NE(call, nullptr);
        for (const ParamValue& p : c.params)
            call->ParamByName(p.name).SetValue(p.value);
        call->ExecProc();
        for (const ParamValue& e : c.expected) {
            const TParam& p = call->ParamByName(e.name);
            // A null result or output ends the test at once, naming the parameter.
            ASSERT_FALSE(p.IsNull()) << e.name;
            // The comparison follows the expected value's type: booleans and 64-bit integers by
            // value, anything else as text, so vser_nr_doc and vser_doc compare as strings and
            // vnr_doc as the number 3.
            if (e.value.typeId() == QMetaType::Bool) {
                EXPECT_EQ(p.Value().toBool(), e.value.toBool()) << e.name;
            } else if (e.value.typeId() == QMetaType::LongLong) {
                EXPECT_EQ(p.Value().toLongLong(), e.value.toLongLong()) << e.name;
            } else {
                EXPECT_EQ(p.Value().toString(), e.value.toString()) << e.name;
            }
        }
        if (c.check) {
            // No key parameters here: these checks name the document in their own SQL.
            EXPECT_EQ(DbValue(QString::fromUtf8(c.check)), QString::fromUtf8(c.after));
        }
    }
}

// A call refused by its function reaches the caller with the server's text.
TEST_F(CallsTest, AFunctionsErrorReachesTheCaller)
{
    dm->o_gen_calc_nr_doc->ParamByName("vtip_doc").SetValue("AVZ_C");
    // An empty emitent is what the function refuses.
    dm->o_gen_calc_nr_doc->ParamByName("vemitent").SetValue(QString());
    dm->o_gen_calc_nr_doc->ParamByName("vmag").SetValue("M01");
    dm->o_gen_calc_nr_doc->ParamByName("vdata_doc").SetValue(Day("2024-05-20"));
    // If ExecProc returns, ADD_FAILURE records it; an exception of a type other than
    // EDatabaseError is not caught here and fails the test on its own.
    try {
        dm->o_gen_calc_nr_doc->ExecProc();
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
        // contains, not equality, so any text the driver adds around the server's message does not
        // matter.
        EXPECT_TRUE(e.Message().contains("Numerotarea documentelor cere un emitent")) << qPrintable(e.Message());
    }
}

}  // namespace
}  // namespace documents
