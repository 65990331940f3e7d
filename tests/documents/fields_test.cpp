// Every query's persistent fields compared with the module's published field
// lists: name, class, text length, required, read-only and calculated flags,
// and order. The lists are written in the notation of the module's field
// catalogue ("tip_doc text(7) required"), apart from the declaration.
#include "tests/documents/documents_fixture.h"
#include "tests/fixtures/declared_fields.h"

#include <map>
#include <stdexcept>
#include <vector>

namespace documents {
namespace {

// The runs of fields the three document lists share, as the catalogue names them.
const std::map<QString, const char*> kGroups = {
    {"the delivery-address group",
     "adr_livrare_cod_iso_tara memo; adr_livrare_cod_iso_judet memo; adr_livrare_judet memo; "
     "adr_livrare_localitate memo; adr_livrare_strada memo; adr_livrare_nr_strada memo; adr_livrare_adresa memo; "
     "adr_livrare_cod_postal memo; adr_livrare_persoana_contact memo; adr_livrare_persoana_contact_telefon memo"},
    {"the terms group",
     "termeni_livrare text(50); conditii_plata text(50); loc_incarcare text(50); loc_destinatie text(50)"},
    {"the client-link group",
     "da_nu_dropshipping_cl Boolean; clientul_emite_awb Boolean; url_awb_cl memo; url_avzc_cl memo; url_factc_cl memo"},
};

// One expected field list per query. count is the number of fields after the group names are
// expanded. For dsDocClientiCmdC that is 22 listed + 10 address + 3 + 4 terms + 3 + 5 client-link
// + 3 = 50.
struct FieldList {
    // The component name the module gives the query, looked up with FindComponent.
    const char* query;
    // The expected number of parsed fields. It catches a list that drops or repeats an entry, or a
    // group that expands to a different length.
    int count;
    // Entries separated by "; ". Each entry is a column, then a kind, then optional marks, or else
    // the exact name of a kGroups run.
    const char* fields;
};

// Inside this anonymous namespace, kLists names this table, not the fixture's table of document
// lists. There is one entry per query, 27 in all, and the counts add up to 588. Entries are looked
// up by name, so their order here does not follow the module. Within an entry, though, the order
// is the declared field order.
const FieldList kLists[] = {
    {"dsLogCron", 4, "data_log date-time; aplic memo; tip_mesaj memo; mesaj memo"},
    {"dsDocCAF", 21,
     "data_doc date; tip_doc text(7); nr_doc text(15); partener text(100); partener_punct_lucru text(50); "
     "cod_partener_departament text(11); data_inchidere date; data_livrare date; data_edi_cmdc date-time; "
     "data_doc_avzc date; tip_doc_avzc text(7); nr_doc_avzc text(15); data_stoc date-time; data_doc_factc date; "
     "tip_doc_factc text(7); nr_doc_factc text(15); data_listare_avzc date-time; data_nir_client date; "
     "data_listare_factc date-time; data_edi_factc date-time; ruta text(50)"},
    {"dsDocClientiCmdC", 50,
     "data_doc date required; tip_doc text(7) required; nr_doc text(15); stare memo read-only; "
     "tip_doc_fel text(15); emitent text(100); moneda text(3); curs float; val_mon float read-only; "
     "val_mon_tva float read-only; val_mon_marfa float read-only; data_livrare date; obs_txt text(200); "
     "data_emitere date; data_inchidere date; nr_zile_scadenta integer read-only; data_anulare date-time; "
     "data_edi date-time read-only; magazie_sursa text(5); magazie_dest text(5); partener text(100); "
     "partener_punct_lucru text(50); the delivery-address group; com_int text(25); operator text(100) required; "
     "comisionar text(100); the terms group; data_incepe_scanare date-time read-only; "
     "data_sf_scanare date-time read-only; data_stoc date-time read-only; the client-link group; "
     "wms_serviciu text(47) read-only; este_raport_lei Boolean calculated; este_raport_valuta Boolean calculated"},
    {"dsDocClientiFactCI", 64,
     "data_doc date required; tip_doc text(7) required; nr_doc text(15); partener text(100); "
     "partener_punct_lucru text(50); data_emitere date; data_listare date-time read-only; "
     "data_anulare date-time read-only; data_scadenta date; data_edi date-time read-only; data_livrare date; "
     "eu_punct_lucru text(50); comisionar text(100); emitent text(100); operator text(100) required; "
     "val_mon float read-only; val_mon_tva float read-only; val_mon_marfa float read-only; moneda text(3); "
     "curs float; obs_txt text(200); tip_doc_fel text(15); data_doc_baza date; tip_doc_baza text(7); "
     "nr_doc_baza text(15); magazie_sursa text(5); data_stoc date-time read-only; "
     "da_nu_scazut_total_stoc Boolean read-only; the delivery-address group; com_int text(25); doc_id int64; "
     "the terms group; da_nu_emis_calculator Boolean; da_nu_jurnal_tva Boolean read-only; "
     "data_incepe_scanare date-time read-only; data_sf_scanare date-time read-only; "
     "wms_serviciu text(47) read-only; wms_data_comanda_livrare date-time read-only; "
     "firma_externalizare_stoc text(200) read-only; stare_cmd_wms text(100) read-only; "
     "dt_stare_cmd_wms date-time read-only; mod_livrare_marfa text(25); "
     "da_nu_persoana_juridica Boolean required read-only; the client-link group; transport text(20); "
     "data_expediere date-time; este_raport_lei Boolean calculated; este_raport_valuta Boolean calculated"},
    {"dsDocClientiAvzC", 64,
     "data_doc date required; tip_doc text(7) required; nr_doc text(15); data_livrare date; partener text(100); "
     "partener_punct_lucru text(50); data_emitere date; data_listare date-time read-only; "
     "data_anulare date-time read-only; data_edi date-time read-only; comisionar text(100); emitent text(100); "
     "operator text(100) required; val_mon float read-only; val_mon_tva float read-only; "
     "val_mon_marfa float read-only; moneda text(3); curs float; obs_txt text(200); eu_punct_lucru text(50); "
     "tip_doc_fel text(15); data_doc_baza date; tip_doc_baza text(7); nr_doc_baza text(15); "
     "magazie_sursa text(5); data_stoc date-time read-only; da_nu_scazut_total_stoc Boolean read-only; "
     "the delivery-address group; com_int text(25); the terms group; da_nu_emis_calculator Boolean; "
     "da_nu_jurnal_tva Boolean read-only; data_incepe_scanare date-time read-only; "
     "data_sf_scanare date-time read-only; wms_serviciu text(47) read-only; "
     "wms_data_comanda_livrare date-time read-only; firma_externalizare_stoc text(200) read-only; "
     "este_facturat Boolean read-only; stare_cmd_wms text(100) read-only; dt_stare_cmd_wms date-time read-only; "
     "mod_livrare_marfa text(25); da_nu_persoana_juridica Boolean required read-only; the client-link group; "
     "gr_doc text(20); doc_id int64; magazie_dest text(5); este_raport_lei Boolean calculated; "
     "este_raport_valuta Boolean calculated"},
    {"dsDocPozClientiCmdC", 17,
     "data_doc date required; tip_doc text(7) required; nr_doc text(15) required; scv integer; "
     "articol text(200) required; cant float; pret float; um text(5); proc_tva float; nr_um_ambalare integer; "
     "proc_discont_emitent float read-only; locatie_livrare text(100); com_int text(25); detaliu_text memo; "
     "cant_rest_de_livrat float read-only; cod_art text(20) read-only; da_nu_urm_lot Boolean read-only"},
    {"dsMagazie", 19,
     "magazie text(5) required; den_magazie text(50); aq Boolean required; da_nu_pos Boolean required; "
     "da_nu_cod_bare Boolean required; da_nu_modif_pret_pos Boolean required; "
     "da_nu_magazie_rezervare Boolean required; tip_mag text(15) required; data_blocare date; "
     "operator_blocare text(100); gestionar text(100); data_actiune date-time; localit text(30); "
     "adresa text(50); jurnal text(10) required; eu_punct_lucru text(50) required; magazie_sup text(5); "
     "data_licitatie date; discontinued Boolean required"},
    {"dsComInt", 44,
     "com_int text(25) required; com_int_sup text(25); den_comanda text(250); partener text(100); "
     "data_incep date; data_sf date; data_sf_initiala date; data_confirmare_decont date-time; cant_lans float; "
     "val_comanda float; moneda text(3) required; nr_ore_manopera float; coef_pret float; "
     "da_nu_regie Boolean required; proc_regie_controlat float; da_nu_in_postcalcul Boolean required; "
     "eu_punct_lucru text(50); loc text(25); fire_order integer; tip_centru_cost text(10); conts_gest text(7); "
     "conta_gest text(25); data_emitere date; stare_aproviz text(15); obs_aproviz text(1000); id_auto text(25); "
     "km_bord integer; da_nu_returnare_piese_inlocuite Boolean required; data_sf_estimata date; "
     "gr_com_int text(20); tip_com_int text(20); emitent_com_int text(100); da_nu_voucher Boolean required; "
     "tara_destinatie memo; oras_destinatie memo; tara_plecare memo; oras_plecare memo; "
     "aeroport_plecare text(10); aeroport_destinatie text(10); nume_hotel memo; "
     "to_do_list_mod_transport text(30); data_export date-time; data_import date-time; "
     "discontinued Boolean required"},
    {"dsCmdRefAvzFact", 14,
     "data_doc_cmdc date; tip_doc_cmdc text(7); nr_doc_cmdc text(15); data_doc date; tip_doc text(7); "
     "nr_doc text(15); magazie_sursa text(5); data_stoc date-time; data_anulare_doc date-time; "
     "numar_avize int64; data_doc_urm date; tip_doc_urm text(7); nr_doc_urm text(15); data_livrare date"},
    {"dsDocPozClientiAvzC", 24,
     "data_doc date required; tip_doc text(7) required; nr_doc text(15) required; scv integer; "
     "articol text(200) required; cant float; pret float; um text(5); proc_tva float; "
     "detaliu_articol text(100); nr_um_ambalare integer; com_int text(25); gr_chelt_ven_postc text(25); "
     "nr_obiect text(20); tip_tratare_tva text(10); proc_discont_emitent float read-only; awb memo; "
     "detaliu_text memo; cod_art text(20) read-only; firma_curier memo; "
     "da_nu_stocabil Boolean required read-only; produs text(200) required read-only; "
     "se_transmite_wms Boolean read-only; da_nu_urm_lot Boolean read-only"},
    {"dsDocPozClientiFactCI", 26,
     "data_doc date required; tip_doc text(7) required; nr_doc text(15) required; scv integer; "
     "articol text(200) required; cant float; pret float; um text(5); proc_tva float; "
     "detaliu_articol text(100); nr_um_ambalare integer; com_int text(25); gr_chelt_ven_postc text(25); "
     "nr_obiect text(20); tip_tratare_tva text(10); proc_discont_emitent float read-only; awb memo; "
     "detaliu_text memo; da_nu_avans Boolean; cod_art text(20) read-only; firma_curier memo; "
     "pret_vanz_lei_initial float; da_nu_stocabil Boolean required read-only; "
     "produs text(200) required read-only; se_transmite_wms Boolean read-only; da_nu_urm_lot Boolean read-only"},
    {"dsDocAsocFactCI", 7,
     "data_doc date read-only; tip_doc text(7) read-only; nr_doc text(15) read-only; "
     "data_doc_sursa date read-only; tip_doc_sursa text(7) read-only; nr_doc_sursa text(15) read-only; "
     "data_livrare date read-only"},
    {"dsDocAsocAvzC", 8,
     "data_doc date read-only; tip_doc text(7) read-only; nr_doc text(15) read-only; "
     "data_doc_asoc date read-only; tip_doc_asoc text(7) read-only; nr_doc_asoc text(15) read-only; "
     "data_livrare date read-only; moneda_asoc text(3)"},
    {"dsAwbFactCI", 16,
     "awb memo required; firma_curier memo required; data_doc date; tip_doc text(7); nr_doc text(15); "
     "data_awb date; tip_flux_awb memo; tip_awb memo; loc_emitere_awb memo; status text(500); "
     "data_status date-time; client_id memo required read-only; user_name memo required read-only; "
     "user_pass memo read-only; protocol_transmisie memo read-only; adresa_ip memo read-only"},
    {"dsAwbAvzC", 16,
     "awb memo required; firma_curier memo required; data_doc date; tip_doc text(7); nr_doc text(15); "
     "data_awb date; tip_flux_awb memo; tip_awb memo; loc_emitere_awb memo; status text(500); "
     "data_status date-time; client_id memo required read-only; user_name memo required read-only; "
     "user_pass memo read-only; protocol_transmisie memo read-only; adresa_ip memo read-only"},
    {"dsViewScanareStoc", 10,
     "data_doc date; tip_doc text(7); nr_doc text(15); articol text(200); cant float; cant_scanata float; "
     "cod_bare text(48); locatie_linie text(10); locatie_agg memo; diferenta float read-only"},
    {"dsDocPozMarfaTM", 11,
     "id_tranz text(30) required; data_doc date required; tip_doc text(7) required; nr_doc text(15) required; "
     "cod_bare text(48) required; cant float required; emitent text(100) required; id_terminal text(50); "
     "articol text(200) required read-only; lot text(20); data_expirare date"},
    {"dso_gen_calc_nr_doc", 3,
     "vser_nr_doc text(15) read-only; vser_doc text(5) read-only; vnr_doc int64 read-only"},
    {"dsDocStocExtern", 7,
     "data_doc date required; tip_doc text(7) required; nr_doc text(15) required; "
     "data_comanda_livrare date-time; firma_externalizare_stoc text(200); stare_cmd_wms text(100); "
     "dt_stare_cmd_wms date-time"},
    {"dsEmailFacturi", 6,
     "data_doc date required; tip_doc text(7) required; nr_doc text(15) required; partener text(100); "
     "email_adr text(100) read-only; email_nr int64 read-only"},
    {"dsStocComercial", 5,
     "magazie text(5); articol text(200); cant float; cant_nescazuta float; cant_comerciala float"},
    {"dsEdiOfertant", 7,
     "edi_ofertant text(47) required; partener text(100); edi_serviciu text(47); cmd_client Boolean; "
     "nir_client Boolean; aviz_client Boolean; fact_client Boolean"},
    {"dsBcAsocScadStocOfAvzC", 8,
     "data_doc date required; tip_doc text(7) required; nr_doc text(15) required; "
     "data_stoc date-time read-only; magazie_sursa text(5) read-only; data_doc_initial date read-only; "
     "tip_doc_initial text(7) read-only; nr_doc_initial text(15) read-only"},
    {"dsViewStocScadereAvzFactDet", 19,
     "data_doc date; tip_doc text(7); nr_doc text(15); scv integer; data_doc_bc date; tip_doc_bc text(7); "
     "nr_doc_bc text(15); scv_bc integer; data_doc_i date; tip_doc_i text(7); nr_doc_i text(15); scv_i integer; "
     "cant float; articol text(200); da_nu_urm_lot Boolean; lot text(20); data_expirare date; pret float; "
     "produs text(200)"},
    {"dsBcAsocScadStocOfFactCI", 8,
     "data_doc date read-only; tip_doc text(7) read-only; nr_doc text(15) read-only; "
     "magazie_sursa text(5) read-only; data_stoc date-time read-only; data_doc_initial date read-only; "
     "tip_doc_initial text(7) read-only; nr_doc_initial text(15) read-only"},
    {"dsPartener", 88,
     "partener text(100) required; cod_cci text(20); atribut_fiscal text(3); reg_comert_jud text(5); "
     "reg_comert_nr text(7); reg_comert_data date; cod_partener text(20); nr_autorizatie_alcool text(30); "
     "da_nu_furnizor Boolean required; da_nu_client Boolean required; da_nu_asigurator Boolean required; "
     "da_nu_intermed_fin Boolean required; da_nu_bugetar Boolean required; da_nu_destinatar Boolean required; "
     "da_nu_persoana_juridica Boolean required; da_nu_deb_cred Boolean required; "
     "da_nu_producator Boolean required; da_nu_benef_taxe Boolean required; "
     "da_nu_nec_aprov_st Boolean required; da_nu_holding Boolean required; "
     "da_nu_indexare_inflatie Boolean required; da_nu_platitor_tva Boolean required; gr_partener text(20); "
     "tip_benef_taxe text(20); telefon text(50); email_adr text(100); web_adr text(50); ftp_adr text(50); "
     "adresa text(100); adresa_corespondenta text(100); adr_cod_iso_tara memo; adr_cod_iso_judet memo; "
     "adr_judet memo; adr_localitate memo; adr_strada memo; adr_nr_strada memo; adr_adresa memo; tara text(3); "
     "judet_ro text(15); localit text(30); strada text(50); nr_strada text(10); bloc text(10); scara text(5); "
     "etaj text(5); apt text(5); sector text(1); cod_postal_adresa text(6); gln text(13); "
     "politica_pret text(10); tip_dealer text(15); comis_volum_vinz_client text(25); "
     "delegat_nume_default text(50); delegat_ci_serie_default text(3); delegat_ci_nr_default text(25); "
     "delegat_ci_elib_default text(25); transport_mijloc_default text(25); transport_nr_default text(25); "
     "nr_zile_scadenta_default integer; moneda_default text(3); comisionar_default text(100); "
     "data_ins date required; cine_ins text(100); cod_eu_la_partener text(20); "
     "limita_creditare_la_client float; limita_creditare_de_la_furnizor float; val_asig_neplata float; "
     "nr_zile_intirz_admise integer; proc_penaliz_intirziere_default float; cod_incasare_non_cash text(20); "
     "data_email_confirmare_sold_cl date; data_email_confirmare_sold_furn date; "
     "data_email_instiintare_plata date; data_nastere_autor date; data_moarte_autor date; "
     "data_export date-time; data_import date-time; partener_corect memo; partener_obs memo; "
     "partener_id_ext int64; da_nu_keyacc Boolean required; gr_art_contare_client_default text(30); "
     "gr_art_contare_furnizor_default text(30); tip_transfer_marfa text(25); "
     "mod_livrare_marfa_default text(25); discontinued Boolean required; procent_nr_zile_expirare_maxim float; "
     "da_nu_afiliat_fiscal Boolean required"},
    {"dsMag", 22,
     "magazie text(5) required; den_magazie text(50); aq Boolean required; da_nu_pos Boolean required; "
     "da_nu_cod_bare Boolean required; da_nu_modif_pret_pos Boolean required; "
     "da_nu_magazie_rezervare Boolean required; tip_mag text(15) required; data_blocare date; "
     "operator_blocare text(100); gestionar text(100); data_actiune date-time; localit text(30); "
     "adresa text(50); jurnal text(10) required; eu_punct_lucru text(50) required; magazie_sup text(5); "
     "data_licitatie date; discontinued Boolean required; wms_serviciu text(47); wms_cod_depozit memo; "
     "wms_tip_depozit memo"},
};

// Expands a field list into ExpectedField records in order. A group name is replaced by its parsed
// run. The kind chooses the field class, text(n) also gives the length, and the marks set the
// flags. An unknown kind or mark throws runtime_error with the entry quoted, so a typo in a list
// fails the test instead of being skipped.
std::vector<ExpectedField> Parse(const QString& list)
{
    // Maps each kind word of the notation to the field class it expects. "text" is reached only
    // after its length is stripped below.
    static const std::map<QString, QString> classes = {
        {"date", "TDateField"},       {"date-time", "TDateTimeField"}, {"text", "TWideStringField"},
        {"memo", "TWideMemoField"},   {"Boolean", "TBooleanField"},    {"float", "TFloatField"},
        {"integer", "TIntegerField"}, {"int64", "TLargeintField"},
    };
    std::vector<ExpectedField> out;
    // The separator is "; " with its space. SkipEmptyParts drops an empty piece, such as one left
    // by a trailing separator.
    for (const QString& item : list.split("; ", Qt::SkipEmptyParts)) {
        // The whole entry is compared with the group names. The group runs themselves hold no
        // group names, so the recursion goes only one level deep. The run is spliced in where the
        // name stood, which keeps the field order.
        if (const auto g = kGroups.find(item); g != kGroups.end()) {
            const auto run = Parse(QString::fromLatin1(g->second));
            out.insert(out.end(), run.begin(), run.end());
            continue;
        }
        // Splits on single spaces. The first word is the column, the second the kind, and anything
        // after that is marks.
        QStringList words = item.split(' ');
        ExpectedField f;
        f.column = words.takeFirst();
        QString kind = words.takeFirst();
        // Only text kinds carry a length, so size is set only on this path.
        if (kind.startsWith("text(")) {
            // The length sits between "text(" and ")". For "text(15)", size is 8 and mid(5, 8 - 6)
            // gives "15", so the length is 15. For "text(200)", mid(5, 3) gives 200.
            f.size = kind.mid(5, kind.size() - 6).toInt();
            kind = "text";
        }
        // After the length is stripped, every text entry looks up "text" and becomes
        // TWideStringField.
        const auto c = classes.find(kind);
        if (c == classes.end())
            throw std::runtime_error("unknown kind in: " + item.toStdString());
        f.className = c->second;
        // Marks may appear in any order and may be combined. For example, "Boolean required
        // read-only" sets both required and readOnly.
        for (const QString& mark : words) {
            if (mark == "required")
                f.required = true;
            else if (mark == "read-only")
                f.readOnly = true;
            else if (mark == "calculated")
                f.calculated = true;
            else
                throw std::runtime_error("unknown mark in: " + item.toStdString());
        }
        // Each plain entry adds exactly one field, so the parsed length is the number of plain
        // entries plus the length of each expanded group.
        out.push_back(f);
    }
    return out;
}

using FieldsTest = DocumentsTest;

// Each entry of kLists is parsed, checked against its count and compared with the query of its
// name. The number of TPgQuery components must also equal the number of entries.
TEST_F(FieldsTest, EveryQueryDeclaresTheFieldsOfItsListInOrder)
{
    int total = 0, queries = 0;
    // A successful dynamic_cast adds 1 and a failed one adds 0, so this counts only the queries
    // among all components.
    for (TComponent* c : dm->Components())
        queries += dynamic_cast<TPgQuery*>(c) != nullptr;
    EXPECT_EQ(queries, int(std::size(kLists)));

    for (const FieldList& l : kLists) {
        SCOPED_TRACE(l.query);
        // The cast is null both when no component has that name and when the component is not a
        // query. ASSERT_NE then ends the whole test, so later lists are not checked.
        auto* q = dynamic_cast<TPgQuery*>(dm->FindComponent(l.query));
        ASSERT_NE(q, nullptr);
        const std::vector<ExpectedField> expected = Parse(QString::fromLatin1(l.fields));
        // Checks the expansion before comparing with the query, so an error in a list shows up as
        // a count mismatch first.
        ASSERT_EQ(int(expected.size()), l.count);
        total += l.count;
        // Compares the query's persistent fields with the expected records. The module is passed
        // along with the query.
        ExpectDeclaredFields(q, dm, expected);
    }
    // 588 is also the total number of module fields counted in decl_test. So the sum of these
    // lists equals the module's field count there.
    EXPECT_EQ(total, 588);
}

// Every field is a typed member of the module: each member of the field list
// holds the field component of its name, of the member's class.
TEST_F(FieldsTest, EveryTypedMemberHoldsTheFieldOfItsName)
{
    // members starts at zero and must reach 588 once the included check has run.
    int members = 0;
// The two macros are defined before the include. They choose the field list file and the module
// object that the included check reads.
#define VDZ_FIELD_LIST "documents/u_dmVux_cl_fields.inc"
#define VDZ_FIELD_MODULE dm
#include "tests/fixtures/field_members_check.inc"
    // The same 588 as the field lists and decl_test's count, so every field in the list file is
    // checked.
    EXPECT_EQ(members, 588);
    // These checks run at compile time. Changing a member's class makes the build fail rather than
    // a test. They cover a float field, a text field, an int64 field, a memo field and a
    // calculated Boolean field.
    static_assert(std::is_same_v<decltype(dm->dsDocPozClientiAvzCcant), TFloatField*>);
    static_assert(std::is_same_v<decltype(dm->dsDocClientiCmdCtip_doc), TWideStringField*>);
    static_assert(std::is_same_v<decltype(dm->dsCmdRefAvzFactnumar_avize), TLargeintField*>);
    static_assert(std::is_same_v<decltype(dm->dsLogCronaplic), TWideMemoField*>);
    static_assert(std::is_same_v<decltype(dm->dsDocClientiAvzCeste_raport_lei), TBooleanField*>);
}

}  // namespace
}  // namespace documents
