// Persistent fields of the three document lists and their positions, in
// declared order. Text fields carry their length; the two currency flags of
// each list are calculated.
#include "documents/u_dmVux_cl_tables.h"

namespace dmvuxcl {
namespace {

// The delivery-address group, the terms group and the client-link group recur
// in the three lists, as do the currency flags that end each of them.
constexpr TFieldDecl kDeliveryAddressGroup[] = {
    {.name = "adr_livrare_cod_iso_tara", .type = ftWideMemo},
    {.name = "adr_livrare_cod_iso_judet", .type = ftWideMemo},
    {.name = "adr_livrare_judet", .type = ftWideMemo},
    {.name = "adr_livrare_localitate", .type = ftWideMemo},
    {.name = "adr_livrare_strada", .type = ftWideMemo},
    {.name = "adr_livrare_nr_strada", .type = ftWideMemo},
    {.name = "adr_livrare_adresa", .type = ftWideMemo},
    {.name = "adr_livrare_cod_postal", .type = ftWideMemo},
    {.name = "adr_livrare_persoana_contact", .type = ftWideMemo},
    {.name = "adr_livrare_persoana_contact_telefon", .type = ftWideMemo},
};

// Each list places these four after its own second part, so they sit at a different index in each
// list while keeping this order among themselves, the same order the statements select them in.
constexpr TFieldDecl kTermsGroup[] = {
    {.name = "termeni_livrare", .type = ftWideString, .size = 50},
    {.name = "conditii_plata", .type = ftWideString, .size = 50},
    {.name = "loc_incarcare", .type = ftWideString, .size = 50},
    {.name = "loc_destinatie", .type = ftWideString, .size = 50},
};

// In the order list these five columns come from the order's own row. The note and invoice
// statements read them from the base document joined as cmdc, so there they are null unless that
// base document is a Cmd_C. None of them is marked readOnly here.
constexpr TFieldDecl kClientLinkGroup[] = {
    {.name = "da_nu_dropshipping_cl", .type = ftBoolean},
    {.name = "clientul_emite_awb", .type = ftBoolean},
    {.name = "url_awb_cl", .type = ftWideMemo},
    {.name = "url_avzc_cl", .type = ftWideMemo},
    {.name = "url_factc_cl", .type = ftWideMemo},
};

// No statement selects these two names. Placed last in every list, they follow every column read
// from the database, so the selected columns keep the same indexes as the statement's select list.
constexpr TFieldDecl kCurrencyFlags[] = {
    {.name = "este_raport_lei", .type = ftBoolean, .calculated = true},
    {.name = "este_raport_valuta", .type = ftBoolean, .calculated = true},
};

// These 22 fields match, one for one, the first 22 columns of kSqlDocClientiCmdC. stare and
// nr_zile_scadenta are read-only because the statement computes them: one through the status
// function, the other as data_livrare - current_date. tip_doc holds 7 characters, enough for
// 'Cmd_C' (5).
constexpr TFieldDecl kDocClientiCmdCPart1[] = {
    {.name = "data_doc", .type = ftDate, .required = true},
    {.name = "tip_doc", .type = ftWideString, .size = 7, .required = true},
    {.name = "nr_doc", .type = ftWideString, .size = 15},
    {.name = "stare", .type = ftWideMemo, .readOnly = true},
    {.name = "tip_doc_fel", .type = ftWideString, .size = 15},
    {.name = "emitent", .type = ftWideString, .size = 100},
    {.name = "moneda", .type = ftWideString, .size = 3},
    {.name = "curs", .type = ftFloat},
    {.name = "val_mon", .type = ftFloat, .readOnly = true},
    {.name = "val_mon_tva", .type = ftFloat, .readOnly = true},
    {.name = "val_mon_marfa", .type = ftFloat, .readOnly = true},
    {.name = "data_livrare", .type = ftDate},
    {.name = "obs_txt", .type = ftWideString, .size = 200},
    {.name = "data_emitere", .type = ftDate},
    {.name = "data_inchidere", .type = ftDate},
    {.name = "nr_zile_scadenta", .type = ftInteger, .readOnly = true},
    {.name = "data_anulare", .type = ftDateTime},
    {.name = "data_edi", .type = ftDateTime, .readOnly = true},
    {.name = "magazie_sursa", .type = ftWideString, .size = 5},
    {.name = "magazie_dest", .type = ftWideString, .size = 5},
    {.name = "partener", .type = ftWideString, .size = 100},
    {.name = "partener_punct_lucru", .type = ftWideString, .size = 50},
};
// These three follow the address group, matching columns 33 to 35 of the statement (22 + 10 = 32
// before them). Of the three, only operator is required.
constexpr TFieldDecl kDocClientiCmdCPart2[] = {
    {.name = "com_int", .type = ftWideString, .size = 25},
    {.name = "operator", .type = ftWideString, .size = 100, .required = true},
    {.name = "comisionar", .type = ftWideString, .size = 100},
};
// All three moments are read-only here. data_incepe_scanare is stamped by kSqlIncepeScanarea; no
// statement in the document writes the other two.
constexpr TFieldDecl kDocClientiCmdCPart3[] = {
    {.name = "data_incepe_scanare", .type = ftDateTime, .readOnly = true},
    {.name = "data_sf_scanare", .type = ftDateTime, .readOnly = true},
    {.name = "data_stoc", .type = ftDateTime, .readOnly = true},
};
// wms_serviciu comes from magazie joined on magazie_sursa, not from doc. It is therefore null when
// the source warehouse is empty or has no magazie row.
constexpr TFieldDecl kDocClientiCmdCPart4[] = {
    {.name = "wms_serviciu", .type = ftWideString, .size = 47, .readOnly = true},
};
// The order list has 22+10+3+4+3+5+1+2 = 50 fields. The 48 before the currency flags follow the
// select list of kSqlDocClientiCmdC exactly, so a new column must go in at the same place in both.
constexpr auto kDocClientiCmdC = JoinFieldDecls(kDocClientiCmdCPart1, kDeliveryAddressGroup, kDocClientiCmdCPart2,
                                                kTermsGroup, kDocClientiCmdCPart3, kClientLinkGroup,
                                                kDocClientiCmdCPart4, kCurrencyFlags);

// These 27 fields equal the first 27 columns of kSqlDocClientiAvzC. Unlike the order list,
// data_anulare is read-only here; kSqlAnuleazaDoc and kSqlDezAnuleazaDoc set and clear it. The
// three _baza fields form the key the statement uses to join the base document for the client-link
// group.
constexpr TFieldDecl kDocClientiAvzCPart1[] = {
    {.name = "data_doc", .type = ftDate, .required = true},
    {.name = "tip_doc", .type = ftWideString, .size = 7, .required = true},
    {.name = "nr_doc", .type = ftWideString, .size = 15},
    {.name = "data_livrare", .type = ftDate},
    {.name = "partener", .type = ftWideString, .size = 100},
    {.name = "partener_punct_lucru", .type = ftWideString, .size = 50},
    {.name = "data_emitere", .type = ftDate},
    {.name = "data_listare", .type = ftDateTime, .readOnly = true},
    {.name = "data_anulare", .type = ftDateTime, .readOnly = true},
    {.name = "data_edi", .type = ftDateTime, .readOnly = true},
    {.name = "comisionar", .type = ftWideString, .size = 100},
    {.name = "emitent", .type = ftWideString, .size = 100},
    {.name = "operator", .type = ftWideString, .size = 100, .required = true},
    {.name = "val_mon", .type = ftFloat, .readOnly = true},
    {.name = "val_mon_tva", .type = ftFloat, .readOnly = true},
    {.name = "val_mon_marfa", .type = ftFloat, .readOnly = true},
    {.name = "moneda", .type = ftWideString, .size = 3},
    {.name = "curs", .type = ftFloat},
    {.name = "obs_txt", .type = ftWideString, .size = 200},
    {.name = "eu_punct_lucru", .type = ftWideString, .size = 50},
    {.name = "tip_doc_fel", .type = ftWideString, .size = 15},
    {.name = "data_doc_baza", .type = ftDate},
    {.name = "tip_doc_baza", .type = ftWideString, .size = 7},
    {.name = "nr_doc_baza", .type = ftWideString, .size = 15},
    {.name = "magazie_sursa", .type = ftWideString, .size = 5},
    {.name = "data_stoc", .type = ftDateTime, .readOnly = true},
    {.name = "da_nu_scazut_total_stoc", .type = ftBoolean, .readOnly = true},
};
// A single field, so that com_int sits right after the address group, as it does in the note
// statement.
constexpr TFieldDecl kDocClientiAvzCPart2[] = {
    {.name = "com_int", .type = ftWideString, .size = 25},
};
// Ten of these twelve are read-only, mostly because the statement takes them from joins. The wms
// columns come from magazie and doc_stoc_extern, este_facturat from the CASE over invoices made
// from the note, and da_nu_persoana_juridica from partener. That last one is required, yet it is
// null when no partener row matches. Only da_nu_emis_calculator and mod_livrare_marfa are
// writable.
constexpr TFieldDecl kDocClientiAvzCPart3[] = {
    {.name = "da_nu_emis_calculator", .type = ftBoolean},
    {.name = "da_nu_jurnal_tva", .type = ftBoolean, .readOnly = true},
    {.name = "data_incepe_scanare", .type = ftDateTime, .readOnly = true},
    {.name = "data_sf_scanare", .type = ftDateTime, .readOnly = true},
    {.name = "wms_serviciu", .type = ftWideString, .size = 47, .readOnly = true},
    {.name = "wms_data_comanda_livrare", .type = ftDateTime, .readOnly = true},
    {.name = "firma_externalizare_stoc", .type = ftWideString, .size = 200, .readOnly = true},
    {.name = "este_facturat", .type = ftBoolean, .readOnly = true},
    {.name = "stare_cmd_wms", .type = ftWideString, .size = 100, .readOnly = true},
    {.name = "dt_stare_cmd_wms", .type = ftDateTime, .readOnly = true},
    {.name = "mod_livrare_marfa", .type = ftWideString, .size = 25},
    {.name = "da_nu_persoana_juridica", .type = ftBoolean, .required = true, .readOnly = true},
};
// These are the note's last three selected columns; doc_id is declared as a 64-bit integer
// (ftLargeint).
constexpr TFieldDecl kDocClientiAvzCPart4[] = {
    {.name = "gr_doc", .type = ftWideString, .size = 20},
    {.name = "doc_id", .type = ftLargeint},
    {.name = "magazie_dest", .type = ftWideString, .size = 5},
};
// The note list has 27+10+1+4+12+5+3+2 = 64 fields, and the first 62 follow kSqlDocClientiAvzC
// column for column.
constexpr auto kDocClientiAvzC = JoinFieldDecls(kDocClientiAvzCPart1, kDeliveryAddressGroup, kDocClientiAvzCPart2,
                                                kTermsGroup, kDocClientiAvzCPart3, kClientLinkGroup,
                                                kDocClientiAvzCPart4, kCurrencyFlags);

// These 28 fields add data_scadenta to the note's first part and order the shared fields
// differently: partener comes right after nr_doc, and data_livrare comes after data_edi. Because
// of that, the two lists cannot share this part.
constexpr TFieldDecl kDocClientiFactCIPart1[] = {
    {.name = "data_doc", .type = ftDate, .required = true},
    {.name = "tip_doc", .type = ftWideString, .size = 7, .required = true},
    {.name = "nr_doc", .type = ftWideString, .size = 15},
    {.name = "partener", .type = ftWideString, .size = 100},
    {.name = "partener_punct_lucru", .type = ftWideString, .size = 50},
    {.name = "data_emitere", .type = ftDate},
    {.name = "data_listare", .type = ftDateTime, .readOnly = true},
    {.name = "data_anulare", .type = ftDateTime, .readOnly = true},
    {.name = "data_scadenta", .type = ftDate},
    {.name = "data_edi", .type = ftDateTime, .readOnly = true},
    {.name = "data_livrare", .type = ftDate},
    {.name = "eu_punct_lucru", .type = ftWideString, .size = 50},
    {.name = "comisionar", .type = ftWideString, .size = 100},
    {.name = "emitent", .type = ftWideString, .size = 100},
    {.name = "operator", .type = ftWideString, .size = 100, .required = true},
    {.name = "val_mon", .type = ftFloat, .readOnly = true},
    {.name = "val_mon_tva", .type = ftFloat, .readOnly = true},
    {.name = "val_mon_marfa", .type = ftFloat, .readOnly = true},
    {.name = "moneda", .type = ftWideString, .size = 3},
    {.name = "curs", .type = ftFloat},
    {.name = "obs_txt", .type = ftWideString, .size = 200},
    {.name = "tip_doc_fel", .type = ftWideString, .size = 15},
    {.name = "data_doc_baza", .type = ftDate},
    {.name = "tip_doc_baza", .type = ftWideString, .size = 7},
    {.name = "nr_doc_baza", .type = ftWideString, .size = 15},
    {.name = "magazie_sursa", .type = ftWideString, .size = 5},
    {.name = "data_stoc", .type = ftDateTime, .readOnly = true},
    {.name = "da_nu_scazut_total_stoc", .type = ftBoolean, .readOnly = true},
};
// doc_id sits here, right after com_int, whereas the note list has it in its last part; each list
// follows its own statement's column order.
constexpr TFieldDecl kDocClientiFactCIPart2[] = {
    {.name = "com_int", .type = ftWideString, .size = 25},
    {.name = "doc_id", .type = ftLargeint},
};
// This is the note's third part without este_facturat, which only the note statement computes: 11
// fields, of which da_nu_emis_calculator and mod_livrare_marfa stay writable.
constexpr TFieldDecl kDocClientiFactCIPart3[] = {
    {.name = "da_nu_emis_calculator", .type = ftBoolean},
    {.name = "da_nu_jurnal_tva", .type = ftBoolean, .readOnly = true},
    {.name = "data_incepe_scanare", .type = ftDateTime, .readOnly = true},
    {.name = "data_sf_scanare", .type = ftDateTime, .readOnly = true},
    {.name = "wms_serviciu", .type = ftWideString, .size = 47, .readOnly = true},
    {.name = "wms_data_comanda_livrare", .type = ftDateTime, .readOnly = true},
    {.name = "firma_externalizare_stoc", .type = ftWideString, .size = 200, .readOnly = true},
    {.name = "stare_cmd_wms", .type = ftWideString, .size = 100, .readOnly = true},
    {.name = "dt_stare_cmd_wms", .type = ftDateTime, .readOnly = true},
    {.name = "mod_livrare_marfa", .type = ftWideString, .size = 25},
    {.name = "da_nu_persoana_juridica", .type = ftBoolean, .required = true, .readOnly = true},
};
// transport and data_expediere close the invoice's select list and are both writable.
constexpr TFieldDecl kDocClientiFactCIPart4[] = {
    {.name = "transport", .type = ftWideString, .size = 20},
    {.name = "data_expediere", .type = ftDateTime},
};
// The invoice list has 28+10+2+4+11+5+2+2 = 64 fields, and the first 62 match kSqlDocClientiFactCI
// in order.
constexpr auto kDocClientiFactCI = JoinFieldDecls(kDocClientiFactCIPart1, kDeliveryAddressGroup, kDocClientiFactCIPart2,
                                                  kTermsGroup, kDocClientiFactCIPart3, kClientLinkGroup,
                                                  kDocClientiFactCIPart4, kCurrencyFlags);

// These 17 fields follow the column order of kSqlDocPozClientiCmdC. The key fields data_doc,
// tip_doc and nr_doc are all required. cant_rest_de_livrat comes from a view joined on scv =
// scv_min, so it is null on each position whose scv differs from that value.
const TFieldDecl kDocPozClientiCmdC[] = {
    {.name = "data_doc", .type = ftDate, .required = true},
    {.name = "tip_doc", .type = ftWideString, .size = 7, .required = true},
    {.name = "nr_doc", .type = ftWideString, .size = 15, .required = true},
    {.name = "scv", .type = ftInteger},
    {.name = "articol", .type = ftWideString, .size = 200, .required = true},
    {.name = "cant", .type = ftFloat},
    {.name = "pret", .type = ftFloat},
    {.name = "um", .type = ftWideString, .size = 5},
    {.name = "proc_tva", .type = ftFloat},
    {.name = "nr_um_ambalare", .type = ftInteger},
    {.name = "proc_discont_emitent", .type = ftFloat, .readOnly = true},
    {.name = "locatie_livrare", .type = ftWideString, .size = 100},
    {.name = "com_int", .type = ftWideString, .size = 25},
    {.name = "detaliu_text", .type = ftWideMemo},
    {.name = "cant_rest_de_livrat", .type = ftFloat, .readOnly = true},
    {.name = "cod_art", .type = ftWideString, .size = 20, .readOnly = true},
    {.name = "da_nu_urm_lot", .type = ftBoolean, .readOnly = true},
};

// These 24 fields follow the first 24 columns of kSqlDocPozClientiAvzC. produs is required, yet it
// comes from a left join, so it is null for an article without a produs row. se_transmite_wms is
// read-only because the statement derives it with a CASE.
const TFieldDecl kDocPozClientiAvzC[] = {
    {.name = "data_doc", .type = ftDate, .required = true},
    {.name = "tip_doc", .type = ftWideString, .size = 7, .required = true},
    {.name = "nr_doc", .type = ftWideString, .size = 15, .required = true},
    {.name = "scv", .type = ftInteger},
    {.name = "articol", .type = ftWideString, .size = 200, .required = true},
    {.name = "cant", .type = ftFloat},
    {.name = "pret", .type = ftFloat},
    {.name = "um", .type = ftWideString, .size = 5},
    {.name = "proc_tva", .type = ftFloat},
    {.name = "detaliu_articol", .type = ftWideString, .size = 100},
    {.name = "nr_um_ambalare", .type = ftInteger},
    {.name = "com_int", .type = ftWideString, .size = 25},
    {.name = "gr_chelt_ven_postc", .type = ftWideString, .size = 25},
    {.name = "nr_obiect", .type = ftWideString, .size = 20},
    {.name = "tip_tratare_tva", .type = ftWideString, .size = 10},
    {.name = "proc_discont_emitent", .type = ftFloat, .readOnly = true},
    {.name = "awb", .type = ftWideMemo},
    {.name = "detaliu_text", .type = ftWideMemo},
    {.name = "cod_art", .type = ftWideString, .size = 20, .readOnly = true},
    {.name = "firma_curier", .type = ftWideMemo},
    {.name = "da_nu_stocabil", .type = ftBoolean, .required = true, .readOnly = true},
    {.name = "produs", .type = ftWideString, .size = 200, .required = true, .readOnly = true},
    {.name = "se_transmite_wms", .type = ftBoolean, .readOnly = true},
    {.name = "da_nu_urm_lot", .type = ftBoolean, .readOnly = true},
};

// These 26 fields follow kSqlDocPozClientiFactCI in order. Compared with the note positions, they
// add da_nu_avans and pret_vanz_lei_initial, both writable.
const TFieldDecl kDocPozClientiFactCI[] = {
    {.name = "data_doc", .type = ftDate, .required = true},
    {.name = "tip_doc", .type = ftWideString, .size = 7, .required = true},
    {.name = "nr_doc", .type = ftWideString, .size = 15, .required = true},
    {.name = "scv", .type = ftInteger},
    {.name = "articol", .type = ftWideString, .size = 200, .required = true},
    {.name = "cant", .type = ftFloat},
    {.name = "pret", .type = ftFloat},
    {.name = "um", .type = ftWideString, .size = 5},
    {.name = "proc_tva", .type = ftFloat},
    {.name = "detaliu_articol", .type = ftWideString, .size = 100},
    {.name = "nr_um_ambalare", .type = ftInteger},
    {.name = "com_int", .type = ftWideString, .size = 25},
    {.name = "gr_chelt_ven_postc", .type = ftWideString, .size = 25},
    {.name = "nr_obiect", .type = ftWideString, .size = 20},
    {.name = "tip_tratare_tva", .type = ftWideString, .size = 10},
    {.name = "proc_discont_emitent", .type = ftFloat, .readOnly = true},
    {.name = "awb", .type = ftWideMemo},
    {.name = "detaliu_text", .type = ftWideMemo},
    {.name = "da_nu_avans", .type = ftBoolean},
    {.name = "cod_art", .type = ftWideString, .size = 20, .readOnly = true},
    {.name = "firma_curier", .type = ftWideMemo},
    {.name = "pret_vanz_lei_initial", .type = ftFloat},
    {.name = "da_nu_stocabil", .type = ftBoolean, .required = true, .readOnly = true},
    {.name = "produs", .type = ftWideString, .size = 200, .required = true, .readOnly = true},
    {.name = "se_transmite_wms", .type = ftBoolean, .readOnly = true},
    {.name = "da_nu_urm_lot", .type = ftBoolean, .readOnly = true},
};

}  // namespace

// constinit requires constant initialisation, so code in other translation units can read these
// lists during its own static initialisation without depending on initialisation order. The three
// header lists wrap the joined arrays built above.
constinit const TFieldList kFieldsDocClientiCmdC = kDocClientiCmdC;
constinit const TFieldList kFieldsDocClientiAvzC = kDocClientiAvzC;
constinit const TFieldList kFieldsDocClientiFactCI = kDocClientiFactCI;
// The three position lists wrap their arrays directly, without any joining.
constinit const TFieldList kFieldsDocPozClientiCmdC = kDocPozClientiCmdC;
constinit const TFieldList kFieldsDocPozClientiAvzC = kDocPozClientiAvzC;
constinit const TFieldList kFieldsDocPozClientiFactCI = kDocPozClientiFactCI;

}  // namespace dmvuxcl
