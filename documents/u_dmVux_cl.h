// Client documents data module: the business database's client-document
// datasets. The scheduled-jobs log query dsLogCron feeds the log screen; the
// lists of orders, delivery notes and invoices, their positions, related
// documents, lookups, commands and stored-function calls are declared for the
// screens built on the module.
#pragma once

#include "platform/bind/bindsource.h"
#include "platform/data/fielddecl.h"
#include "platform/data/pgquery.h"
#include "platform/ui/forms.h"

// Holds the client-document datasets as member pointers that start null. The constructor names the
// module "dmVux_cl" and runs LoadDeclaration. Its tables in u_dmVux_cl_decl.cpp declare and wire
// these members, then bind the handlers declared below by dataset and event name.
class TdmVux_cl : public TDataModule {
public:
    // LoadDeclaration runs inside the constructor, after SetName, so the module already carries
    // its name when its components are declared; until the constructor returns, the members below
    // are still null.
    explicit TdmVux_cl(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TdmVux_cl"); }

    // Queries.
    TPgQuery* dsLogCron = nullptr;
    // The three document lists (orders, delivery notes, invoices) are the only queries declared
    // with an update table, doc, and they re-read a row after insert and update. Each one is
    // master of its positions query and of several detail queries.
    TPgQuery* dsDocClientiCmdC = nullptr;
    TPgQuery* dsDocClientiAvzC = nullptr;
    TPgQuery* dsDocClientiFactCI = nullptr;
    // Position queries take the document key through untyped parameters data_doc, tip_doc and
    // nr_doc, linked to their list. Their AfterPost and AfterDelete handlers re-read the list's
    // current row so its totals follow the change.
    TPgQuery* dsDocPozClientiCmdC = nullptr;
    TPgQuery* dsDocPozClientiAvzC = nullptr;
    TPgQuery* dsDocPozClientiFactCI = nullptr;
    TPgQuery* dsCmdRefAvzFact = nullptr;
    TPgQuery* dsDocAsocAvzC = nullptr;
    TPgQuery* dsDocAsocFactCI = nullptr;
    // dsAwbAvzC and dsAwbFactCI run the same statement and differ only in the list they follow.
    // The two dsBcAsocScadStocOf queries below likewise share one statement and match on
    // data_doc_initial, tip_doc_initial and nr_doc_initial.
    TPgQuery* dsAwbAvzC = nullptr;
    TPgQuery* dsAwbFactCI = nullptr;
    TPgQuery* dsBcAsocScadStocOfAvzC = nullptr;
    TPgQuery* dsBcAsocScadStocOfFactCI = nullptr;
    // Follows the delivery-note list only, matched on partener alone.
    TPgQuery* dsPartener = nullptr;
    TPgQuery* dsViewScanareStoc = nullptr;
    TPgQuery* dsDocPozMarfaTM = nullptr;
    TPgQuery* dsViewStocScadereAvzFactDet = nullptr;
    // A query over document numbering, separate from the o_gen_calc_nr_doc stored-function call
    // below; both take a type, issuer, store and date.
    TPgQuery* dso_gen_calc_nr_doc = nullptr;
    TPgQuery* dsDocStocExtern = nullptr;
    TPgQuery* dsEmailFacturi = nullptr;
    TPgQuery* dsDocCAF = nullptr;
    TPgQuery* dsMagazie = nullptr;
    TPgQuery* dsMag = nullptr;
    TPgQuery* dsComInt = nullptr;
    TPgQuery* dsEdiOfertant = nullptr;
    TPgQuery* dsStocComercial = nullptr;

    // SQL commands.
    TPgSQL* PgSQLStergeDoc = nullptr;
    TPgSQL* PgSQLAnuleazaDoc = nullptr;
    TPgSQL* PgSQLDezAnuleazaDoc = nullptr;
    TPgSQL* PgSQLAnularePrint = nullptr;
    TPgSQL* PgSQLIncepeScanarea = nullptr;
    TPgSQL* PgSQLDtInchidereCmd = nullptr;
    TPgSQL* PgSQLAnulareDtInchidereCmd = nullptr;
    TPgSQL* PgSQLDocStocExternDEL = nullptr;
    TPgSQL* PgSQLRScanatPartial = nullptr;
    TPgSQL* PgSQLDocPozMarfaTmDel = nullptr;
    TPgSQL* PgSQLDocStocExternINS = nullptr;
    TPgSQL* PgSQLInsertDocEmail = nullptr;

    // Stored-function calls.
    TPgStoredProc* o_stoc_scad = nullptr;
    TPgStoredProc* o_stoc_scad_anul = nullptr;
    TPgStoredProc* o_stoc_scad_plus_bc = nullptr;
    TPgStoredProc* o_stoc_scad_anul_plus_bc = nullptr;
    TPgStoredProc* o_stoc_scad_oferta_json = nullptr;
    TPgStoredProc* oGenDocPozScanate = nullptr;
    TPgStoredProc* o_fact_copiere_doc_rosu_negru = nullptr;
    TPgStoredProc* o_gen_calc_nr_doc = nullptr;
    TPgStoredProc* o_gen_generare_nir_adaos = nullptr;
    TPgStoredProc* o_gen_generare_NIR = nullptr;
    TPgStoredProc* o_wms_cmdWmsR_din_avz_c = nullptr;

    // Data sources: the three document lists are masters of their details.
    TPgDataSource* dsouDocClientiCmdC = nullptr;
    TPgDataSource* dsouDocClientiAvzC = nullptr;
    TPgDataSource* dsouDocClientiFactCI = nullptr;
    TPgDataSource* dsouDocCAF = nullptr;
    TPgDataSource* dsouDocPozClientiCmdC = nullptr;
    TPgDataSource* dsouDocPozClientiAvzC = nullptr;
    TPgDataSource* dsouDocPozClientiFactCI = nullptr;
    TPgDataSource* dsouCmdRefAvzFact = nullptr;
    TPgDataSource* dsouDocAsocAvzC = nullptr;
    TPgDataSource* dsouDocAsocFactCI = nullptr;
    TPgDataSource* dsouAwbAvzC = nullptr;
    TPgDataSource* dsouAwbFactCI = nullptr;
    TPgDataSource* dsouo_gen_calc_nr_doc = nullptr;
    TPgDataSource* dsouDocStocExtern = nullptr;
    TPgDataSource* dsouEmailFacturi = nullptr;

    // Bind sources.
    TBindSourceDB* bsDocClientiCmdC = nullptr;
    TBindSourceDB* bsDocClientiAvzC = nullptr;
    TBindSourceDB* bsDocClientiFactCI = nullptr;
    TBindSourceDB* bsDocPozClientiCmdC = nullptr;
    TBindSourceDB* bsDocPozClientiAvzC = nullptr;
    TBindSourceDB* bsDocPozClientiFactCI = nullptr;
    TBindSourceDB* bsDocCAF = nullptr;

    // Persistent fields: every field of every query, named after its query
    // and column (dsDocClientiFactCImoneda), in declared order.
#define VDZ_FIELD_LIST "documents/u_dmVux_cl_fields.inc"
#include "platform/data/fieldmembers.inc"

    // Event handlers, bound by name in the declaration.
    void dsDocClientiAvzCAfterOpen(TDataSet* DataSet);
    void dsDocClientiAvzCCalcFields(TDataSet* DataSet);
    // The filter handlers leave Accept untouched and only switch their list to case-insensitive
    // filtering.
    void dsDocClientiAvzCFilterRecord(TDataSet* DataSet, bool& Accept);
    void dsDocClientiAvzCNewRecord(TDataSet* DataSet);
    void dsDocClientiCmdCAfterOpen(TDataSet* DataSet);
    void dsDocClientiCmdCCalcFields(TDataSet* DataSet);
    void dsDocClientiCmdCFilterRecord(TDataSet* DataSet, bool& Accept);
    void dsDocClientiCmdCNewRecord(TDataSet* DataSet);
    void dsDocClientiFactCIAfterOpen(TDataSet* DataSet);
    void dsDocClientiFactCICalcFields(TDataSet* DataSet);
    void dsDocClientiFactCIFilterRecord(TDataSet* DataSet, bool& Accept);
    void dsDocClientiFactCINewRecord(TDataSet* DataSet);
    void dsDocPozClientiAvzCAfterPost(TDataSet* DataSet);
    void dsDocPozClientiAvzCAfterDelete(TDataSet* DataSet);
    void dsDocPozClientiCmdCAfterPost(TDataSet* DataSet);
    void dsDocPozClientiCmdCAfterDelete(TDataSet* DataSet);
    void dsDocPozClientiFactCIAfterPost(TDataSet* DataSet);
    void dsDocPozClientiFactCIAfterDelete(TDataSet* DataSet);
    void dsDocStocExternFilterRecord(TDataSet* DataSet, bool& Accept);

private:
    // Called once, from the constructor.
    void LoadDeclaration();  // u_dmVux_cl_decl.cpp
};

// Starts null; the constructor shown does not assign it.
extern TdmVux_cl* dmVux_cl;
