// The tables the declaration of TdmVux_cl is built from: the statements
// (u_dmVux_cl_sql.cpp) and the persistent fields of every query
// (u_dmVux_cl_fields.cpp, u_dmVux_cl_fields_lists.cpp). Only the module's
// declaration files include this.
#pragma once

#include "platform/data/fielddecl.h"

#include <span>

namespace dmvuxcl {

using TSqlLines = std::span<const char* const>;
using TFieldList = std::span<const TFieldDecl>;

// Statements of the queries.
extern const TSqlLines kSqlLogCron;
extern const TSqlLines kSqlDocClientiCmdC;
extern const TSqlLines kSqlDocClientiAvzC;
extern const TSqlLines kSqlDocClientiFactCI;
extern const TSqlLines kSqlDocPozClientiCmdC;
extern const TSqlLines kSqlDocPozClientiAvzC;
extern const TSqlLines kSqlDocPozClientiFactCI;
extern const TSqlLines kSqlCmdRefAvzFact;
extern const TSqlLines kSqlDocAsocAvzC;
extern const TSqlLines kSqlDocAsocFactCI;
extern const TSqlLines kSqlAwb;             // the waybills of a delivery note or an invoice
extern const TSqlLines kSqlBcAsocScadStoc;  // the consumption notes of a delivery note or an invoice
extern const TSqlLines kSqlPartener;
extern const TSqlLines kSqlViewScanareStoc;
extern const TSqlLines kSqlDocPozMarfaTM;
extern const TSqlLines kSqlViewStocScadereAvzFactDet;
extern const TSqlLines kSqlGenCalcNrDoc;
extern const TSqlLines kSqlDocStocExtern;
extern const TSqlLines kSqlEmailFacturi;
extern const TSqlLines kSqlDocCAF;
extern const TSqlLines kSqlMagazie;
extern const TSqlLines kSqlMag;
extern const TSqlLines kSqlComInt;
extern const TSqlLines kSqlEdiOfertant;
extern const TSqlLines kSqlStocComercial;

// Statements of the SQL commands.
extern const TSqlLines kSqlStergeDoc;
extern const TSqlLines kSqlAnuleazaDoc;
extern const TSqlLines kSqlDezAnuleazaDoc;
extern const TSqlLines kSqlAnularePrint;
extern const TSqlLines kSqlIncepeScanarea;
extern const TSqlLines kSqlDtInchidereCmd;
extern const TSqlLines kSqlAnulareDtInchidereCmd;
extern const TSqlLines kSqlDocStocExternDEL;
extern const TSqlLines kSqlRScanatPartial;
extern const TSqlLines kSqlDocPozMarfaTmDel;
extern const TSqlLines kSqlDocStocExternINS;
extern const TSqlLines kSqlInsertDocEmail;

// Persistent fields, in declared order.
extern const TFieldList kFieldsLogCron;
extern const TFieldList kFieldsDocClientiCmdC;
extern const TFieldList kFieldsDocClientiAvzC;
extern const TFieldList kFieldsDocClientiFactCI;
extern const TFieldList kFieldsDocPozClientiCmdC;
extern const TFieldList kFieldsDocPozClientiAvzC;
extern const TFieldList kFieldsDocPozClientiFactCI;
extern const TFieldList kFieldsCmdRefAvzFact;
extern const TFieldList kFieldsDocAsocAvzC;
extern const TFieldList kFieldsDocAsocFactCI;
extern const TFieldList kFieldsAwbAvzC;
extern const TFieldList kFieldsAwbFactCI;
extern const TFieldList kFieldsBcAsocScadStocOfAvzC;
extern const TFieldList kFieldsBcAsocScadStocOfFactCI;
extern const TFieldList kFieldsPartener;
extern const TFieldList kFieldsViewScanareStoc;
extern const TFieldList kFieldsDocPozMarfaTM;
extern const TFieldList kFieldsViewStocScadereAvzFactDet;
extern const TFieldList kFieldsGenCalcNrDoc;
extern const TFieldList kFieldsDocStocExtern;
extern const TFieldList kFieldsEmailFacturi;
extern const TFieldList kFieldsDocCAF;
extern const TFieldList kFieldsMagazie;
extern const TFieldList kFieldsMag;
extern const TFieldList kFieldsComInt;
extern const TFieldList kFieldsEdiOfertant;
extern const TFieldList kFieldsStocComercial;

}  // namespace dmvuxcl
