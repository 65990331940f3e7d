// Declaration of the client documents data module: queries with their
// statements, parameters, settings, master links and persistent fields; SQL
// commands; stored-function calls; data sources; bind sources; the event
// bindings. The statements are in u_dmVux_cl_sql.cpp, the field lists in
// u_dmVux_cl_fields.inc.
#include "documents/u_dmVux_cl.h"
#include "documents/u_dmVux_cl_tables.h"
#include "platform/bind/declare.h"

namespace {

using namespace dmvuxcl;
using M = TdmVux_cl;

// Parameter directions for the declarations below. kResult marks a function's return value, kOut
// the values o_gen_calc_nr_doc gives back, and kNone, paired with ftUnknown, leaves both type and
// direction open.
constexpr TParamType kOut = TParamType::ptOutput;
constexpr TParamType kResult = TParamType::ptResult;
constexpr TParamType kNone = TParamType::ptUnknown;

// Parameters of the queries.
const TParamDecl kPDataLog[] = {{"pDataLog", ftDate}};
// The day bound of the three document lists and of dsDocStocExtern.
const TParamDecl kPDataDoc[] = {{"pDataDoc", ftDate}};
// Typed document key, named as the list's columns, used by the detail queries other than
// positions: dsCmdRefAvzFact, the associated documents, the AWB queries and the BcAsocScadStoc
// queries.
const TParamDecl kPDocKey[] = {{"data_doc", ftDate}, {"tip_doc", ftString}, {"nr_doc", ftString}};
// Filled from the master's current row, with the master fields' types.
const TParamDecl kPDocKeyFromMaster[] = {{"data_doc", ftUnknown, kNone}, {"tip_doc", ftUnknown, kNone}, {"nr_doc", ftUnknown, kNone}};
// The partner key of dsPartener, untyped like kPDocKeyFromMaster.
const TParamDecl kPPartener[] = {{"partener", ftUnknown, kNone}};
// The same three key values under other names, for queries with no master link. The read-only
// scanning view and dsDocPozMarfaTM use this lower-case p-prefixed form;
// dsViewStocScadereAvzFactDet uses the camel-case one below.
const TParamDecl kPDocKeyLower[] = {{"pdata_doc", ftDate}, {"ptip_doc", ftString}, {"pnr_doc", ftString}};
const TParamDecl kPDocKeyCamel[] = {{"pDataDoc", ftDate}, {"pTipDoc", ftString}, {"pNrDoc", ftString}};
// Inputs of dso_gen_calc_nr_doc, all untyped. The stored-function call o_gen_calc_nr_doc takes the
// same four under v-prefixed names, with vmag for magazie, and with fixed types.
const TParamDecl kPGenCalcNrDoc[] = {{"tip_doc", ftUnknown, kNone}, {"emitent", ftUnknown, kNone},
                                     {"magazie", ftUnknown, kNone}, {"data_doc", ftUnknown, kNone}};
// Start and end day of dsEmailFacturi and dsDocCAF.
const TParamDecl kPInterval[] = {{"pDataIncep", ftDate}, {"pDataSf", ftDate}};
// Store code of dsMag.
const TParamDecl kPMagazie[] = {{"pMagazie", ftString}};
// dsEdiOfertant's partner, typed ftString, unlike the untyped partener of dsPartener.
const TParamDecl kPPartenerString[] = {{"pPartener", ftString}};

// The persistent fields, one array a query (kFields_dsLogCron ...).
#define VDZ_FIELD_LIST "documents/u_dmVux_cl_fields.inc"
// The same field list feeds the member declarations in the header, so members and field
// declarations stay in step. The owner type names the class whose members the entries refer to.
#define VDZ_FIELD_OWNER TdmVux_cl
#include "platform/data/fielddecls.inc"

// Every query, command and call runs on the business connection of dmCon.
constexpr const char* kConVux = "dmCon.conVux";

// Rows are re-read after insert and update only, not after delete; only the three lists and their
// positions use this.
constexpr TRefreshOptions kRefreshOn = roAfterInsert | roAfterUpdate;
// Master and detail field lists are semicolon-separated and paired by position. For
// dsCmdRefAvzFact, the order's data_doc feeds data_doc_cmdc, tip_doc feeds tip_doc_cmdc and nr_doc
// feeds nr_doc_cmdc.
constexpr const char* kDocKey = "data_doc;tip_doc;nr_doc";

// Only the three document lists name an update table; a positions query
// writes the first table it reads (doc_poz), and only that table's columns.
const TQueryDecl<M> kQueries[] = {
    {.member = &M::dsLogCron, .name = "dsLogCron", .sql = kSqlLogCron, .fields = kFields_dsLogCron, .params = kPDataLog, .connection = kConVux},
    {.member = &M::dsDocClientiCmdC, .name = "dsDocClientiCmdC", .sql = kSqlDocClientiCmdC,
     .fields = kFields_dsDocClientiCmdC, .params = kPDataDoc, .connection = kConVux, .updatingTable = "doc", .refreshOptions = kRefreshOn},
    {.member = &M::dsDocClientiAvzC, .name = "dsDocClientiAvzC", .sql = kSqlDocClientiAvzC,
     .fields = kFields_dsDocClientiAvzC, .params = kPDataDoc, .connection = kConVux, .updatingTable = "doc", .refreshOptions = kRefreshOn},
    {.member = &M::dsDocClientiFactCI, .name = "dsDocClientiFactCI", .sql = kSqlDocClientiFactCI,
     .fields = kFields_dsDocClientiFactCI, .params = kPDataDoc, .connection = kConVux, .updatingTable = "doc", .refreshOptions = kRefreshOn},
    {.member = &M::dsDocPozClientiCmdC, .name = "dsDocPozClientiCmdC", .sql = kSqlDocPozClientiCmdC,
     .fields = kFields_dsDocPozClientiCmdC, .params = kPDocKeyFromMaster, .connection = kConVux, .refreshOptions = kRefreshOn,
     .masterSource = &M::dsouDocClientiCmdC, .masterFields = kDocKey, .detailFields = kDocKey},
    {.member = &M::dsDocPozClientiAvzC, .name = "dsDocPozClientiAvzC", .sql = kSqlDocPozClientiAvzC,
     .fields = kFields_dsDocPozClientiAvzC, .params = kPDocKeyFromMaster, .connection = kConVux, .refreshOptions = kRefreshOn,
     .masterSource = &M::dsouDocClientiAvzC, .masterFields = kDocKey, .detailFields = kDocKey},
    {.member = &M::dsDocPozClientiFactCI, .name = "dsDocPozClientiFactCI", .sql = kSqlDocPozClientiFactCI,
     .fields = kFields_dsDocPozClientiFactCI, .params = kPDocKeyFromMaster, .connection = kConVux, .refreshOptions = kRefreshOn,
     .masterSource = &M::dsouDocClientiFactCI, .masterFields = kDocKey, .detailFields = kDocKey},
    {.member = &M::dsCmdRefAvzFact, .name = "dsCmdRefAvzFact", .sql = kSqlCmdRefAvzFact, .fields = kFields_dsCmdRefAvzFact,
     .params = kPDocKey, .connection = kConVux, .masterSource = &M::dsouDocClientiCmdC, .masterFields = kDocKey,
     .detailFields = "data_doc_cmdc;tip_doc_cmdc;nr_doc_cmdc"},
    {.member = &M::dsDocAsocAvzC, .name = "dsDocAsocAvzC", .sql = kSqlDocAsocAvzC, .fields = kFields_dsDocAsocAvzC,
     .params = kPDocKey, .connection = kConVux, .masterSource = &M::dsouDocClientiAvzC, .masterFields = kDocKey, .detailFields = kDocKey},
    {.member = &M::dsDocAsocFactCI, .name = "dsDocAsocFactCI", .sql = kSqlDocAsocFactCI, .fields = kFields_dsDocAsocFactCI,
     .params = kPDocKey, .connection = kConVux, .masterSource = &M::dsouDocClientiFactCI, .masterFields = kDocKey, .detailFields = kDocKey},
    {.member = &M::dsAwbAvzC, .name = "dsAwbAvzC", .sql = kSqlAwb, .fields = kFields_dsAwbAvzC, .params = kPDocKey, .connection = kConVux,
     .masterSource = &M::dsouDocClientiAvzC, .masterFields = kDocKey, .detailFields = kDocKey},
    {.member = &M::dsAwbFactCI, .name = "dsAwbFactCI", .sql = kSqlAwb, .fields = kFields_dsAwbFactCI, .params = kPDocKey, .connection = kConVux,
     .masterSource = &M::dsouDocClientiFactCI, .masterFields = kDocKey, .detailFields = kDocKey},
    {.member = &M::dsBcAsocScadStocOfAvzC, .name = "dsBcAsocScadStocOfAvzC", .sql = kSqlBcAsocScadStoc,
     .fields = kFields_dsBcAsocScadStocOfAvzC, .params = kPDocKey, .connection = kConVux, .masterSource = &M::dsouDocClientiAvzC,
     .masterFields = kDocKey, .detailFields = "data_doc_initial;tip_doc_initial;nr_doc_initial"},
    {.member = &M::dsBcAsocScadStocOfFactCI, .name = "dsBcAsocScadStocOfFactCI", .sql = kSqlBcAsocScadStoc,
     .fields = kFields_dsBcAsocScadStocOfFactCI, .params = kPDocKey, .connection = kConVux, .masterSource = &M::dsouDocClientiFactCI,
     .masterFields = kDocKey, .detailFields = "data_doc_initial;tip_doc_initial;nr_doc_initial"},
    {.member = &M::dsPartener, .name = "dsPartener", .sql = kSqlPartener, .fields = kFields_dsPartener, .params = kPPartener, .connection = kConVux,
     .masterSource = &M::dsouDocClientiAvzC, .masterFields = "partener", .detailFields = "partener"},
    {.member = &M::dsViewScanareStoc, .name = "dsViewScanareStoc", .sql = kSqlViewScanareStoc,
     .fields = kFields_dsViewScanareStoc, .params = kPDocKeyLower, .connection = kConVux, .readOnly = true},
    {.member = &M::dsDocPozMarfaTM, .name = "dsDocPozMarfaTM", .sql = kSqlDocPozMarfaTM, .fields = kFields_dsDocPozMarfaTM,
     .params = kPDocKeyLower, .connection = kConVux, .readOnly = true},
    {.member = &M::dsViewStocScadereAvzFactDet, .name = "dsViewStocScadereAvzFactDet", .sql = kSqlViewStocScadereAvzFactDet,
     .fields = kFields_dsViewStocScadereAvzFactDet, .params = kPDocKeyCamel, .connection = kConVux, .readOnly = true},
    {.member = &M::dso_gen_calc_nr_doc, .name = "dso_gen_calc_nr_doc", .sql = kSqlGenCalcNrDoc,
     .fields = kFields_dso_gen_calc_nr_doc, .params = kPGenCalcNrDoc, .connection = kConVux},
    {.member = &M::dsDocStocExtern, .name = "dsDocStocExtern", .sql = kSqlDocStocExtern, .fields = kFields_dsDocStocExtern,
     .params = kPDataDoc, .connection = kConVux, .readOnly = true},
    {.member = &M::dsEmailFacturi, .name = "dsEmailFacturi", .sql = kSqlEmailFacturi, .fields = kFields_dsEmailFacturi,
     .params = kPInterval, .connection = kConVux},
    {.member = &M::dsDocCAF, .name = "dsDocCAF", .sql = kSqlDocCAF, .fields = kFields_dsDocCAF, .params = kPInterval, .connection = kConVux},
    {.member = &M::dsMagazie, .name = "dsMagazie", .sql = kSqlMagazie, .fields = kFields_dsMagazie, .connection = kConVux, .readOnly = true},
    {.member = &M::dsMag, .name = "dsMag", .sql = kSqlMag, .fields = kFields_dsMag, .params = kPMagazie, .connection = kConVux},
    {.member = &M::dsComInt, .name = "dsComInt", .sql = kSqlComInt, .fields = kFields_dsComInt, .connection = kConVux},
    {.member = &M::dsEdiOfertant, .name = "dsEdiOfertant", .sql = kSqlEdiOfertant, .fields = kFields_dsEdiOfertant,
     .params = kPPartenerString, .connection = kConVux},
    {.member = &M::dsStocComercial, .name = "dsStocComercial", .sql = kSqlStocComercial, .fields = kFields_dsStocComercial, .connection = kConVux,
     .readOnly = true},
};

// The SQL commands: one document's key, and the values the two inserts add.
const TParamDecl kPCmdDocKey[] = {{"pDataDoc", ftDate}, {"pTipDoc", ftString}, {"pNrDoc", ftString}};
// Document key plus pFirmaWMS, for PgSQLDocStocExternINS.
const TParamDecl kPCmdStocExternIns[] = {
    {"pDataDoc", ftDate}, {"pTipDoc", ftString}, {"pNrDoc", ftString}, {"pFirmaWMS", ftString}};
// Document key plus issuer and e-mail address, for PgSQLInsertDocEmail.
const TParamDecl kPCmdInsertDocEmail[] = {{"pDataDoc", ftDate}, {"pTipDoc", ftString}, {"pNrDoc", ftString},
                                          {"pEmitent", ftString}, {"pEmailAdr", ftString}};


// Each entry is positional: member, component name, statement, parameters, connection. Ten of the
// twelve commands share kPCmdDocKey, so each of those takes exactly one document's date, type and
// number.
const TCommandDecl<M> kCommands[] = {
    {&M::PgSQLStergeDoc, "PgSQLStergeDoc", kSqlStergeDoc, kPCmdDocKey, kConVux},
    {&M::PgSQLAnuleazaDoc, "PgSQLAnuleazaDoc", kSqlAnuleazaDoc, kPCmdDocKey, kConVux},
    {&M::PgSQLDezAnuleazaDoc, "PgSQLDezAnuleazaDoc", kSqlDezAnuleazaDoc, kPCmdDocKey, kConVux},
    {&M::PgSQLAnularePrint, "PgSQLAnularePrint", kSqlAnularePrint, kPCmdDocKey, kConVux},
    {&M::PgSQLIncepeScanarea, "PgSQLIncepeScanarea", kSqlIncepeScanarea, kPCmdDocKey, kConVux},
    {&M::PgSQLDtInchidereCmd, "PgSQLDtInchidereCmd", kSqlDtInchidereCmd, kPCmdDocKey, kConVux},
    {&M::PgSQLAnulareDtInchidereCmd, "PgSQLAnulareDtInchidereCmd", kSqlAnulareDtInchidereCmd, kPCmdDocKey, kConVux},
    {&M::PgSQLDocStocExternDEL, "PgSQLDocStocExternDEL", kSqlDocStocExternDEL, kPCmdDocKey, kConVux},
    {&M::PgSQLRScanatPartial, "PgSQLRScanatPartial", kSqlRScanatPartial, kPCmdDocKey, kConVux},
    {&M::PgSQLDocPozMarfaTmDel, "PgSQLDocPozMarfaTmDel", kSqlDocPozMarfaTmDel, kPCmdDocKey, kConVux},
    {&M::PgSQLDocStocExternINS, "PgSQLDocStocExternINS", kSqlDocStocExternINS, kPCmdStocExternIns, kConVux},
    {&M::PgSQLInsertDocEmail, "PgSQLInsertDocEmail", kSqlInsertDocEmail, kPCmdInsertDocEmail, kConVux},
};

// The stored-function calls: parameters in order, the function's result
// (when read) first.
const TParamDecl kPStocScad[] = {
    {"result", ftBoolean, kResult}, {"vdata_doc", ftDate}, {"vtip_doc", ftWideMemo}, {"vnr_doc", ftWideMemo}};
// Unlike its _plus_bc sibling, o_stoc_scad_anul declares its four inputs untyped and without a
// direction.
const TParamDecl kPStocScadAnul[] = {
    {"pemitent", ftUnknown, kNone}, {"pdatadoc", ftUnknown, kNone}, {"ptipdoc", ftUnknown, kNone}, {"pnrdoc", ftUnknown, kNone}};
// Typed inputs of o_stoc_scad_plus_bc, whose rows are read with SELECT * FROM; text inputs go as
// ftWideMemo.
const TParamDecl kPStocScadPlusBc[] = {{"pdatadoc", ftDate}, {"ptipdoc", ftWideMemo}, {"pnrdoc", ftWideMemo}};
const TParamDecl kPStocScadAnulPlusBc[] = {
    {"pemitent", ftString}, {"pdatadoc", ftDate}, {"ptipdoc", ftString}, {"pnrdoc", ftString}};
// A single JSON text input.
const TParamDecl kPStocScadOfertaJson[] = {{"pjson", ftWideMemo}};
const TParamDecl kPGenDocPozScanate[] = {
    {"pdatadoc", ftDate}, {"ptipdoc", ftWideMemo}, {"pnrdoc", ftWideMemo}, {"pcantplus", ftBoolean}};
// The result comes first. It is followed by vdata_doc, vtip_doc and vnr_doc, then the same three
// with _sursa, then vemitent, veu_punct_lucru and da_nu_rosu, in the order the statement passes
// them.
const TParamDecl kPFactCopiere[] = {
    {"result", ftBoolean, kResult}, {"vdata_doc", ftDate},        {"vtip_doc", ftWideMemo},
    {"vnr_doc", ftWideMemo},        {"vdata_doc_sursa", ftDate},  {"vtip_doc_sursa", ftWideMemo},
    {"vnr_doc_sursa", ftWideMemo},  {"vemitent", ftWideMemo},     {"veu_punct_lucru", ftWideMemo},
    {"da_nu_rosu", ftBoolean}};
// The statement has placeholders for the four inputs only; vser_nr_doc, vser_doc and vnr_doc (as
// ftLargeint) are declared as outputs.
const TParamDecl kPGenCalcNrDocCall[] = {
    {"vtip_doc", ftWideMemo},          {"vemitent", ftWideMemo},        {"vmag", ftWideMemo},
    {"vdata_doc", ftDate},             {"vser_nr_doc", ftWideString, kOut}, {"vser_doc", ftWideString, kOut},
    {"vnr_doc", ftLargeint, kOut}};
// Positional p1 to p10, with the result first. The two NIR calls share p1 to p9 and differ only by
// p10, a float that only the _adaos call takes.
const TParamDecl kPGenerareNirAdaos[] = {
    {"result", ftBoolean, kResult}, {"p1", ftDate}, {"p2", ftWideMemo}, {"p3", ftWideMemo}, {"p4", ftWideMemo},
    {"p5", ftWideMemo}, {"p6", ftWideMemo}, {"p7", ftDate}, {"p8", ftWideMemo}, {"p9", ftWideMemo}, {"p10", ftFloat}};
const TParamDecl kPGenerareNir[] = {
    {"result", ftBoolean, kResult}, {"p1", ftDate}, {"p2", ftWideMemo}, {"p3", ftWideMemo}, {"p4", ftWideMemo},
    {"p5", ftWideMemo}, {"p6", ftWideMemo}, {"p7", ftDate}, {"p8", ftWideMemo}, {"p9", ftWideMemo}};
// Inputs of o_wms_cmdWmsR_din_avz_c, issuer first as in kPStocScadAnul.
const TParamDecl kPWmsCmdWmsR[] = {
    {"pemitent", ftWideMemo}, {"pdatadoc", ftDate}, {"ptipdoc", ftWideMemo}, {"pnrdoc", ftWideMemo}};


// Each entry holds member, component name, a function reference string, statement, parameters and
// connection. Five calls use SELECT f(...): the four with a result entry and o_stoc_scad_anul. The
// other six read rows with SELECT * FROM f(...). The reference string of oGenDocPozScanate names
// o_gen_doc_poz_scanate_terminale_mobile, not the component's own name.
const TProcDecl<M> kProcs[] = {
    {&M::o_stoc_scad, "o_stoc_scad", "o_stoc_scad:0", "SELECT o_stoc_scad(:vdata_doc, :vtip_doc, :vnr_doc)", kPStocScad, kConVux},
    {&M::o_stoc_scad_anul, "o_stoc_scad_anul", "o_stoc_scad_anul",
     "SELECT o_stoc_scad_anul(:pemitent, :pdatadoc, :ptipdoc, :pnrdoc)", kPStocScadAnul, kConVux},
    {&M::o_stoc_scad_plus_bc, "o_stoc_scad_plus_bc", "o_stoc_scad_plus_bc:0",
     "SELECT * FROM o_stoc_scad_plus_bc(:pdatadoc, :ptipdoc, :pnrdoc)", kPStocScadPlusBc, kConVux},
    {&M::o_stoc_scad_anul_plus_bc, "o_stoc_scad_anul_plus_bc", "o_stoc_scad_anul_plus_bc:0",
     "SELECT * FROM o_stoc_scad_anul_plus_bc(:pemitent, :pdatadoc, :ptipdoc, :pnrdoc)", kPStocScadAnulPlusBc, kConVux},
    {&M::o_stoc_scad_oferta_json, "o_stoc_scad_oferta_json", "o_stoc_scad_oferta_json:0",
     "SELECT * FROM o_stoc_scad_oferta_json(:pjson)", kPStocScadOfertaJson, kConVux},
    {&M::oGenDocPozScanate, "oGenDocPozScanate", "o_gen_doc_poz_scanate_terminale_mobile:0",
     "SELECT * FROM o_gen_doc_poz_scanate_terminale_mobile(:pdatadoc, :ptipdoc, :pnrdoc, :pcantplus)", kPGenDocPozScanate, kConVux},
    {&M::o_fact_copiere_doc_rosu_negru, "o_fact_copiere_doc_rosu_negru", "o_fact_copiere_doc_rosu_negru:0",
     "SELECT o_fact_copiere_doc_rosu_negru(:vdata_doc, :vtip_doc, :vnr_doc, :vdata_doc_sursa, :vtip_doc_sursa, "
     ":vnr_doc_sursa, :vemitent, :veu_punct_lucru, :da_nu_rosu)",
     kPFactCopiere, kConVux},
    {&M::o_gen_calc_nr_doc, "o_gen_calc_nr_doc", "o_gen_calc_nr_doc:0",
     "SELECT * FROM o_gen_calc_nr_doc(:vtip_doc, :vemitent, :vmag, :vdata_doc)", kPGenCalcNrDocCall, kConVux},
    {&M::o_gen_generare_nir_adaos, "o_gen_generare_nir_adaos", "o_gen_generare_nir_adaos:0",
     "SELECT o_gen_generare_nir_adaos(:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10)", kPGenerareNirAdaos, kConVux},
    {&M::o_gen_generare_NIR, "o_gen_generare_NIR", "o_gen_generare_NIR:0",
     "SELECT o_gen_generare_NIR(:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9)", kPGenerareNir, kConVux},
    {&M::o_wms_cmdWmsR_din_avz_c, "o_wms_cmdWmsR_din_avz_c", "o_wms_cmdWmsR_din_avz_c:0",
     "SELECT * FROM o_wms_cmdWmsR_din_avz_c(:pemitent, :pdatadoc, :ptipdoc, :pnrdoc)", kPWmsCmdWmsR, kConVux},
};

// Data sources and bind sources, each over one query.
struct TSourceDecl {
    // The module member that receives the source.
    TPgDataSource* M::*member;
    const char* name;
    // The query the source is set on, read through the member pointer only after DeclareQueries
    // has run.
    TPgQuery* M::*dataSet;
};

// Fifteen data sources. The three list sources are the masterSource of the position and detail
// queries, so LinkMasters needs them in place first.
const TSourceDecl kDataSources[] = {
    {&M::dsouDocClientiCmdC, "dsouDocClientiCmdC", &M::dsDocClientiCmdC},
    {&M::dsouDocClientiAvzC, "dsouDocClientiAvzC", &M::dsDocClientiAvzC},
    {&M::dsouDocClientiFactCI, "dsouDocClientiFactCI", &M::dsDocClientiFactCI},
    {&M::dsouDocCAF, "dsouDocCAF", &M::dsDocCAF},
    {&M::dsouDocPozClientiCmdC, "dsouDocPozClientiCmdC", &M::dsDocPozClientiCmdC},
    {&M::dsouDocPozClientiAvzC, "dsouDocPozClientiAvzC", &M::dsDocPozClientiAvzC},
    {&M::dsouDocPozClientiFactCI, "dsouDocPozClientiFactCI", &M::dsDocPozClientiFactCI},
    {&M::dsouCmdRefAvzFact, "dsouCmdRefAvzFact", &M::dsCmdRefAvzFact},
    {&M::dsouDocAsocAvzC, "dsouDocAsocAvzC", &M::dsDocAsocAvzC},
    {&M::dsouDocAsocFactCI, "dsouDocAsocFactCI", &M::dsDocAsocFactCI},
    {&M::dsouAwbAvzC, "dsouAwbAvzC", &M::dsAwbAvzC},
    {&M::dsouAwbFactCI, "dsouAwbFactCI", &M::dsAwbFactCI},
    {&M::dsouo_gen_calc_nr_doc, "dsouo_gen_calc_nr_doc", &M::dso_gen_calc_nr_doc},
    {&M::dsouDocStocExtern, "dsouDocStocExtern", &M::dsDocStocExtern},
    {&M::dsouEmailFacturi, "dsouEmailFacturi", &M::dsEmailFacturi},
};

// Same shape as TSourceDecl, but the member is a TBindSourceDB.
struct TBindSourceDecl {
    TBindSourceDB* M::*member;
    const char* name;
    TPgQuery* M::*dataSet;
};

// Bind sources exist only for the three lists, their positions and dsDocCAF.
const TBindSourceDecl kBindSources[] = {
    {&M::bsDocClientiCmdC, "bsDocClientiCmdC", &M::dsDocClientiCmdC},
    {&M::bsDocClientiAvzC, "bsDocClientiAvzC", &M::dsDocClientiAvzC},
    {&M::bsDocClientiFactCI, "bsDocClientiFactCI", &M::dsDocClientiFactCI},
    {&M::bsDocPozClientiCmdC, "bsDocPozClientiCmdC", &M::dsDocPozClientiCmdC},
    {&M::bsDocPozClientiAvzC, "bsDocPozClientiAvzC", &M::dsDocPozClientiAvzC},
    {&M::bsDocPozClientiFactCI, "bsDocPozClientiFactCI", &M::dsDocPozClientiFactCI},
    {&M::bsDocCAF, "bsDocCAF", &M::dsDocCAF},
};

// The event bindings, in the order they are bound: the dataset and the event
// by name, and the handler named after them (a record-filter handler in
// `filter`, any other in `notify`).
struct THandlerBinding {
    // The name of a query declared in kQueries, looked up on the module at binding time.
    const char* dataSet;
    // One of AfterOpen, OnCalcFields, OnNewRecord, AfterPost or AfterDelete, bound through notify.
    // Filter entries always bind OnFilterRecord, whatever this field says.
    const char* event;
    void (M::*notify)(TDataSet*) = nullptr;
    // Set only in OnFilterRecord entries, which pass nullptr for notify; the loader tests this
    // member first.
    void (M::*filter)(TDataSet*, bool&) = nullptr;
};

// Nineteen bindings. Entries with three values fill dataSet, event and notify, and the default
// nullptr in filter marks them as notify bindings.
const THandlerBinding kHandlers[] = {
    {"dsDocClientiAvzC", "AfterOpen", &M::dsDocClientiAvzCAfterOpen},
    {"dsDocClientiAvzC", "OnCalcFields", &M::dsDocClientiAvzCCalcFields},
    {"dsDocClientiAvzC", "OnFilterRecord", nullptr, &M::dsDocClientiAvzCFilterRecord},
    {"dsDocClientiAvzC", "OnNewRecord", &M::dsDocClientiAvzCNewRecord},
    {"dsDocClientiCmdC", "AfterOpen", &M::dsDocClientiCmdCAfterOpen},
    {"dsDocClientiCmdC", "OnCalcFields", &M::dsDocClientiCmdCCalcFields},
    {"dsDocClientiCmdC", "OnFilterRecord", nullptr, &M::dsDocClientiCmdCFilterRecord},
    {"dsDocClientiCmdC", "OnNewRecord", &M::dsDocClientiCmdCNewRecord},
    {"dsDocClientiFactCI", "AfterOpen", &M::dsDocClientiFactCIAfterOpen},
    {"dsDocClientiFactCI", "OnCalcFields", &M::dsDocClientiFactCICalcFields},
    {"dsDocClientiFactCI", "OnFilterRecord", nullptr, &M::dsDocClientiFactCIFilterRecord},
    {"dsDocClientiFactCI", "OnNewRecord", &M::dsDocClientiFactCINewRecord},
    {"dsDocPozClientiAvzC", "AfterPost", &M::dsDocPozClientiAvzCAfterPost},
    {"dsDocPozClientiAvzC", "AfterDelete", &M::dsDocPozClientiAvzCAfterDelete},
    {"dsDocPozClientiCmdC", "AfterPost", &M::dsDocPozClientiCmdCAfterPost},
    {"dsDocPozClientiCmdC", "AfterDelete", &M::dsDocPozClientiCmdCAfterDelete},
    {"dsDocPozClientiFactCI", "AfterPost", &M::dsDocPozClientiFactCIAfterPost},
    {"dsDocPozClientiFactCI", "AfterDelete", &M::dsDocPozClientiFactCIAfterDelete},
    {"dsDocStocExtern", "OnFilterRecord", nullptr, &M::dsDocStocExternFilterRecord},
};

// Maps an event name to the dataset's event member by exact, case-sensitive comparison, and
// returns it by reference so the caller can assign the handler in place. Any name other than these
// five, OnFilterRecord included, throws EReadError with the name.
TDataSetNotifyEvent& NotifyEvent(TDataSet* ds, const QByteArray& event)
{
    if (event == "AfterOpen")
        return ds->AfterOpen;
    if (event == "OnCalcFields")
        return ds->OnCalcFields;
    if (event == "OnNewRecord")
        return ds->OnNewRecord;
    if (event == "AfterPost")
        return ds->AfterPost;
    if (event == "AfterDelete")
        return ds->AfterDelete;
    // Reached, for example, by an entry with event "AfterScroll" and no filter.
    throw EReadError(QStringLiteral("Unknown dataset event %1").arg(QString::fromLatin1(event)));
}

}  // namespace

