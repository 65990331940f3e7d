// The statements the declaration of TdmVux_cl is built from
// (u_dmVux_cl_sql.cpp). Only the module's declaration files include this.
#pragma once

#include "platform/bind/declare.h"

namespace dmvuxcl {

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

}  // namespace dmvuxcl
