// The statements, parameters and settings of the module's queries, commands
// and stored-function calls, against the business suite's declaration: the
// statements given whole are compared line by line; the composed ones must
// carry every line the declaration quotes.
#include "tests/documents/documents_fixture.h"

#include <vector>

namespace documents {
namespace {

using StatementsTest = DocumentsTest;

// Gives the short type name the expected strings use. Types not listed print as their enum's
// integer, so an unexpected type shows up as a number in the failing comparison. ftUnknown prints
// "-", which is what parameters taken from a master link show.
QString TypeName(TFieldType t)
{
    switch (t) {
    case ftUnknown: return "-";
    case ftString: return "String";
    case ftWideString: return "WideString";
    case ftWideMemo: return "WideMemo";
    case ftBoolean: return "Boolean";
    case ftDate: return "Date";
    case ftFloat: return "Float";
    case ftLargeint: return "Largeint";
    default: return QString::number(int(t));
    }
}

// Gives the parameter direction in the same short form. ptUnknown prints "-", so a parameter of
// unknown type and direction reads "name - -".
QString DirectionName(TParamType d)
{
    switch (d) {
    case TParamType::ptUnknown: return "-";
    case TParamType::ptInput: return "in";
    case TParamType::ptOutput: return "out";
    case TParamType::ptInputOutput: return "in/out";
    case TParamType::ptResult: return "result";
    }
    // Reached only when d holds none of the five enumerators handled above.
    return "?";
}

// "name Type direction, ..." in the parameters' order.
QString Describe(const TParams& params)
{
    QStringList out;
    // Each entry is name, type and direction separated by single spaces. For example, a Date input
    // parameter named pDataDoc gives "pDataDoc Date in".
    for (int i = 0; i < params.Count(); ++i)
        out << params[i].Name + ' ' + TypeName(params[i].DataType) + ' ' + DirectionName(params[i].ParamType);
    // With no parameters the result is the empty string, which is what cases such as dsMagazie and
    // dsComInt expect.
    return out.join(", ");
}

// These are the three key lines each document command must end with. They are compared whole, so
// the leading spaces and the aligned "=" signs are part of what is checked.
const char* const kCmdWhere[] = {"where data_doc = :pDataDoc", "  and tip_doc  = :pTipDoc", "  and nr_doc   = :pNrDoc"};
// The parameters that match the three key lines, in Describe's format and in the order the
// placeholders appear.
constexpr const char* kCmdKeyParams = "pDataDoc Date in, pTipDoc String in, pNrDoc String in";

// One command: firstLine is the statement's opening line, and emptyLastLine says whether an empty
// line follows the closing ";".
struct CommandCase {
    const char* name;
    const char* firstLine;
    bool emptyLastLine;
};

TEST_F(StatementsTest, TheDocumentCommandsActOnOneDocument)
{
    // Only three of these commands end with an empty line after ";". The exact comparison below
    // tells them apart from the rest.
    const CommandCase cases[] = {
        {"PgSQLStergeDoc", "delete from doc", false},
        {"PgSQLAnuleazaDoc", "update doc set data_anulare = clock_timestamp()", true},
        {"PgSQLDezAnuleazaDoc", "update doc set data_anulare = null", true},
        {"PgSQLAnularePrint", "update doc set data_listare = null", false},
        {"PgSQLIncepeScanarea", "update doc set data_incepe_scanare = clock_timestamp()", false},
        {"PgSQLDtInchidereCmd", "update doc set data_inchidere = clock_timestamp()", false},
        {"PgSQLAnulareDtInchidereCmd", "update doc set data_inchidere = null", false},
        {"PgSQLDocStocExternDEL", "delete from doc_stoc_extern", false},
        {"PgSQLRScanatPartial", "update doc_stoc_extern set stare_cmd_wms = '(r)scanat partial'", false},
        {"PgSQLDocPozMarfaTmDel", "delete from doc_poz_marfa_tm", false},
    };
    for (const CommandCase& c : cases) {
        // FindComponent looks the name up on the module. The cast gives null when the component is
        // missing or is not a TPgSQL, and the ASSERT then stops the test at the first such name.
        auto* cmd = dynamic_cast<TPgSQL*>(dm->FindComponent(c.name));
        ASSERT_NE(cmd, nullptr) << c.name;
        // The expected text is the first line, the three key lines, then ";". For
        // PgSQLAnuleazaDoc, with emptyLastLine set, that makes six lines, the last one empty.
        QStringList want{c.firstLine};
        for (const char* l : kCmdWhere)
            want << l;
        want << ";";
        if (c.emptyLastLine)
            want << "";
        // The comparison is line by line on the whole list, so a changed space, a missing line or
        // an extra line all fail.
        EXPECT_EQ(cmd->SQL(), want) << c.name;
        EXPECT_EQ(Describe(cmd->Params()), kCmdKeyParams) << c.name;
    }
    // The two insert commands take the three key parameters first and their own parameters after
    // them.
    EXPECT_EQ(Describe(dm->PgSQLDocStocExternINS->Params()), QString(kCmdKeyParams) + ", pFirmaWMS String in");
    EXPECT_EQ(Describe(dm->PgSQLInsertDocEmail->Params()),
              QString(kCmdKeyParams) + ", pEmitent String in, pEmailAdr String in");
}

// One stored-function call: the component's name, the function name it is declared with, its
// one-line statement and its parameters in Describe's format.
struct ProcCase {
    const char* name;
    const char* function;  // with its overload number
    const char* sql;
    const char* params;
};

TEST_F(StatementsTest, TheStoredFunctionCallsNameTheirFunctionsAndParameters)
{
    // o_stoc_scad_anul is the one case declared without an overload suffix. Its parameters show "-
    // -", meaning no type and no direction were set on them.
    const ProcCase cases[] = {
        {"o_stoc_scad", "o_stoc_scad:0", "SELECT o_stoc_scad(:vdata_doc, :vtip_doc, :vnr_doc)",
         "result Boolean result, vdata_doc Date in, vtip_doc WideMemo in, vnr_doc WideMemo in"},
        {"o_stoc_scad_anul", "o_stoc_scad_anul", "SELECT o_stoc_scad_anul(:pemitent, :pdatadoc, :ptipdoc, :pnrdoc)",
         "pemitent - -, pdatadoc - -, ptipdoc - -, pnrdoc - -"},
        {"o_stoc_scad_plus_bc", "o_stoc_scad_plus_bc:0", "SELECT * FROM o_stoc_scad_plus_bc(:pdatadoc, :ptipdoc, :pnrdoc)",
         "pdatadoc Date in, ptipdoc WideMemo in, pnrdoc WideMemo in"},
        {"o_stoc_scad_anul_plus_bc", "o_stoc_scad_anul_plus_bc:0",
         "SELECT * FROM o_stoc_scad_anul_plus_bc(:pemitent, :pdatadoc, :ptipdoc, :pnrdoc)",
         "pemitent String in, pdatadoc Date in, ptipdoc String in, pnrdoc String in"},
        {"o_stoc_scad_oferta_json", "o_stoc_scad_oferta_json:0", "SELECT * FROM o_stoc_scad_oferta_json(:pjson)",
         "pjson WideMemo in"},
        {"oGenDocPozScanate", "o_gen_doc_poz_scanate_terminale_mobile:0",
         "SELECT * FROM o_gen_doc_poz_scanate_terminale_mobile(:pdatadoc, :ptipdoc, :pnrdoc, :pcantplus)",
         "pdatadoc Date in, ptipdoc WideMemo in, pnrdoc WideMemo in, pcantplus Boolean in"},
        {"o_fact_copiere_doc_rosu_negru", "o_fact_copiere_doc_rosu_negru:0",
         "SELECT o_fact_copiere_doc_rosu_negru(:vdata_doc, :vtip_doc, :vnr_doc, :vdata_doc_sursa, :vtip_doc_sursa, "
         ":vnr_doc_sursa, :vemitent, :veu_punct_lucru, :da_nu_rosu)",
         "result Boolean result, vdata_doc Date in, vtip_doc WideMemo in, vnr_doc WideMemo in, vdata_doc_sursa Date in, "
         "vtip_doc_sursa WideMemo in, vnr_doc_sursa WideMemo in, vemitent WideMemo in, veu_punct_lucru WideMemo in, "
         "da_nu_rosu Boolean in"},
        {"o_gen_calc_nr_doc", "o_gen_calc_nr_doc:0", "SELECT * FROM o_gen_calc_nr_doc(:vtip_doc, :vemitent, :vmag, :vdata_doc)",
         "vtip_doc WideMemo in, vemitent WideMemo in, vmag WideMemo in, vdata_doc Date in, vser_nr_doc WideString out, "
         "vser_doc WideString out, vnr_doc Largeint out"},
        {"o_gen_generare_nir_adaos", "o_gen_generare_nir_adaos:0",
         "SELECT o_gen_generare_nir_adaos(:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10)",
         "result Boolean result, p1 Date in, p2 WideMemo in, p3 WideMemo in, p4 WideMemo in, p5 WideMemo in, "
         "p6 WideMemo in, p7 Date in, p8 WideMemo in, p9 WideMemo in, p10 Float in"},
        {"o_gen_generare_NIR", "o_gen_generare_NIR:0", "SELECT o_gen_generare_NIR(:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9)",
         "result Boolean result, p1 Date in, p2 WideMemo in, p3 WideMemo in, p4 WideMemo in, p5 WideMemo in, "
         "p6 WideMemo in, p7 Date in, p8 WideMemo in, p9 WideMemo in"},
        {"o_wms_cmdWmsR_din_avz_c", "o_wms_cmdWmsR_din_avz_c:0",
         "SELECT * FROM o_wms_cmdWmsR_din_avz_c(:pemitent, :pdatadoc, :ptipdoc, :pnrdoc)",
         "pemitent WideMemo in, pdatadoc Date in, ptipdoc WideMemo in, pnrdoc WideMemo in"},
    };
    for (const ProcCase& c : cases) {
        auto* p = dynamic_cast<TPgStoredProc*>(dm->FindComponent(c.name));
        ASSERT_NE(p, nullptr) << c.name;
        // StoredProcName is compared with the overload suffix included, so "o_stoc_scad:0" does
        // not match a bare "o_stoc_scad".
        EXPECT_EQ(p->StoredProcName, c.function);
        // The call must be exactly one line, equal to the quoted statement.
        EXPECT_EQ(p->SQL(), QStringList{c.sql});
        // A "result Boolean result" entry at the front marks calls whose function returns a single
        // value rather than rows.
        EXPECT_EQ(Describe(p->Params()), c.params) << c.name;
    }
}

// The query settings: parameters, update table, refresh after insert and
// update, read-only, master link (data source: master fields -> detail fields).
struct QueryCase {
    // Expected parameters, in Describe's format.
    const char* name;
    const char* params;
    // Expected settings, in Settings' format; empty when the query has none.
    const char* settings;
};

// Builds a "; "-joined list in a fixed order: update table, refresh, read-only, then master link.
// A query with none of these gives "", as dsLogCron expects.
QString Settings(const TPgQuery* q)
{
    QStringList out;
    if (!q->UpdatingTable.isEmpty())
        out << "update " + q->UpdatingTable;
    // Only the exact pair of flags prints "refresh". Any other non-zero set prints its number, so
    // a query refreshing only after insert would not match "refresh".
    if (q->RefreshOptions == (roAfterInsert | roAfterUpdate))
        out << "refresh";
    else if (q->RefreshOptions)
        out << "refresh " + QString::number(q->RefreshOptions);
    if (q->ReadOnly)
        out << "read-only";
    // Shows the master data source's name, then the master fields and the detail fields as stored,
    // semicolon-separated. For example: "dsouDocClientiAvzC: data_doc;tip_doc;nr_doc ->
    // data_doc;tip_doc;nr_doc".
    if (TPgDataSource* m = q->MasterSource())
        out << m->Name() + ": " + q->MasterFields + " -> " + q->DetailFields;
    return out.join("; ");
}

TEST_F(StatementsTest, TheQueriesDeclareTheirParametersAndSettings)
{
    // kKey is for detail queries that declare typed key parameters. kFromMaster is for those whose
    // key parameters have no declared type or direction.
    const char* const kKey = "data_doc Date in, tip_doc String in, nr_doc String in";
    const char* const kFromMaster = "data_doc - -, tip_doc - -, nr_doc - -";
    // A detail query with a master link may name different detail fields. dsCmdRefAvzFact maps the
    // order's key onto its _cmdc columns, and the BC queries map it onto their _initial columns.
    const QueryCase cases[] = {
        {"dsLogCron", "pDataLog Date in", ""},
        {"dsDocClientiCmdC", "pDataDoc Date in", "update doc; refresh"},
        {"dsDocClientiAvzC", "pDataDoc Date in", "update doc; refresh"},
        {"dsDocClientiFactCI", "pDataDoc Date in", "update doc; refresh"},
        {"dsDocPozClientiCmdC", kFromMaster, "refresh; dsouDocClientiCmdC: data_doc;tip_doc;nr_doc -> data_doc;tip_doc;nr_doc"},
        {"dsDocPozClientiAvzC", kFromMaster, "refresh; dsouDocClientiAvzC: data_doc;tip_doc;nr_doc -> data_doc;tip_doc;nr_doc"},
        {"dsDocPozClientiFactCI", kFromMaster, "refresh; dsouDocClientiFactCI: data_doc;tip_doc;nr_doc -> data_doc;tip_doc;nr_doc"},
        {"dsCmdRefAvzFact", kKey, "dsouDocClientiCmdC: data_doc;tip_doc;nr_doc -> data_doc_cmdc;tip_doc_cmdc;nr_doc_cmdc"},
        {"dsDocAsocAvzC", kKey, "dsouDocClientiAvzC: data_doc;tip_doc;nr_doc -> data_doc;tip_doc;nr_doc"},
        {"dsDocAsocFactCI", kKey, "dsouDocClientiFactCI: data_doc;tip_doc;nr_doc -> data_doc;tip_doc;nr_doc"},
        {"dsAwbAvzC", kKey, "dsouDocClientiAvzC: data_doc;tip_doc;nr_doc -> data_doc;tip_doc;nr_doc"},
        {"dsAwbFactCI", kKey, "dsouDocClientiFactCI: data_doc;tip_doc;nr_doc -> data_doc;tip_doc;nr_doc"},
        {"dsBcAsocScadStocOfAvzC", kKey, "dsouDocClientiAvzC: data_doc;tip_doc;nr_doc -> data_doc_initial;tip_doc_initial;nr_doc_initial"},
        {"dsBcAsocScadStocOfFactCI", kKey, "dsouDocClientiFactCI: data_doc;tip_doc;nr_doc -> data_doc_initial;tip_doc_initial;nr_doc_initial"},
        {"dsPartener", "partener - -", "dsouDocClientiAvzC: partener -> partener"},
        {"dsViewScanareStoc", "pdata_doc Date in, ptip_doc String in, pnr_doc String in", "read-only"},
        {"dsDocPozMarfaTM", "pdata_doc Date in, ptip_doc String in, pnr_doc String in", "read-only"},
        {"dsViewStocScadereAvzFactDet", "pDataDoc Date in, pTipDoc String in, pNrDoc String in", "read-only"},
        {"dso_gen_calc_nr_doc", "tip_doc - -, emitent - -, magazie - -, data_doc - -", ""},
        {"dsDocStocExtern", "pDataDoc Date in", "read-only"},
        {"dsEmailFacturi", "pDataIncep Date in, pDataSf Date in", ""},
        {"dsDocCAF", "pDataIncep Date in, pDataSf Date in", ""},
        {"dsMagazie", "", "read-only"},
        {"dsMag", "pMagazie String in", ""},
        {"dsComInt", "", ""},
        {"dsEdiOfertant", "pPartener String in", ""},
        {"dsStocComercial", "", "read-only"},
    };
    for (const QueryCase& c : cases) {
        auto* q = dynamic_cast<TPgQuery*>(dm->FindComponent(c.name));
        ASSERT_NE(q, nullptr) << c.name;
        EXPECT_EQ(Describe(q->Params()), c.params) << c.name;
        // Settings are compared after parameters, so a failure names which of the two differs.
        EXPECT_EQ(Settings(q), c.settings) << c.name;
    }
    // Each data source and bind source presents one query.
    for (TComponent* c : dm->Components()) {
        if (auto* s = dynamic_cast<TPgDataSource*>(c)) {
            // The data source's name must be "dsou" followed by its query's name without the first
            // two characters. For example, dsDocClientiAvzC gives dsouDocClientiAvzC.
            EXPECT_EQ("dsou" + s->DataSet()->Name().mid(2), s->Name());
        }
        if (auto* b = dynamic_cast<TBindSourceDB*>(c)) {
            // Bind sources follow the same rule with "bs": dsDocClientiAvzC gives
            // bsDocClientiAvzC.
            EXPECT_EQ("bs" + b->DataSet()->Name().mid(2), b->Name());
        }
    }
}

// The lines a composed statement must carry, as the declaration quotes them.
struct QuotedCase {
    // Name of a query or command on the module.
    const char* name;
    // Text each line of which must appear somewhere in the statement.
    std::vector<const char*> lines;
};

TEST_F(StatementsTest, ComposedStatementsKeepTheQuotedLines)
{
    const QuotedCase cases[] = {
        {"dsLogCron", {"select *", "from log_cron", "where data_log >= :pDataLog", ";"}},
        {"dsDocClientiCmdC",
         {"o_cmdc_get_status(doc.data_doc, doc.tip_doc, doc.nr_doc) as stare",
          "doc.data_livrare - current_date as nr_zile_scadenta", "where doc.data_doc >= :pDataDoc",
          "  and doc.tip_doc = 'Cmd_C'", "order by doc.data_doc desc,"}},
        {"dsDocClientiFactCI",
         {"doc.data_doc_baza = cmdc.data_doc", "and doc.tip_doc_baza = 'Cmd_C'", "order by doc.data_doc desc,"}},
        {"dsDocClientiAvzC",
         {"doc.data_doc_baza = cmdc.data_doc", "and doc.tip_doc_baza = 'Cmd_C'", "data_doc_sursa as data_avzc",
          "tip_doc_sursa  as tip_avzc", "nr_doc_sursa   as nr_avzc", "where tip_doc_sursa = 'AVZ_C'",
          "  and tip_doc = 'FactCI'", "case when avzc_facturate.data_avzc is null", "then false", "else true",
          "order by doc.data_doc desc,"}},
        {"dsDocPozClientiCmdC", {"where doc_poz.data_doc = :data_doc", "order by doc_poz.scv"}},
        {"dsDocPozClientiAvzC",
         {"articol.articol = produs.produs", "articol.da_nu_stocabil", "abs(doc_poz.cant) * articol.greutate_bruta as greutate_poz",
          "where doc_poz.data_doc = :data_doc", "order by doc_poz.scv"}},
        {"dsDocPozClientiFactCI",
         {"articol.articol = produs.produs", "articol.da_nu_stocabil", "where doc_poz.data_doc = :data_doc",
          "order by doc_poz.scv"}},
        {"dsCmdRefAvzFact", {"select a.*,"}},
        {"dsBcAsocScadStocOfAvzC", {"  and tip_doc  = 'BC'"}},
        {"dsBcAsocScadStocOfFactCI", {"  and tip_doc  = 'BC'"}},
        {"dsPartener", {"where partener = :partener"}},
        {"dsViewScanareStoc", {"cant - coalesce(cant_scanata, 0)"}},
        {"dso_gen_calc_nr_doc",
         {"select cast(vser_nr_doc as varchar(15)),", "       cast(vser_doc as varchar(5)),",
          "from o_gen_calc_nr_doc(:tip_doc, :emitent, :magazie, :data_doc)"}},
        {"dsDocStocExtern", {"order by dt_stare_cmd_wms desc"}},
        {"dsEmailFacturi",
         {"count(*) as email_nr", "where doc.data_doc between :pDataIncep and :pDataSf", "order by doc.data_doc desc,"}},
        {"dsMagazie", {"where discontinued is false", "order by magazie asc"}},
        {"dsMag", {"where magazie = :pMagazie"}},
        {"dsEdiOfertant", {"where partener = :pPartener"}},
        {"PgSQLDocStocExternINS", {"insert into doc_stoc_extern"}},
        {"PgSQLInsertDocEmail", {"insert into doc_email"}},
    };
    for (const QuotedCase& c : cases) {
        // A case may name either a query or a command. Any other component leaves sql empty, so
        // every quoted line is then reported as lacking.
        TComponent* comp = dm->FindComponent(c.name);
        ASSERT_NE(comp, nullptr) << c.name;
        QStringList sql;
        if (auto* q = dynamic_cast<TPgQuery*>(comp))
            sql = q->SQL();
        else if (auto* s = dynamic_cast<TPgSQL*>(comp))
            sql = s->SQL();
        for (const char* quoted : c.lines) {
            // A match is a substring of any line, so a quoted fragment may sit inside a longer
            // line. Line order is not checked.
            const bool found = std::any_of(sql.begin(), sql.end(), [&](const QString& line) {
                return line.contains(QString::fromUtf8(quoted));
            });
            EXPECT_TRUE(found) << c.name << " lacks the line \"" << quoted << "\"";
        }
    }
    // Quoted lines that are whole lines of their statement.
    EXPECT_TRUE(dm->dsDocClientiCmdC->SQL().contains("order by doc.data_doc desc,"));
    // QStringList::contains compares whole elements, unlike the substring search above, so the
    // leading spaces must match exactly.
    EXPECT_TRUE(dm->dsDocClientiCmdC->SQL().contains("  and doc.tip_doc = 'Cmd_C'"));
    EXPECT_TRUE(dm->dsBcAsocScadStocOfAvzC->SQL().contains("  and tip_doc  = 'BC'"));
    // dsLogCron's statement is short enough to be compared whole, in order.
    EXPECT_EQ(dm->dsLogCron->SQL(), QStringList({"select *", "from log_cron", "where data_log >= :pDataLog", ";"}));
}

}  // namespace
}  // namespace documents
