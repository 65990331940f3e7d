// Persistent fields of the log query and of the related-document, lookup
// and stock queries, in declared order. Text fields carry their length.
#include "documents/u_dmVux_cl_tables.h"

namespace dmvuxcl {
namespace {

// The four log columns set only name and type. C++20 designated initializers must follow
// TFieldDecl's member order, which every entry here writes as name, type, size, required,
// readOnly. Any member left out takes TFieldDecl's default, so the three ftWideMemo columns carry
// no length and no required or readOnly flag.
const TFieldDecl kLogCron[] = {
    {.name = "data_log", .type = ftDateTime},
    {.name = "aplic", .type = ftWideMemo},
    {.name = "tip_mesaj", .type = ftWideMemo},
    {.name = "mesaj", .type = ftWideMemo},
};

// Twenty-one columns, none flagged required or readOnly. Three date, type and number triples recur
// with the same widths (ftDate, 7, 15): the plain data_doc group and the _avzc and _factc groups.
// partener is 100 wide here, as in kComInt, kEmailFacturi and kPartener, so a wider partener
// elsewhere would need every one of these changed together.
const TFieldDecl kDocCAF[] = {
    {.name = "data_doc", .type = ftDate},
    {.name = "tip_doc", .type = ftWideString, .size = 7},
    {.name = "nr_doc", .type = ftWideString, .size = 15},
    {.name = "partener", .type = ftWideString, .size = 100},
    {.name = "partener_punct_lucru", .type = ftWideString, .size = 50},
    {.name = "cod_partener_departament", .type = ftWideString, .size = 11},
    {.name = "data_inchidere", .type = ftDate},
    {.name = "data_livrare", .type = ftDate},
    {.name = "data_edi_cmdc", .type = ftDateTime},
    {.name = "data_doc_avzc", .type = ftDate},
    {.name = "tip_doc_avzc", .type = ftWideString, .size = 7},
    {.name = "nr_doc_avzc", .type = ftWideString, .size = 15},
    {.name = "data_stoc", .type = ftDateTime},
    {.name = "data_doc_factc", .type = ftDate},
    {.name = "tip_doc_factc", .type = ftWideString, .size = 7},
    {.name = "nr_doc_factc", .type = ftWideString, .size = 15},
    {.name = "data_listare_avzc", .type = ftDateTime},
    {.name = "data_nir_client", .type = ftDate},
    {.name = "data_listare_factc", .type = ftDateTime},
    {.name = "data_edi_factc", .type = ftDateTime},
    {.name = "ruta", .type = ftWideString, .size = 50},
};

// The required flag is set on com_int, on moneda and on every ftBoolean column in this table
// (da_nu_regie, da_nu_in_postcalcul, da_nu_returnare_piese_inlocuite, da_nu_voucher,
// discontinued). The other columns take TFieldDecl's default. The ftWideMemo destination and
// departure columns carry no length, unlike the 10-wide airport columns beside them.
const TFieldDecl kComInt[] = {
    {.name = "com_int", .type = ftWideString, .size = 25, .required = true},
    {.name = "com_int_sup", .type = ftWideString, .size = 25},
    {.name = "den_comanda", .type = ftWideString, .size = 250},
    {.name = "partener", .type = ftWideString, .size = 100},
    {.name = "data_incep", .type = ftDate},
    {.name = "data_sf", .type = ftDate},
    {.name = "data_sf_initiala", .type = ftDate},
    {.name = "data_confirmare_decont", .type = ftDateTime},
    {.name = "cant_lans", .type = ftFloat},
    {.name = "val_comanda", .type = ftFloat},
    {.name = "moneda", .type = ftWideString, .size = 3, .required = true},
    {.name = "nr_ore_manopera", .type = ftFloat},
    {.name = "coef_pret", .type = ftFloat},
    {.name = "da_nu_regie", .type = ftBoolean, .required = true},
    {.name = "proc_regie_controlat", .type = ftFloat},
    {.name = "da_nu_in_postcalcul", .type = ftBoolean, .required = true},
    {.name = "eu_punct_lucru", .type = ftWideString, .size = 50},
    {.name = "loc", .type = ftWideString, .size = 25},
    {.name = "fire_order", .type = ftInteger},
    {.name = "tip_centru_cost", .type = ftWideString, .size = 10},
    {.name = "conts_gest", .type = ftWideString, .size = 7},
    {.name = "conta_gest", .type = ftWideString, .size = 25},
    {.name = "data_emitere", .type = ftDate},
    {.name = "stare_aproviz", .type = ftWideString, .size = 15},
    {.name = "obs_aproviz", .type = ftWideString, .size = 1000},
    {.name = "id_auto", .type = ftWideString, .size = 25},
    {.name = "km_bord", .type = ftInteger},
    {.name = "da_nu_returnare_piese_inlocuite", .type = ftBoolean, .required = true},
    {.name = "data_sf_estimata", .type = ftDate},
    {.name = "gr_com_int", .type = ftWideString, .size = 20},
    {.name = "tip_com_int", .type = ftWideString, .size = 20},
    {.name = "emitent_com_int", .type = ftWideString, .size = 100},
    {.name = "da_nu_voucher", .type = ftBoolean, .required = true},
    {.name = "tara_destinatie", .type = ftWideMemo},
    {.name = "oras_destinatie", .type = ftWideMemo},
    {.name = "tara_plecare", .type = ftWideMemo},
    {.name = "oras_plecare", .type = ftWideMemo},
    {.name = "aeroport_plecare", .type = ftWideString, .size = 10},
    {.name = "aeroport_destinatie", .type = ftWideString, .size = 10},
    {.name = "nume_hotel", .type = ftWideMemo},
    {.name = "to_do_list_mod_transport", .type = ftWideString, .size = 30},
    {.name = "data_export", .type = ftDateTime},
    {.name = "data_import", .type = ftDateTime},
    {.name = "discontinued", .type = ftBoolean, .required = true},
};

// Fourteen columns with no required or readOnly flag. The same ftDate, 7 and 15 triple appears
// three times: with the _cmdc suffix, plain, and with the _urm suffix. numar_avize is the only
// ftLargeint column, and magazie_sursa is 5 wide, the same width as magazie in kMag.
const TFieldDecl kCmdRefAvzFact[] = {
    {.name = "data_doc_cmdc", .type = ftDate},
    {.name = "tip_doc_cmdc", .type = ftWideString, .size = 7},
    {.name = "nr_doc_cmdc", .type = ftWideString, .size = 15},
    {.name = "data_doc", .type = ftDate},
    {.name = "tip_doc", .type = ftWideString, .size = 7},
    {.name = "nr_doc", .type = ftWideString, .size = 15},
    {.name = "magazie_sursa", .type = ftWideString, .size = 5},
    {.name = "data_stoc", .type = ftDateTime},
    {.name = "data_anulare_doc", .type = ftDateTime},
    {.name = "numar_avize", .type = ftLargeint},
    {.name = "data_doc_urm", .type = ftDate},
    {.name = "tip_doc_urm", .type = ftWideString, .size = 7},
    {.name = "nr_doc_urm", .type = ftWideString, .size = 15},
    {.name = "data_livrare", .type = ftDate},
};

// Every one of the seven columns is readOnly and none is required. The _sursa triple keeps the
// same ftDate, 7 and 15 widths as the data_doc, tip_doc and nr_doc columns before it.
const TFieldDecl kDocAsocFactCI[] = {
    {.name = "data_doc", .type = ftDate, .readOnly = true},
    {.name = "tip_doc", .type = ftWideString, .size = 7, .readOnly = true},
    {.name = "nr_doc", .type = ftWideString, .size = 15, .readOnly = true},
    {.name = "data_doc_sursa", .type = ftDate, .readOnly = true},
    {.name = "tip_doc_sursa", .type = ftWideString, .size = 7, .readOnly = true},
    {.name = "nr_doc_sursa", .type = ftWideString, .size = 15, .readOnly = true},
    {.name = "data_livrare", .type = ftDate, .readOnly = true},
};

// The first seven columns are readOnly. moneda_asoc, the last, is the only one left without that
// flag. Its width of 3 matches moneda in kComInt and moneda_default in kPartener.
const TFieldDecl kDocAsocAvzC[] = {
    {.name = "data_doc", .type = ftDate, .readOnly = true},
    {.name = "tip_doc", .type = ftWideString, .size = 7, .readOnly = true},
    {.name = "nr_doc", .type = ftWideString, .size = 15, .readOnly = true},
    {.name = "data_doc_asoc", .type = ftDate, .readOnly = true},
    {.name = "tip_doc_asoc", .type = ftWideString, .size = 7, .readOnly = true},
    {.name = "nr_doc_asoc", .type = ftWideString, .size = 15, .readOnly = true},
    {.name = "data_livrare", .type = ftDate, .readOnly = true},
    {.name = "moneda_asoc", .type = ftWideString, .size = 3},
};

// The waybill columns, of a delivery note or of an invoice alike.
const TFieldDecl kAwb[] = {
    {.name = "awb", .type = ftWideMemo, .required = true},
    {.name = "firma_curier", .type = ftWideMemo, .required = true},
    {.name = "data_doc", .type = ftDate},
    {.name = "tip_doc", .type = ftWideString, .size = 7},
    {.name = "nr_doc", .type = ftWideString, .size = 15},
    {.name = "data_awb", .type = ftDate},
    {.name = "tip_flux_awb", .type = ftWideMemo},
    {.name = "tip_awb", .type = ftWideMemo},
    {.name = "loc_emitere_awb", .type = ftWideMemo},
    {.name = "status", .type = ftWideString, .size = 500},
    {.name = "data_status", .type = ftDateTime},
    {.name = "client_id", .type = ftWideMemo, .required = true, .readOnly = true},
    {.name = "user_name", .type = ftWideMemo, .required = true, .readOnly = true},
    {.name = "user_pass", .type = ftWideMemo, .readOnly = true},
    {.name = "protocol_transmisie", .type = ftWideMemo, .readOnly = true},
    {.name = "adresa_ip", .type = ftWideMemo, .readOnly = true},
};

// Ten columns. diferenta alone is readOnly and none is required. cod_bare is 48 wide, the same as
// in kDocPozMarfaTM, and locatie_agg is an ftWideMemo with no length while locatie_linie has a
// width of 10.
const TFieldDecl kViewScanareStoc[] = {
    {.name = "data_doc", .type = ftDate},
    {.name = "tip_doc", .type = ftWideString, .size = 7},
    {.name = "nr_doc", .type = ftWideString, .size = 15},
    {.name = "articol", .type = ftWideString, .size = 200},
    {.name = "cant", .type = ftFloat},
    {.name = "cant_scanata", .type = ftFloat},
    {.name = "cod_bare", .type = ftWideString, .size = 48},
    {.name = "locatie_linie", .type = ftWideString, .size = 10},
    {.name = "locatie_agg", .type = ftWideMemo},
    {.name = "diferenta", .type = ftFloat, .readOnly = true},
};

// Eleven columns. Every one is required except id_terminal, lot and data_expirare. articol carries
// both required and readOnly, and with a width of 200 it matches articol in the stock and scanning
// tables.
const TFieldDecl kDocPozMarfaTM[] = {
    {.name = "id_tranz", .type = ftWideString, .size = 30, .required = true},
    {.name = "data_doc", .type = ftDate, .required = true},
    {.name = "tip_doc", .type = ftWideString, .size = 7, .required = true},
    {.name = "nr_doc", .type = ftWideString, .size = 15, .required = true},
    {.name = "cod_bare", .type = ftWideString, .size = 48, .required = true},
    {.name = "cant", .type = ftFloat, .required = true},
    {.name = "emitent", .type = ftWideString, .size = 100, .required = true},
    {.name = "id_terminal", .type = ftWideString, .size = 50},
    {.name = "articol", .type = ftWideString, .size = 200, .required = true, .readOnly = true},
    {.name = "lot", .type = ftWideString, .size = 20},
    {.name = "data_expirare", .type = ftDate},
};

// All three columns are readOnly. vser_nr_doc is 15 wide, the same as nr_doc in the other tables,
// vser_doc is 5 wide, and vnr_doc is an ftLargeint rather than text.
const TFieldDecl kGenCalcNrDoc[] = {
    {.name = "vser_nr_doc", .type = ftWideString, .size = 15, .readOnly = true},
    {.name = "vser_doc", .type = ftWideString, .size = 5, .readOnly = true},
    {.name = "vnr_doc", .type = ftLargeint, .readOnly = true},
};

// The data_doc, tip_doc and nr_doc triple is required here. The four columns after it have no
// flags and take TFieldDecl's defaults; of these, the two date-time ones carry no length.
const TFieldDecl kDocStocExtern[] = {
    {.name = "data_doc", .type = ftDate, .required = true},
    {.name = "tip_doc", .type = ftWideString, .size = 7, .required = true},
    {.name = "nr_doc", .type = ftWideString, .size = 15, .required = true},
    {.name = "data_comanda_livrare", .type = ftDateTime},
    {.name = "firma_externalizare_stoc", .type = ftWideString, .size = 200},
    {.name = "stare_cmd_wms", .type = ftWideString, .size = 100},
    {.name = "dt_stare_cmd_wms", .type = ftDateTime},
};

// The three leading columns are required. email_adr and email_nr are readOnly, and email_adr is
// 100 wide, the same as email_adr in kPartener.
const TFieldDecl kEmailFacturi[] = {
    {.name = "data_doc", .type = ftDate, .required = true},
    {.name = "tip_doc", .type = ftWideString, .size = 7, .required = true},
    {.name = "nr_doc", .type = ftWideString, .size = 15, .required = true},
    {.name = "partener", .type = ftWideString, .size = 100},
    {.name = "email_adr", .type = ftWideString, .size = 100, .readOnly = true},
    {.name = "email_nr", .type = ftLargeint, .readOnly = true},
};

// Five columns, with no flag set on any of them. magazie is 5 and articol 200, the widths used for
// those names elsewhere in this file. The three quantity columns are all ftFloat.
const TFieldDecl kStocComercial[] = {
    {.name = "magazie", .type = ftWideString, .size = 5},
    {.name = "articol", .type = ftWideString, .size = 200},
    {.name = "cant", .type = ftFloat},
    {.name = "cant_nescazuta", .type = ftFloat},
    {.name = "cant_comerciala", .type = ftFloat},
};

// edi_ofertant is the only required column. It and edi_serviciu share the width 47, the same as
// wms_serviciu in kMag. The four ftBoolean columns are not required, unlike the booleans in
// kComInt, kPartener and kMag.
const TFieldDecl kEdiOfertant[] = {
    {.name = "edi_ofertant", .type = ftWideString, .size = 47, .required = true},
    {.name = "partener", .type = ftWideString, .size = 100},
    {.name = "edi_serviciu", .type = ftWideString, .size = 47},
    {.name = "cmd_client", .type = ftBoolean},
    {.name = "nir_client", .type = ftBoolean},
    {.name = "aviz_client", .type = ftBoolean},
    {.name = "fact_client", .type = ftBoolean},
};

// The leading triple is required and the five columns after it are readOnly. data_stoc comes
// before magazie_sursa here, while kBcAsocScadStocOfFactCI lists them in the other order. Lists
// are read in declared order, so the two tables can't be swapped for one another.
const TFieldDecl kBcAsocScadStocOfAvzC[] = {
    {.name = "data_doc", .type = ftDate, .required = true},
    {.name = "tip_doc", .type = ftWideString, .size = 7, .required = true},
    {.name = "nr_doc", .type = ftWideString, .size = 15, .required = true},
    {.name = "data_stoc", .type = ftDateTime, .readOnly = true},
    {.name = "magazie_sursa", .type = ftWideString, .size = 5, .readOnly = true},
    {.name = "data_doc_initial", .type = ftDate, .readOnly = true},
    {.name = "tip_doc_initial", .type = ftWideString, .size = 7, .readOnly = true},
    {.name = "nr_doc_initial", .type = ftWideString, .size = 15, .readOnly = true},
};

// Nineteen columns and no flags. The date, type and number triple appears four times in total:
// plain, with _bc and with _i, the last three each followed by an ftInteger scv column.
// da_nu_urm_lot is an ftBoolean that is not required.
const TFieldDecl kViewStocScadereAvzFactDet[] = {
    {.name = "data_doc", .type = ftDate},
    {.name = "tip_doc", .type = ftWideString, .size = 7},
    {.name = "nr_doc", .type = ftWideString, .size = 15},
    {.name = "scv", .type = ftInteger},
    {.name = "data_doc_bc", .type = ftDate},
    {.name = "tip_doc_bc", .type = ftWideString, .size = 7},
    {.name = "nr_doc_bc", .type = ftWideString, .size = 15},
    {.name = "scv_bc", .type = ftInteger},
    {.name = "data_doc_i", .type = ftDate},
    {.name = "tip_doc_i", .type = ftWideString, .size = 7},
    {.name = "nr_doc_i", .type = ftWideString, .size = 15},
    {.name = "scv_i", .type = ftInteger},
    {.name = "cant", .type = ftFloat},
    {.name = "articol", .type = ftWideString, .size = 200},
    {.name = "da_nu_urm_lot", .type = ftBoolean},
    {.name = "lot", .type = ftWideString, .size = 20},
    {.name = "data_expirare", .type = ftDate},
    {.name = "pret", .type = ftFloat},
    {.name = "produs", .type = ftWideString, .size = 200},
};

// Each of the eight columns is readOnly and none is required. The order differs from
// kBcAsocScadStocOfAvzC, with magazie_sursa before data_stoc, so a consumer that reads columns by
// position can't treat the two tables alike.
const TFieldDecl kBcAsocScadStocOfFactCI[] = {
    {.name = "data_doc", .type = ftDate, .readOnly = true},
    {.name = "tip_doc", .type = ftWideString, .size = 7, .readOnly = true},
    {.name = "nr_doc", .type = ftWideString, .size = 15, .readOnly = true},
    {.name = "magazie_sursa", .type = ftWideString, .size = 5, .readOnly = true},
    {.name = "data_stoc", .type = ftDateTime, .readOnly = true},
    {.name = "data_doc_initial", .type = ftDate, .readOnly = true},
    {.name = "tip_doc_initial", .type = ftWideString, .size = 7, .readOnly = true},
    {.name = "nr_doc_initial", .type = ftWideString, .size = 15, .readOnly = true},
};

// partener is required, as are data_ins and every ftBoolean column in this table, da_nu_keyacc,
// discontinued and da_nu_afiliat_fiscal included. Nearly every other column is left without flags.
// The adr_ columns are ftWideMemo without a length, while the older split address columns (tara,
// judet_ro, localit and the rest) are ftWideString with fixed widths such as 3, 15 and 30.
// partener_id_ext is the only ftLargeint column here.
const TFieldDecl kPartener[] = {
    {.name = "partener", .type = ftWideString, .size = 100, .required = true},
    {.name = "cod_cci", .type = ftWideString, .size = 20},
    {.name = "atribut_fiscal", .type = ftWideString, .size = 3},
    {.name = "reg_comert_jud", .type = ftWideString, .size = 5},
    {.name = "reg_comert_nr", .type = ftWideString, .size = 7},
    {.name = "reg_comert_data", .type = ftDate},
    {.name = "cod_partener", .type = ftWideString, .size = 20},
    {.name = "nr_autorizatie_alcool", .type = ftWideString, .size = 30},
    {.name = "da_nu_furnizor", .type = ftBoolean, .required = true},
    {.name = "da_nu_client", .type = ftBoolean, .required = true},
    {.name = "da_nu_asigurator", .type = ftBoolean, .required = true},
    {.name = "da_nu_intermed_fin", .type = ftBoolean, .required = true},
    {.name = "da_nu_bugetar", .type = ftBoolean, .required = true},
    {.name = "da_nu_destinatar", .type = ftBoolean, .required = true},
    {.name = "da_nu_persoana_juridica", .type = ftBoolean, .required = true},
    {.name = "da_nu_deb_cred", .type = ftBoolean, .required = true},
    {.name = "da_nu_producator", .type = ftBoolean, .required = true},
    {.name = "da_nu_benef_taxe", .type = ftBoolean, .required = true},
    {.name = "da_nu_nec_aprov_st", .type = ftBoolean, .required = true},
    {.name = "da_nu_holding", .type = ftBoolean, .required = true},
    {.name = "da_nu_indexare_inflatie", .type = ftBoolean, .required = true},
    {.name = "da_nu_platitor_tva", .type = ftBoolean, .required = true},
    {.name = "gr_partener", .type = ftWideString, .size = 20},
    {.name = "tip_benef_taxe", .type = ftWideString, .size = 20},
    {.name = "telefon", .type = ftWideString, .size = 50},
    {.name = "email_adr", .type = ftWideString, .size = 100},
    {.name = "web_adr", .type = ftWideString, .size = 50},
    {.name = "ftp_adr", .type = ftWideString, .size = 50},
    {.name = "adresa", .type = ftWideString, .size = 100},
    {.name = "adresa_corespondenta", .type = ftWideString, .size = 100},
    {.name = "adr_cod_iso_tara", .type = ftWideMemo},
    {.name = "adr_cod_iso_judet", .type = ftWideMemo},
    {.name = "adr_judet", .type = ftWideMemo},
    {.name = "adr_localitate", .type = ftWideMemo},
    {.name = "adr_strada", .type = ftWideMemo},
    {.name = "adr_nr_strada", .type = ftWideMemo},
    {.name = "adr_adresa", .type = ftWideMemo},
    {.name = "tara", .type = ftWideString, .size = 3},
    {.name = "judet_ro", .type = ftWideString, .size = 15},
    {.name = "localit", .type = ftWideString, .size = 30},
    {.name = "strada", .type = ftWideString, .size = 50},
    {.name = "nr_strada", .type = ftWideString, .size = 10},
    {.name = "bloc", .type = ftWideString, .size = 10},
    {.name = "scara", .type = ftWideString, .size = 5},
    {.name = "etaj", .type = ftWideString, .size = 5},
    {.name = "apt", .type = ftWideString, .size = 5},
    {.name = "sector", .type = ftWideString, .size = 1},
    {.name = "cod_postal_adresa", .type = ftWideString, .size = 6},
    {.name = "gln", .type = ftWideString, .size = 13},
    {.name = "politica_pret", .type = ftWideString, .size = 10},
    {.name = "tip_dealer", .type = ftWideString, .size = 15},
    {.name = "comis_volum_vinz_client", .type = ftWideString, .size = 25},
    {.name = "delegat_nume_default", .type = ftWideString, .size = 50},
    {.name = "delegat_ci_serie_default", .type = ftWideString, .size = 3},
    {.name = "delegat_ci_nr_default", .type = ftWideString, .size = 25},
    {.name = "delegat_ci_elib_default", .type = ftWideString, .size = 25},
    {.name = "transport_mijloc_default", .type = ftWideString, .size = 25},
    {.name = "transport_nr_default", .type = ftWideString, .size = 25},
    {.name = "nr_zile_scadenta_default", .type = ftInteger},
    {.name = "moneda_default", .type = ftWideString, .size = 3},
    {.name = "comisionar_default", .type = ftWideString, .size = 100},
    {.name = "data_ins", .type = ftDate, .required = true},
    {.name = "cine_ins", .type = ftWideString, .size = 100},
    {.name = "cod_eu_la_partener", .type = ftWideString, .size = 20},
    {.name = "limita_creditare_la_client", .type = ftFloat},
    {.name = "limita_creditare_de_la_furnizor", .type = ftFloat},
    {.name = "val_asig_neplata", .type = ftFloat},
    {.name = "nr_zile_intirz_admise", .type = ftInteger},
    {.name = "proc_penaliz_intirziere_default", .type = ftFloat},
    {.name = "cod_incasare_non_cash", .type = ftWideString, .size = 20},
    {.name = "data_email_confirmare_sold_cl", .type = ftDate},
    {.name = "data_email_confirmare_sold_furn", .type = ftDate},
    {.name = "data_email_instiintare_plata", .type = ftDate},
    {.name = "data_nastere_autor", .type = ftDate},
    {.name = "data_moarte_autor", .type = ftDate},
    {.name = "data_export", .type = ftDateTime},
    {.name = "data_import", .type = ftDateTime},
    {.name = "partener_corect", .type = ftWideMemo},
    {.name = "partener_obs", .type = ftWideMemo},
    {.name = "partener_id_ext", .type = ftLargeint},
    {.name = "da_nu_keyacc", .type = ftBoolean, .required = true},
    {.name = "gr_art_contare_client_default", .type = ftWideString, .size = 30},
    {.name = "gr_art_contare_furnizor_default", .type = ftWideString, .size = 30},
    {.name = "tip_transfer_marfa", .type = ftWideString, .size = 25},
    {.name = "mod_livrare_marfa_default", .type = ftWideString, .size = 25},
    {.name = "discontinued", .type = ftBoolean, .required = true},
    {.name = "procent_nr_zile_expirare_maxim", .type = ftFloat},
    {.name = "da_nu_afiliat_fiscal", .type = ftBoolean, .required = true},
};

// One warehouse; the list of warehouses in use declares the first 19.
const TFieldDecl kMag[] = {
    {.name = "magazie", .type = ftWideString, .size = 5, .required = true},
    {.name = "den_magazie", .type = ftWideString, .size = 50},
    {.name = "aq", .type = ftBoolean, .required = true},
    {.name = "da_nu_pos", .type = ftBoolean, .required = true},
    {.name = "da_nu_cod_bare", .type = ftBoolean, .required = true},
    {.name = "da_nu_modif_pret_pos", .type = ftBoolean, .required = true},
    {.name = "da_nu_magazie_rezervare", .type = ftBoolean, .required = true},
    {.name = "tip_mag", .type = ftWideString, .size = 15, .required = true},
    {.name = "data_blocare", .type = ftDate},
    {.name = "operator_blocare", .type = ftWideString, .size = 100},
    {.name = "gestionar", .type = ftWideString, .size = 100},
    {.name = "data_actiune", .type = ftDateTime},
    {.name = "localit", .type = ftWideString, .size = 30},
    {.name = "adresa", .type = ftWideString, .size = 50},
    {.name = "jurnal", .type = ftWideString, .size = 10, .required = true},
    {.name = "eu_punct_lucru", .type = ftWideString, .size = 50, .required = true},
    {.name = "magazie_sup", .type = ftWideString, .size = 5},
    {.name = "data_licitatie", .type = ftDate},
    {.name = "discontinued", .type = ftBoolean, .required = true},
    {.name = "wms_serviciu", .type = ftWideString, .size = 47},
    {.name = "wms_cod_depozit", .type = ftWideMemo},
    {.name = "wms_tip_depozit", .type = ftWideMemo},
};

}  // namespace

// constinit requires each list to be set during constant initialization. That means a dynamic
// initializer in any other translation unit already sees a filled list, with no dependence on
// static initialization order. The arrays they wrap have internal linkage in the unnamed
// namespace, so these lists are the only way to reach them from outside.
constinit const TFieldList kFieldsLogCron = kLogCron;
// Wraps all 21 entries of kDocCAF, so adding a column to the array above changes this list with
// nothing to edit here.
constinit const TFieldList kFieldsDocCAF = kDocCAF;
// Keeps the first 19 of kMag's 22 entries, that is, magazie through discontinued. The three wms_
// columns at the end are left out. Placing a new kMag column ahead of discontinued would push
// discontinued out of this list unless the count changes with it.
constinit const TFieldList kFieldsMagazie = TFieldList(kMag).first(19);
// Wraps the full kComInt array, so the required flags set there reach consumers unchanged.
constinit const TFieldList kFieldsComInt = kComInt;
// Wraps all 14 entries of kCmdRefAvzFact.
constinit const TFieldList kFieldsCmdRefAvzFact = kCmdRefAvzFact;
constinit const TFieldList kFieldsDocAsocFactCI = kDocAsocFactCI;
constinit const TFieldList kFieldsDocAsocAvzC = kDocAsocAvzC;
// kFieldsAwbFactCI and kFieldsAwbAvzC both wrap the one kAwb array, so any edit to kAwb changes
// both lists at once. Giving one of them different columns would need its own array.
constinit const TFieldList kFieldsAwbFactCI = kAwb;
// Shares kAwb with kFieldsAwbFactCI. That includes the required and readOnly flags on client_id
// and user_name.
constinit const TFieldList kFieldsAwbAvzC = kAwb;
// Wraps kViewScanareStoc whole, diferenta included, so its readOnly flag comes through to
// consumers.
constinit const TFieldList kFieldsViewScanareStoc = kViewScanareStoc;
// Wraps all 11 entries of kDocPozMarfaTM, with the eight required columns.
constinit const TFieldList kFieldsDocPozMarfaTM = kDocPozMarfaTM;
// Wraps the three readOnly entries of kGenCalcNrDoc.
constinit const TFieldList kFieldsGenCalcNrDoc = kGenCalcNrDoc;
constinit const TFieldList kFieldsDocStocExtern = kDocStocExtern;
constinit const TFieldList kFieldsEmailFacturi = kEmailFacturi;
// Wraps the five unflagged entries of kStocComercial.
constinit const TFieldList kFieldsStocComercial = kStocComercial;
constinit const TFieldList kFieldsEdiOfertant = kEdiOfertant;
// Wraps kBcAsocScadStocOfAvzC, keeping its own order of data_stoc then magazie_sursa.
constinit const TFieldList kFieldsBcAsocScadStocOfAvzC = kBcAsocScadStocOfAvzC;
constinit const TFieldList kFieldsViewStocScadereAvzFactDet = kViewStocScadereAvzFactDet;
// Wraps kBcAsocScadStocOfFactCI, whose order of magazie_sursa then data_stoc differs from the list
// two lines above.
constinit const TFieldList kFieldsBcAsocScadStocOfFactCI = kBcAsocScadStocOfFactCI;
// Wraps the whole of kPartener, every required boolean included.
constinit const TFieldList kFieldsPartener = kPartener;
// Wraps all 22 entries of kMag, including the three wms_ columns that kFieldsMagazie leaves out.
// The two lists share one array, so a change to kMag's first 19 entries shows up in both.
constinit const TFieldList kFieldsMag = kMag;

}  // namespace dmvuxcl
