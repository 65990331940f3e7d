// Client documents data module: the business database's client-document
// datasets. The scheduled-jobs log query dsLogCron feeds the log screen; the
// lists of orders, delivery notes and invoices, their positions, related
// documents, lookups, commands and stored-function calls are declared for the
// screens built on the module.
#pragma once

#include "platform/bind/bindsource.h"
#include "platform/data/pgquery.h"
#include "platform/ui/forms.h"

#include <span>

class TdmVux_cl : public TDataModule {
public:
    explicit TdmVux_cl(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TdmVux_cl"); }

    // Queries.
    TPgQuery* dsLogCron = nullptr;
    TPgQuery* dsDocClientiCmdC = nullptr;
    TPgQuery* dsDocClientiAvzC = nullptr;
    TPgQuery* dsDocClientiFactCI = nullptr;
    TPgQuery* dsDocPozClientiCmdC = nullptr;
    TPgQuery* dsDocPozClientiAvzC = nullptr;
    TPgQuery* dsDocPozClientiFactCI = nullptr;
    TPgQuery* dsCmdRefAvzFact = nullptr;
    TPgQuery* dsDocAsocAvzC = nullptr;
    TPgQuery* dsDocAsocFactCI = nullptr;
    TPgQuery* dsAwbAvzC = nullptr;
    TPgQuery* dsAwbFactCI = nullptr;
    TPgQuery* dsBcAsocScadStocOfAvzC = nullptr;
    TPgQuery* dsBcAsocScadStocOfFactCI = nullptr;
    TPgQuery* dsPartener = nullptr;
    TPgQuery* dsViewScanareStoc = nullptr;
    TPgQuery* dsDocPozMarfaTM = nullptr;
    TPgQuery* dsViewStocScadereAvzFactDet = nullptr;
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

    // Persistent fields. Every field of every query is a component of the
    // module named after its query and column (dsDocClientiFactCImoneda).
    // The ones the module's own code reads and writes are members here; the
    // other 560 are reached by name and class through Component<T>
    // ("dsPartenerpartener" as a TWideStringField), which raises when there
    // is no such field or it is of another class.
    TDateTimeField* dsLogCrondata_log = nullptr;
    TWideMemoField* dsLogCronaplic = nullptr;
    TWideMemoField* dsLogCrontip_mesaj = nullptr;
    TWideMemoField* dsLogCronmesaj = nullptr;

    TDateField* dsDocClientiCmdCdata_doc = nullptr;
    TWideStringField* dsDocClientiCmdCtip_doc = nullptr;
    TWideStringField* dsDocClientiCmdCemitent = nullptr;
    TWideStringField* dsDocClientiCmdCoperator = nullptr;
    TWideStringField* dsDocClientiCmdCmoneda = nullptr;
    TBooleanField* dsDocClientiCmdCeste_raport_lei = nullptr;
    TBooleanField* dsDocClientiCmdCeste_raport_valuta = nullptr;

    TDateField* dsDocClientiAvzCdata_doc = nullptr;
    TWideStringField* dsDocClientiAvzCtip_doc = nullptr;
    TWideStringField* dsDocClientiAvzCemitent = nullptr;
    TWideStringField* dsDocClientiAvzCoperator = nullptr;
    TWideStringField* dsDocClientiAvzCmoneda = nullptr;
    TBooleanField* dsDocClientiAvzCeste_raport_lei = nullptr;
    TBooleanField* dsDocClientiAvzCeste_raport_valuta = nullptr;

    TDateField* dsDocClientiFactCIdata_doc = nullptr;
    TWideStringField* dsDocClientiFactCItip_doc = nullptr;
    TWideStringField* dsDocClientiFactCIemitent = nullptr;
    TWideStringField* dsDocClientiFactCIoperator = nullptr;
    TWideStringField* dsDocClientiFactCImoneda = nullptr;
    TBooleanField* dsDocClientiFactCIeste_raport_lei = nullptr;
    TBooleanField* dsDocClientiFactCIeste_raport_valuta = nullptr;
    TBooleanField* dsDocClientiFactCIda_nu_emis_calculator = nullptr;

    // Event handlers, bound by name in the declaration.
    void dsDocClientiAvzCAfterOpen(TDataSet* DataSet);
    void dsDocClientiAvzCCalcFields(TDataSet* DataSet);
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

    // The declaration's event bindings, in the order they are bound: the
    // dataset, the event (AfterOpen, OnCalcFields, OnFilterRecord,
    // OnNewRecord, AfterPost, AfterDelete) and the handler, by name and
    // method (a record-filter handler in `filter`, any other in `notify`).
    struct THandlerBinding {
        const char* dataSet;
        const char* event;
        const char* handler;
        void (TdmVux_cl::*notify)(TDataSet*) = nullptr;
        void (TdmVux_cl::*filter)(TDataSet*, bool&) = nullptr;
    };
    static std::span<const THandlerBinding> HandlerBindings();

protected:
    // The module as a build without its document members would make it: the
    // log query alone. Only for measuring what the rest costs.
    struct TLogQueryOnly {};
    TdmVux_cl(TComponent* owner, TLogQueryOnly);

private:
    void LoadDeclaration(bool documents);  // u_dmVux_cl_decl.cpp
};

extern TdmVux_cl* dmVux_cl;
