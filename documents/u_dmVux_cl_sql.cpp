// Statements of the client documents module, as lines: the text sent is the
// lines joined by line breaks.
#include "documents/u_dmVux_cl_tables.h"

namespace dmvuxcl {
namespace {

// The scheduled-jobs log from a day on.
const char* const kLogCron[] = {
    "select *",
    "from log_cron",
    "where data_log >= :pDataLog",
    ";",
};

// Client orders from a day on, newest first, with their state and the days
// left until delivery (negative once the delivery date has passed).
const char* const kDocClientiCmdC[] = {
    "select doc.data_doc,",
    "       doc.tip_doc,",
    "       doc.nr_doc,",
    "       o_cmdc_get_status(doc.data_doc, doc.tip_doc, doc.nr_doc) as stare,",
    "       doc.tip_doc_fel,",
    "       doc.emitent,",
    "       doc.moneda,",
    "       doc.curs,",
    "       doc.val_mon,",
    "       doc.val_mon_tva,",
    "       doc.val_mon_marfa,",
    "       doc.data_livrare,",
    "       doc.obs_txt,",
    "       doc.data_emitere,",
    "       doc.data_inchidere,",
    "       doc.data_livrare - current_date as nr_zile_scadenta,",
    "       doc.data_anulare,",
    "       doc.data_edi,",
    "       doc.magazie_sursa,",
    "       doc.magazie_dest,",
    "       doc.partener,",
    "       doc.partener_punct_lucru,",
    "       doc.adr_livrare_cod_iso_tara,",
    "       doc.adr_livrare_cod_iso_judet,",
    "       doc.adr_livrare_judet,",
    "       doc.adr_livrare_localitate,",
    "       doc.adr_livrare_strada,",
    "       doc.adr_livrare_nr_strada,",
    "       doc.adr_livrare_adresa,",
    "       doc.adr_livrare_cod_postal,",
    "       doc.adr_livrare_persoana_contact,",
    "       doc.adr_livrare_persoana_contact_telefon,",
    "       doc.com_int,",
    "       doc.operator,",
    "       doc.comisionar,",
    "       doc.termeni_livrare,",
    "       doc.conditii_plata,",
    "       doc.loc_incarcare,",
    "       doc.loc_destinatie,",
    "       doc.data_incepe_scanare,",
    "       doc.data_sf_scanare,",
    "       doc.data_stoc,",
    "       doc.da_nu_dropshipping_cl,",
    "       doc.clientul_emite_awb,",
    "       doc.url_awb_cl,",
    "       doc.url_avzc_cl,",
    "       doc.url_factc_cl,",
    "       magazie.wms_serviciu",
    "from doc",
    "left join magazie on doc.magazie_sursa = magazie.magazie",
    "where doc.data_doc >= :pDataDoc",
    "  and doc.tip_doc = 'Cmd_C'",
    "order by doc.data_doc desc,",
    "         doc.tip_doc,",
    "         doc.nr_doc desc",
};

// Client invoices from a day on, with the warehouse service, the
// outsourced-stock state, the partner's kind and the client links of the
// base order (only when the base document is an order).
const char* const kDocClientiFactCI[] = {
    "select doc.data_doc,",
    "       doc.tip_doc,",
    "       doc.nr_doc,",
    "       doc.partener,",
    "       doc.partener_punct_lucru,",
    "       doc.data_emitere,",
    "       doc.data_listare,",
    "       doc.data_anulare,",
    "       doc.data_scadenta,",
    "       doc.data_edi,",
    "       doc.data_livrare,",
    "       doc.eu_punct_lucru,",
    "       doc.comisionar,",
    "       doc.emitent,",
    "       doc.operator,",
    "       doc.val_mon,",
    "       doc.val_mon_tva,",
    "       doc.val_mon_marfa,",
    "       doc.moneda,",
    "       doc.curs,",
    "       doc.obs_txt,",
    "       doc.tip_doc_fel,",
    "       doc.data_doc_baza,",
    "       doc.tip_doc_baza,",
    "       doc.nr_doc_baza,",
    "       doc.magazie_sursa,",
    "       doc.data_stoc,",
    "       doc.da_nu_scazut_total_stoc,",
    "       doc.adr_livrare_cod_iso_tara,",
    "       doc.adr_livrare_cod_iso_judet,",
    "       doc.adr_livrare_judet,",
    "       doc.adr_livrare_localitate,",
    "       doc.adr_livrare_strada,",
    "       doc.adr_livrare_nr_strada,",
    "       doc.adr_livrare_adresa,",
    "       doc.adr_livrare_cod_postal,",
    "       doc.adr_livrare_persoana_contact,",
    "       doc.adr_livrare_persoana_contact_telefon,",
    "       doc.com_int,",
    "       doc.doc_id,",
    "       doc.termeni_livrare,",
    "       doc.conditii_plata,",
    "       doc.loc_incarcare,",
    "       doc.loc_destinatie,",
    "       doc.da_nu_emis_calculator,",
    "       doc.da_nu_jurnal_tva,",
    "       doc.data_incepe_scanare,",
    "       doc.data_sf_scanare,",
    "       magazie.wms_serviciu,",
    "       doc_stoc_extern.data_comanda_livrare as wms_data_comanda_livrare,",
    "       doc_stoc_extern.firma_externalizare_stoc,",
    "       doc_stoc_extern.stare_cmd_wms,",
    "       doc_stoc_extern.dt_stare_cmd_wms,",
    "       doc.mod_livrare_marfa,",
    "       partener.da_nu_persoana_juridica,",
    "       cmdc.da_nu_dropshipping_cl,",
    "       cmdc.clientul_emite_awb,",
    "       cmdc.url_awb_cl,",
    "       cmdc.url_avzc_cl,",
    "       cmdc.url_factc_cl,",
    "       doc.transport,",
    "       doc.data_expediere",
    "from doc",
    "left join magazie on doc.magazie_sursa = magazie.magazie",
    "left join doc_stoc_extern on doc.data_doc = doc_stoc_extern.data_doc",
    "                         and doc.tip_doc = doc_stoc_extern.tip_doc",
    "                         and doc.nr_doc = doc_stoc_extern.nr_doc",
    "left join partener on doc.partener = partener.partener",
    "left join doc as cmdc on doc.data_doc_baza = cmdc.data_doc",
    "                     and doc.tip_doc_baza = cmdc.tip_doc",
    "                     and doc.nr_doc_baza = cmdc.nr_doc",
    "                     and doc.tip_doc_baza = 'Cmd_C'",
    "where doc.data_doc >= :pDataDoc",
    "  and doc.tip_doc = 'FactCI'",
    "order by doc.data_doc desc,",
    "         doc.tip_doc,",
    "         doc.nr_doc desc",
};

// Client delivery notes: the joins of the invoices, and whether an invoice
// was made from the note.
const char* const kDocClientiAvzC[] = {
    "select doc.data_doc,",
    "       doc.tip_doc,",
    "       doc.nr_doc,",
    "       doc.data_livrare,",
    "       doc.partener,",
    "       doc.partener_punct_lucru,",
    "       doc.data_emitere,",
    "       doc.data_listare,",
    "       doc.data_anulare,",
    "       doc.data_edi,",
    "       doc.comisionar,",
    "       doc.emitent,",
    "       doc.operator,",
    "       doc.val_mon,",
    "       doc.val_mon_tva,",
    "       doc.val_mon_marfa,",
    "       doc.moneda,",
    "       doc.curs,",
    "       doc.obs_txt,",
    "       doc.eu_punct_lucru,",
    "       doc.tip_doc_fel,",
    "       doc.data_doc_baza,",
    "       doc.tip_doc_baza,",
    "       doc.nr_doc_baza,",
    "       doc.magazie_sursa,",
    "       doc.data_stoc,",
    "       doc.da_nu_scazut_total_stoc,",
    "       doc.adr_livrare_cod_iso_tara,",
    "       doc.adr_livrare_cod_iso_judet,",
    "       doc.adr_livrare_judet,",
    "       doc.adr_livrare_localitate,",
    "       doc.adr_livrare_strada,",
    "       doc.adr_livrare_nr_strada,",
    "       doc.adr_livrare_adresa,",
    "       doc.adr_livrare_cod_postal,",
    "       doc.adr_livrare_persoana_contact,",
    "       doc.adr_livrare_persoana_contact_telefon,",
    "       doc.com_int,",
    "       doc.termeni_livrare,",
    "       doc.conditii_plata,",
    "       doc.loc_incarcare,",
    "       doc.loc_destinatie,",
    "       doc.da_nu_emis_calculator,",
    "       doc.da_nu_jurnal_tva,",
    "       doc.data_incepe_scanare,",
    "       doc.data_sf_scanare,",
    "       magazie.wms_serviciu,",
    "       doc_stoc_extern.data_comanda_livrare as wms_data_comanda_livrare,",
    "       doc_stoc_extern.firma_externalizare_stoc,",
    "       case when avzc_facturate.data_avzc is null",
    "            then false",
    "            else true",
    "       end as este_facturat,",
    "       doc_stoc_extern.stare_cmd_wms,",
    "       doc_stoc_extern.dt_stare_cmd_wms,",
    "       doc.mod_livrare_marfa,",
    "       partener.da_nu_persoana_juridica,",
    "       cmdc.da_nu_dropshipping_cl,",
    "       cmdc.clientul_emite_awb,",
    "       cmdc.url_awb_cl,",
    "       cmdc.url_avzc_cl,",
    "       cmdc.url_factc_cl,",
    "       doc.gr_doc,",
    "       doc.doc_id,",
    "       doc.magazie_dest",
    "from doc",
    "left join magazie on doc.magazie_sursa = magazie.magazie",
    "left join doc_stoc_extern on doc.data_doc = doc_stoc_extern.data_doc",
    "                         and doc.tip_doc = doc_stoc_extern.tip_doc",
    "                         and doc.nr_doc = doc_stoc_extern.nr_doc",
    "left join partener on doc.partener = partener.partener",
    "left join doc as cmdc on doc.data_doc_baza = cmdc.data_doc",
    "                     and doc.tip_doc_baza = cmdc.tip_doc",
    "                     and doc.nr_doc_baza = cmdc.nr_doc",
    "                     and doc.tip_doc_baza = 'Cmd_C'",
    "left join (select distinct data_doc_sursa as data_avzc,",
    "                           tip_doc_sursa  as tip_avzc,",
    "                           nr_doc_sursa   as nr_avzc",
    "           from doc_creare",
    "           where tip_doc_sursa = 'AVZ_C'",
    "             and tip_doc = 'FactCI') as avzc_facturate",
    "       on doc.data_doc = avzc_facturate.data_avzc",
    "      and doc.tip_doc = avzc_facturate.tip_avzc",
    "      and doc.nr_doc = avzc_facturate.nr_avzc",
    "where doc.data_doc >= :pDataDoc",
    "  and doc.tip_doc = 'AVZ_C'",
    "order by doc.data_doc desc,",
    "         doc.tip_doc,",
    "         doc.nr_doc desc",
};

// Positions of the current order, with what is still to be delivered.
const char* const kDocPozClientiCmdC[] = {
    "select doc_poz.data_doc,",
    "       doc_poz.tip_doc,",
    "       doc_poz.nr_doc,",
    "       doc_poz.scv,",
    "       doc_poz.articol,",
    "       doc_poz.cant,",
    "       doc_poz.pret,",
    "       doc_poz.um,",
    "       doc_poz.proc_tva,",
    "       doc_poz.nr_um_ambalare,",
    "       doc_poz.proc_discont_emitent,",
    "       doc_poz.locatie_livrare,",
    "       doc_poz.com_int,",
    "       doc_poz.detaliu_text,",
    "       v.cant_rest_de_livrat,",
    "       articol.cod_art,",
    "       articol.da_nu_urm_lot",
    "from doc_poz",
    "left join view_cmdc_cant_rest_de_livrat_pl as v on doc_poz.data_doc = v.data_cmd",
    "                                               and doc_poz.tip_doc = v.tip_cmd",
    "                                               and doc_poz.nr_doc = v.nr_cmd",
    "                                               and doc_poz.scv = v.scv_min",
    "left join articol on doc_poz.articol = articol.articol",
    "where doc_poz.data_doc = :data_doc",
    "  and doc_poz.tip_doc = :tip_doc",
    "  and doc_poz.nr_doc = :nr_doc",
    "order by doc_poz.scv",
};

// Positions of the current delivery note; a position goes to the
// warehouse service when its article is stocked or is a product.
const char* const kDocPozClientiAvzC[] = {
    "select doc_poz.data_doc,",
    "       doc_poz.tip_doc,",
    "       doc_poz.nr_doc,",
    "       doc_poz.scv,",
    "       doc_poz.articol,",
    "       doc_poz.cant,",
    "       doc_poz.pret,",
    "       doc_poz.um,",
    "       doc_poz.proc_tva,",
    "       doc_poz.detaliu_articol,",
    "       doc_poz.nr_um_ambalare,",
    "       doc_poz.com_int,",
    "       doc_poz.gr_chelt_ven_postc,",
    "       doc_poz.nr_obiect,",
    "       doc_poz.tip_tratare_tva,",
    "       doc_poz.proc_discont_emitent,",
    "       doc_poz.awb,",
    "       doc_poz.detaliu_text,",
    "       articol.cod_art,",
    "       doc_poz.firma_curier,",
    "       articol.da_nu_stocabil,",
    "       produs.produs,",
    "       case when articol.da_nu_stocabil then true",
    "            when not articol.da_nu_stocabil and produs.produs is not null then true",
    "            else false",
    "       end as se_transmite_wms,",
    "       articol.da_nu_urm_lot,",
    "       doc_poz.pret_vanz_lei_initial,",
    "       abs(doc_poz.cant) * articol.greutate_bruta as greutate_poz",
    "from doc_poz",
    "left join articol on doc_poz.articol = articol.articol",
    "left join produs on articol.articol = produs.produs",
    "where doc_poz.data_doc = :data_doc",
    "  and doc_poz.tip_doc = :tip_doc",
    "  and doc_poz.nr_doc = :nr_doc",
    "order by doc_poz.scv",
};

// Positions of the current invoice, likewise.
const char* const kDocPozClientiFactCI[] = {
    "select doc_poz.data_doc,",
    "       doc_poz.tip_doc,",
    "       doc_poz.nr_doc,",
    "       doc_poz.scv,",
    "       doc_poz.articol,",
    "       doc_poz.cant,",
    "       doc_poz.pret,",
    "       doc_poz.um,",
    "       doc_poz.proc_tva,",
    "       doc_poz.detaliu_articol,",
    "       doc_poz.nr_um_ambalare,",
    "       doc_poz.com_int,",
    "       doc_poz.gr_chelt_ven_postc,",
    "       doc_poz.nr_obiect,",
    "       doc_poz.tip_tratare_tva,",
    "       doc_poz.proc_discont_emitent,",
    "       doc_poz.awb,",
    "       doc_poz.detaliu_text,",
    "       doc_poz.da_nu_avans,",
    "       articol.cod_art,",
    "       doc_poz.firma_curier,",
    "       doc_poz.pret_vanz_lei_initial,",
    "       articol.da_nu_stocabil,",
    "       produs.produs,",
    "       case when articol.da_nu_stocabil then true",
    "            when not articol.da_nu_stocabil and produs.produs is not null then true",
    "            else false",
    "       end as se_transmite_wms,",
    "       articol.da_nu_urm_lot",
    "from doc_poz",
    "left join articol on doc_poz.articol = articol.articol",
    "left join produs on articol.articol = produs.produs",
    "where doc_poz.data_doc = :data_doc",
    "  and doc_poz.tip_doc = :tip_doc",
    "  and doc_poz.nr_doc = :nr_doc",
    "order by doc_poz.scv",
};

// The delivery notes and invoices made for the current order, each with
// its delivery date.
const char* const kCmdRefAvzFact[] = {
    "select a.*,",
    "       doc.data_livrare",
    "from (select *",
    "      from view_cmdc_ref_avz_fact",
    "      where data_doc_cmdc = :data_doc",
    "        and tip_doc_cmdc = :tip_doc",
    "        and nr_doc_cmdc = :nr_doc",
    "      order by data_doc, tip_doc, nr_doc) as a",
    "left join doc on a.data_doc = doc.data_doc",
    "             and a.tip_doc = doc.tip_doc",
    "             and a.nr_doc = doc.nr_doc",
};

// The documents tied to the current delivery note.
const char* const kDocAsocAvzC[] = {
    "select *",
    "from view_avzc_doc_asoc_etc",
    "where data_doc = :data_doc",
    "  and tip_doc = :tip_doc",
    "  and nr_doc = :nr_doc",
    "order by data_doc, nr_doc, tip_doc",
};

// The documents the current invoice was made from.
const char* const kDocAsocFactCI[] = {
    "select *",
    "from view_factci_doc_asoc_etc",
    "where data_doc = :data_doc",
    "  and tip_doc = :tip_doc",
    "  and nr_doc = :nr_doc",
    "order by data_doc, nr_doc, tip_doc",
};

// The waybills of the current delivery note or invoice.
const char* const kAwb[] = {
    "select *",
    "from view_awb",
    "where data_doc = :data_doc",
    "  and tip_doc = :tip_doc",
    "  and nr_doc = :nr_doc",
    "order by data_awb, firma_curier, awb",
};

// The consumption notes (BC) whose positions name the current delivery
// note or invoice as their initial document.
const char* const kBcAsocScadStoc[] = {
    "select *",
    "from (select distinct doc.data_doc,",
    "                      doc.tip_doc,",
    "                      doc.nr_doc,",
    "                      doc.magazie_sursa,",
    "                      doc.data_stoc,",
    "                      doc_poz.data_doc_initial,",
    "                      doc_poz.tip_doc_initial,",
    "                      doc_poz.nr_doc_initial",
    "      from doc",
    "      left join doc_poz on doc.data_doc = doc_poz.data_doc",
    "                       and doc.tip_doc = doc_poz.tip_doc",
    "                       and doc.nr_doc = doc_poz.nr_doc) as bc",
    "where data_doc_initial = :data_doc",
    "  and tip_doc_initial = :tip_doc",
    "  and nr_doc_initial = :nr_doc",
    "  and tip_doc  = 'BC'",
};

// The partner of the current delivery note.
const char* const kPartener[] = {
    "select *",
    "from partener",
    "where partener = :partener",
};

// A document's articles against what was scanned for them.
const char* const kViewScanareStoc[] = {
    "select view_scanare_stoc.*,",
    "       cant - coalesce(cant_scanata, 0) as diferenta",
    "from view_scanare_stoc",
    "where data_doc = :pdata_doc",
    "  and tip_doc = :ptip_doc",
    "  and nr_doc = :pnr_doc",
};

// The goods scanned on the terminals for a document, with their article.
const char* const kDocPozMarfaTM[] = {
    "select doc_poz_marfa_tm.*,",
    "       articol.articol",
    "from doc_poz_marfa_tm",
    "left join articol on doc_poz_marfa_tm.cod_bare = articol.cod_bare",
    "where doc_poz_marfa_tm.data_doc = :pdata_doc",
    "  and doc_poz_marfa_tm.tip_doc = :ptip_doc",
    "  and doc_poz_marfa_tm.nr_doc = :pnr_doc",
    "order by articol.articol, doc_poz_marfa_tm.id_tranz",
};

// How the positions of a delivery note or an invoice took their stock.
const char* const kViewStocScadereAvzFactDet[] = {
    "select *",
    "from view_stoc_scadere_avz_fact_det",
    "where data_doc = :pDataDoc",
    "  and tip_doc = :pTipDoc",
    "  and nr_doc = :pNrDoc",
    "order by data_doc, tip_doc, nr_doc, scv,",
    "         data_doc_bc, tip_doc_bc, nr_doc_bc, scv_bc,",
    "         data_doc_i, tip_doc_i, nr_doc_i, scv_i",
};

// The next number of a document type.
const char* const kGenCalcNrDoc[] = {
    "select cast(vser_nr_doc as varchar(15)),",
    "       cast(vser_doc as varchar(5)),",
    "       vnr_doc",
    "from o_gen_calc_nr_doc(:tip_doc, :emitent, :magazie, :data_doc)",
};

// Outsourced-stock states from a day on, newest state first.
const char* const kDocStocExtern[] = {
    "select *",
    "from doc_stoc_extern",
    "where data_doc >= :pDataDoc",
    "order by dt_stare_cmd_wms desc",
};

// Invoices between two days with the partner's e-mail address and the
// number of e-mails sent with each (null for an invoice without any).
const char* const kEmailFacturi[] = {
    "select doc.data_doc,",
    "       doc.tip_doc,",
    "       doc.nr_doc,",
    "       doc.partener,",
    "       partener.email_adr,",
    "       email.email_nr",
    "from doc",
    "left join partener on doc.partener = partener.partener",
    "left join (select data_doc, tip_doc, nr_doc,",
    "                  count(*) as email_nr",
    "           from doc_email",
    "           group by data_doc, tip_doc, nr_doc) as email",
    "       on doc.data_doc = email.data_doc",
    "      and doc.tip_doc = email.tip_doc",
    "      and doc.nr_doc = email.nr_doc",
    "where doc.data_doc between :pDataIncep and :pDataSf",
    "  and doc.tip_doc = 'FactCI'",
    "order by doc.data_doc desc,",
    "         doc.tip_doc,",
    "         doc.nr_doc desc",
};

// Orders between two days with their delivery note and invoice.
const char* const kDocCAF[] = {
    "select *",
    "from view_caf_dozor",
    "where data_doc between :pDataIncep and :pDataSf",
    "order by data_doc desc, tip_doc, nr_doc desc",
};

// Warehouses in use.
const char* const kMagazie[] = {
    "select *",
    "from magazie",
    "where discontinued is false",
    "order by magazie asc",
};

// One warehouse.
const char* const kMag[] = {
    "select *",
    "from magazie",
    "where magazie = :pMagazie",
};

// Internal orders.
const char* const kComInt[] = {
    "select *",
    "from com_int",
};

// A partner's EDI settings.
const char* const kEdiOfertant[] = {
    "select *",
    "from edi_ofertant",
    "where partener = :pPartener",
};

// Stock by article and warehouse.
const char* const kStocComercial[] = {
    "select *",
    "from view_stoc_comercial",
    "order by articol, magazie",
};

// The document commands: all but the two inserts act on one document.
const char* const kStergeDoc[] = {
    "delete from doc",
    "where data_doc = :pDataDoc",
    "  and tip_doc  = :pTipDoc",
    "  and nr_doc   = :pNrDoc",
    ";",
};
// Stamps data_anulare with clock_timestamp(), the wall-clock time at execution rather than the
// start of the transaction. The trailing empty line leaves a line break after the semicolon once
// the lines are joined. The update touches no row if no document has the key.
const char* const kAnuleazaDoc[] = {
    "update doc set data_anulare = clock_timestamp()",
    "where data_doc = :pDataDoc",
    "  and tip_doc  = :pTipDoc",
    "  and nr_doc   = :pNrDoc",
    ";",
    "",
};
// Undoes kAnuleazaDoc by setting data_anulare back to null. Run on a document that was never
// cancelled, it changes nothing visible.
const char* const kDezAnuleazaDoc[] = {
    "update doc set data_anulare = null",
    "where data_doc = :pDataDoc",
    "  and tip_doc  = :pTipDoc",
    "  and nr_doc   = :pNrDoc",
    ";",
    "",
};
// Clears data_listare, the print moment that the note and invoice lists show as read-only.
const char* const kAnularePrint[] = {
    "update doc set data_listare = null",
    "where data_doc = :pDataDoc",
    "  and tip_doc  = :pTipDoc",
    "  and nr_doc   = :pNrDoc",
    ";",
};
// Running this again overwrites the earlier start-of-scanning moment with the current clock time.
const char* const kIncepeScanarea[] = {
    "update doc set data_incepe_scanare = clock_timestamp()",
    "where data_doc = :pDataDoc",
    "  and tip_doc  = :pTipDoc",
    "  and nr_doc   = :pNrDoc",
    ";",
};
// Stamps data_inchidere with the wall-clock time; kSqlAnulareDtInchidereCmd clears it again.
const char* const kDtInchidereCmd[] = {
    "update doc set data_inchidere = clock_timestamp()",
    "where data_doc = :pDataDoc",
    "  and tip_doc  = :pTipDoc",
    "  and nr_doc   = :pNrDoc",
    ";",
};
// Sets data_inchidere back to null, the reverse of kDtInchidereCmd.
const char* const kAnulareDtInchidereCmd[] = {
    "update doc set data_inchidere = null",
    "where data_doc = :pDataDoc",
    "  and tip_doc  = :pTipDoc",
    "  and nr_doc   = :pNrDoc",
    ";",
};
// The note and invoice statements left-join doc_stoc_extern on this same three-part key. After
// this delete, wms_data_comanda_livrare, firma_externalizare_stoc, stare_cmd_wms and
// dt_stare_cmd_wms read null for that document.
const char* const kDocStocExternDEL[] = {
    "delete from doc_stoc_extern",
    "where data_doc = :pDataDoc",
    "  and tip_doc  = :pTipDoc",
    "  and nr_doc   = :pNrDoc",
    ";",
};
// Writes a fixed 17-character state, well within the 100 characters the lists allow, and leaves
// dt_stare_cmd_wms as it was. Only an existing row changes; if kDocStocExternINS has not created
// one for the document, no row is affected.
const char* const kRScanatPartial[] = {
    "update doc_stoc_extern set stare_cmd_wms = '(r)scanat partial'",
    "where data_doc = :pDataDoc",
    "  and tip_doc  = :pTipDoc",
    "  and nr_doc   = :pNrDoc",
    ";",
};
// Removes every terminal scan row of the document, so kSqlDocPozMarfaTM then returns no rows for
// it.
const char* const kDocPozMarfaTmDel[] = {
    "delete from doc_poz_marfa_tm",
    "where data_doc = :pDataDoc",
    "  and tip_doc  = :pTipDoc",
    "  and nr_doc   = :pNrDoc",
    ";",
};
// Only the key and firma_externalizare_stoc are given. Since the note and invoice lists join this
// table on the full document key, a second row for the same document would make that document
// appear twice in those lists.
const char* const kDocStocExternINS[] = {
    "insert into doc_stoc_extern (data_doc, tip_doc, nr_doc, firma_externalizare_stoc)",
    "values (:pDataDoc, :pTipDoc, :pNrDoc, :pFirmaWMS)",
    ";",
};
// kSqlEmailFacturi counts doc_email rows per document key, so each row inserted here raises that
// invoice's email_nr by one: two sends show 2, and before any send the value is null.
const char* const kInsertDocEmail[] = {
    "insert into doc_email (data_doc, tip_doc, nr_doc, emitent, email_adr)",
    "values (:pDataDoc, :pTipDoc, :pNrDoc, :pEmitent, :pEmailAdr)",
    ";",
};

}  // namespace

// Returns rows whose data_log is on or after :pDataLog. The last line ends the text with a
// semicolon.
constinit const TSqlLines kSqlLogCron = kLogCron;
// The 48 columns match, in order, the first 48 fields of kFieldsDocClientiCmdC. nr_zile_scadenta
// is a date difference: with data_livrare on the 20th and today the 17th it is 3, and with no
// data_livrare it is null. Because tip_doc is fixed to 'Cmd_C', the middle sort key never changes
// the order.
constinit const TSqlLines kSqlDocClientiCmdC = kDocClientiCmdC;
// The cmdc alias matches only when tip_doc_baza is 'Cmd_C'. An invoice based on a delivery note,
// or on nothing, gets null in all five client-link columns. The partner join likewise gives a null
// da_nu_persoana_juridica when the partner has no partener row.
constinit const TSqlLines kSqlDocClientiFactCI = kDocClientiFactCI;
// este_facturat is true when doc_creare has a row with this note as its AVZ_C source and FactCI as
// the created type. The distinct in the subquery keeps a note made into two invoices from
// appearing twice. A note without such a row gets false, never null.
constinit const TSqlLines kSqlDocClientiAvzC = kDocClientiAvzC;
constinit const TSqlLines kSqlDocPozClientiCmdC = kDocPozClientiCmdC;
// In se_transmite_wms, a stocked article gives true, and an unstocked one gives true only when
// produs has a row for it. An article missing from articol leaves da_nu_stocabil null, so both
// tests fail and the result is false. greutate_poz uses abs(cant), so -3 and +3 at gross weight
// 2.5 both give 7.5.
constinit const TSqlLines kSqlDocPozClientiAvzC = kDocPozClientiAvzC;
// Derives se_transmite_wms the same way as the note positions. Here pret_vanz_lei_initial comes
// before da_nu_stocabil, matching kFieldsDocPozClientiFactCI.
constinit const TSqlLines kSqlDocPozClientiFactCI = kDocPozClientiFactCI;
// The view rows are filtered to the order and sorted inside the subquery. The join with doc then
// adds each referenced document's data_livrare, which is null when no doc row matches.
constinit const TSqlLines kSqlCmdRefAvzFact = kCmdRefAvzFact;
// Rows are sorted by date, then number, then type.
constinit const TSqlLines kSqlDocAsocAvzC = kDocAsocAvzC;
// Same shape and sort as kSqlDocAsocAvzC, over the invoice view.
constinit const TSqlLines kSqlDocAsocFactCI = kDocAsocFactCI;
// Rows are sorted by waybill date, courier, then waybill.
constinit const TSqlLines kSqlAwb = kAwb;
// The inner select yields one row for each BC header and each distinct initial-document key among
// its positions, so a BC whose five positions all name the same note appears once. A document
// without positions has null initial columns and never matches the parameters.
constinit const TSqlLines kSqlBcAsocScadStoc = kBcAsocScadStoc;
// Returns no row when :partener is not a key of partener.
constinit const TSqlLines kSqlPartener = kPartener;
// With nothing scanned counted as 0, cant 10 and no scans give diferenta 10, while cant 10 and 12
// scanned give -2. These parameters use a lowercase p prefix (:pdata_doc), unlike the document
// commands.
constinit const TSqlLines kSqlViewScanareStoc = kViewScanareStoc;
// Scan rows are matched to articles by cod_bare. A barcode with no article keeps articol null and,
// under PostgreSQL's ascending default, sorts after the named articles; a barcode shared by two
// articles repeats the scan row.
constinit const TSqlLines kSqlDocPozMarfaTM = kDocPozMarfaTM;
// Rows are ordered by the document position, then by the _bc columns, then by the _i columns.
constinit const TSqlLines kSqlViewStocScadereAvzFactDet = kViewStocScadereAvzFactDet;
// Arguments go in as type, emitent, warehouse and date. The first output is cast to varchar(15),
// the length the field lists give nr_doc.
constinit const TSqlLines kSqlGenCalcNrDoc = kGenCalcNrDoc;
// In PostgreSQL a descending sort puts nulls first, so rows without dt_stare_cmd_wms come before
// every dated state.
constinit const TSqlLines kSqlDocStocExtern = kDocStocExtern;
// between includes both ends, so equal :pDataIncep and :pDataSf return that one day's invoices.
// Grouping doc_email by key keeps each invoice to a single row however many sends it has.
constinit const TSqlLines kSqlEmailFacturi = kEmailFacturi;
// Both ends of the interval are included, and the newest documents come first.
constinit const TSqlLines kSqlDocCAF = kDocCAF;
// is false excludes rows where discontinued is null as well as those where it is true.
constinit const TSqlLines kSqlMagazie = kMagazie;
constinit const TSqlLines kSqlMag = kMag;
// There is no filter and no order, so the rows come back in whatever order the database gives.
constinit const TSqlLines kSqlComInt = kComInt;
constinit const TSqlLines kSqlEdiOfertant = kEdiOfertant;
constinit const TSqlLines kSqlStocComercial = kStocComercial;
// Only the doc header row is deleted; the statement names no other table.
constinit const TSqlLines kSqlStergeDoc = kStergeDoc;
constinit const TSqlLines kSqlAnuleazaDoc = kAnuleazaDoc;
constinit const TSqlLines kSqlDezAnuleazaDoc = kDezAnuleazaDoc;
constinit const TSqlLines kSqlAnularePrint = kAnularePrint;
constinit const TSqlLines kSqlIncepeScanarea = kIncepeScanarea;
constinit const TSqlLines kSqlDtInchidereCmd = kDtInchidereCmd;
constinit const TSqlLines kSqlAnulareDtInchidereCmd = kAnulareDtInchidereCmd;
// Pairs with kSqlDocStocExternINS; both take :pDataDoc, :pTipDoc and :pNrDoc.
constinit const TSqlLines kSqlDocStocExternDEL = kDocStocExternDEL;
constinit const TSqlLines kSqlRScanatPartial = kRScanatPartial;
constinit const TSqlLines kSqlDocPozMarfaTmDel = kDocPozMarfaTmDel;
// Its :pFirmaWMS value becomes the firma_externalizare_stoc that the note and invoice lists show.
constinit const TSqlLines kSqlDocStocExternINS = kDocStocExternINS;
// :pEmitent and :pEmailAdr are stored next to the invoice key.
constinit const TSqlLines kSqlInsertDocEmail = kInsertDocEmail;

}  // namespace dmvuxcl