// Builds the module in dependency order. Queries, commands and calls come first. Data and bind
// sources follow, since they point at queries, then master links, which point at data sources.
// Event handlers come last, since they look datasets up by name.
void TdmVux_cl::LoadDeclaration()
{
    // Sets the query members that every later step reads; before this call, this->*d.dataSet below
    // would still be null.
    DeclareQueries<M>(this, kQueries);
    DeclareCommands<M>(this, kCommands);
    DeclareProcs<M>(this, kProcs);
    // DeclaredComponent returns the component for the member under that name, and its dataset is
    // the query member declared above.
    for (const TSourceDecl& d : kDataSources)
        DeclaredComponent(this, d.member, d.name)->SetDataSet(this->*d.dataSet);
    for (const TBindSourceDecl& d : kBindSources)
        DeclaredComponent(this, d.member, d.name)->SetDataSet(this->*d.dataSet);
    // Runs after the data sources exist, because masterSource entries name dsou members that are
    // null until the loop above.
    LinkMasters<M>(this, kQueries);

    // Handlers are bound last, once every dataset named in kHandlers has been declared.
    for (const THandlerBinding& b : kHandlers) {
        // Looked up by the name string, which must equal a name given in kQueries.
        auto* ds = Component<TDataSet>(QString::fromLatin1(b.dataSet));
        // The lambdas capture this and the member pointer by value, so each event call forwards to
        // the named method on this module.
        if (b.filter)
            ds->OnFilterRecord = [this, m = b.filter](TDataSet* d, bool& accept) { (this->*m)(d, accept); };
        else
            NotifyEvent(ds, b.event) = [this, m = b.notify](TDataSet* d) { (this->*m)(d); };
    }
}
