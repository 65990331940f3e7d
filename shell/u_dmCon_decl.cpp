// Declaration of the connection data module: connections, queries, SQL
// lines and persistent fields.
#include "shell/u_dmCon.h"

#include "platform/data/fielddecl.h"
#include "shell/settings.h"

namespace {

const TFieldDecl kEmitentFields[] = {
    {.name = "emitent", .type = ftWideString, .size = 100, .required = true},
    {.name = "emitent_corect", .type = ftWideString, .size = 100},
    {.name = "este_emitent", .type = ftBoolean, .required = true},
    {.name = "este_operator", .type = ftBoolean, .required = true},
    {.name = "este_comisionar", .type = ftBoolean, .required = true},
    {.name = "este_sofer", .type = ftBoolean, .required = true},
    {.name = "operator_parola", .type = ftWideString, .size = 20},
    {.name = "cod_casier_pos", .type = ftWideString, .size = 10},
    {.name = "banca_eu_default", .type = ftWideString, .size = 100},
    {.name = "cont_banca_eu_default", .type = ftWideString, .size = 28},
    {.name = "casa", .type = ftWideString, .size = 50},
    {.name = "moneda", .type = ftWideString, .size = 3},
    {.name = "magazie_sursa_default", .type = ftWideString, .size = 5},
    {.name = "magazie_dest_default", .type = ftWideString, .size = 5},
    {.name = "functie", .type = ftWideString, .size = 30},
    {.name = "eu_punct_lucru", .type = ftWideString, .size = 50, .required = true},
    {.name = "com_int", .type = ftWideString, .size = 25},
    {.name = "loc", .type = ftWideString, .size = 25},
    {.name = "nr_obiect", .type = ftWideString, .size = 20},
    {.name = "ci_nume", .type = ftWideString, .size = 30},
    {.name = "ci_serie", .type = ftWideString, .size = 3},
    {.name = "ci_nr", .type = ftWideString, .size = 25},
    {.name = "ci_data_elib", .type = ftDate},
    {.name = "ci_elib", .type = ftWideString, .size = 25},
    {.name = "cnp", .type = ftWideString, .size = 25},
    {.name = "transport_mijloc", .type = ftWideString, .size = 25},
    {.name = "transport_nr", .type = ftWideString, .size = 25},
    {.name = "da_nu_schimbare_pl", .type = ftBoolean, .required = true},
    {.name = "da_nu_adaugare_partener", .type = ftBoolean, .required = true},
    {.name = "da_nu_adaugare_articol", .type = ftBoolean, .required = true},
    {.name = "da_nu_acces_la_politica_pret", .type = ftBoolean, .required = true},
    {.name = "da_nu_modif_data_listare", .type = ftBoolean, .required = true},
    {.name = "da_nu_acces_limita_creditare", .type = ftBoolean, .required = true},
    {.name = "prez_of_stoc_fact_cl", .type = ftBoolean, .required = true},
    {.name = "prez_of_stoc_av_exp", .type = ftBoolean, .required = true},
    {.name = "prez_of_stoc_bte", .type = ftBoolean, .required = true},
    {.name = "prez_of_stoc_bc", .type = ftBoolean, .required = true},
    {.name = "pret_fact_cl_cu_tva", .type = ftBoolean, .required = true},
    {.name = "da_nu_fact_pe_calc", .type = ftBoolean, .required = true},
    {.name = "da_nu_modif_nr_fact_pe_calc", .type = ftBoolean, .required = true},
    {.name = "da_nu_fact_autocopy", .type = ftBoolean, .required = true},
    {.name = "da_nu_aviz_autocopy", .type = ftBoolean, .required = true},
    {.name = "da_nu_modif_data_livrare", .type = ftBoolean, .required = true},
    {.name = "nr_zile_prezentare_doc", .type = ftInteger},
    {.name = "data_ins", .type = ftDate, .required = true},
    {.name = "da_nu_fact_ci_rosu", .type = ftBoolean},
    {.name = "em_email_adr", .type = ftWideString, .size = 50},
    {.name = "tel_fix", .type = ftWideString, .size = 30},
    {.name = "tel_mobil", .type = ftWideString, .size = 30},
    {.name = "proc_comisionar", .type = ftFloat},
    {.name = "em_outgoing_email_server", .type = ftWideString, .size = 50},
    {.name = "em_outgoing_email_port", .type = ftInteger},
    {.name = "em_outgoing_email_secure", .type = ftBoolean, .required = true},
    {.name = "em_outgoing_email_user", .type = ftWideString, .size = 50},
    {.name = "em_outgoing_email_psw", .type = ftWideString, .size = 50},
    {.name = "em_outlook", .type = ftBoolean, .required = true},
    {.name = "lang", .type = ftWideString, .size = 15},
    {.name = "rol_web", .type = ftWideString, .size = 25},
    {.name = "rol_win", .type = ftWideString, .size = 25},
    {.name = "web_theme", .type = ftWideString, .size = 25},
    {.name = "discontinued", .type = ftBoolean, .required = true},
    {.name = "data_export", .type = ftDateTime},
    {.name = "data_import", .type = ftDateTime},
    {.name = "vede_pret_stoc", .type = ftBoolean},
};

const TFieldDecl kAplicatieMobEmitentFields[] = {
    {.name = "aplicatie_mob", .type = ftWideString, .size = 100, .required = true},
    {.name = "emitent", .type = ftWideString, .size = 100, .required = true},
    {.name = "rol", .type = ftWideMemo},
};

const TFieldDecl kEuFields[] = {
    {.name = "cod_cci", .type = ftWideString, .size = 20, .required = true},
    {.name = "atribut_fiscal", .type = ftWideString, .size = 3},
    {.name = "tip_societate", .type = ftWideString, .size = 20},
    {.name = "reg_comert_jud", .type = ftWideString, .size = 5},
    {.name = "reg_comert_nr", .type = ftWideString, .size = 7},
    {.name = "reg_comert_data", .type = ftDate},
    {.name = "reg_comert_jud_suc", .type = ftWideString, .size = 5},
    {.name = "reg_comert_nr_suc", .type = ftWideString, .size = 7},
    {.name = "reg_comert_data_suc", .type = ftDate},
    {.name = "cnp_a", .type = ftWideString, .size = 13},
    {.name = "eu", .type = ftWideString, .size = 100},
    {.name = "eu_sediu", .type = ftWideString, .size = 30},
    {.name = "data_incep_activitate", .type = ftDate, .required = true},
    {.name = "trezoreria", .type = ftWideString, .size = 100},
    {.name = "trezoreria_cont", .type = ftWideString, .size = 28},
    {.name = "data_gen_fact", .type = ftDate},
    {.name = "tara", .type = ftWideString, .size = 3, .required = true},
    {.name = "localit", .type = ftWideString, .size = 30, .required = true},
    {.name = "adresa", .type = ftWideString, .size = 100, .required = true},
    {.name = "telefon", .type = ftWideString, .size = 50},
    {.name = "fax", .type = ftWideString, .size = 50},
    {.name = "email_adr", .type = ftWideString, .size = 50},
    {.name = "web_adr", .type = ftWideString, .size = 50},
    {.name = "nr_insp_munca", .type = ftWideString, .size = 15},
    {.name = "nr_pers_hand_suta_ang", .type = ftFloat},
    {.name = "da_nu_modif_ore_prez", .type = ftBoolean},
    {.name = "da_nu_dimin_avans_cu_ret", .type = ftBoolean},
    {.name = "formula_calcul_co", .type = ftWideString, .size = 30},
    {.name = "proc_avans_co", .type = ftFloat},
    {.name = "formula_calcul_avans_q", .type = ftWideString, .size = 30},
    {.name = "formula_calcul_penalitati", .type = ftInteger},
    {.name = "proc_avans", .type = ftFloat},
    {.name = "rotunjire_avans", .type = ftInteger},
    {.name = "rotunjire_lichidare", .type = ftInteger},
    {.name = "proc_diminuare_bugetari", .type = ftFloat},
    {.name = "nr_autorizatie_alcool", .type = ftWideString, .size = 30},
    {.name = "metoda_stoc", .type = ftWideString, .size = 4, .required = true},
    {.name = "da_nu_scadere_stoc_in_viitor", .type = ftBoolean, .required = true},
    {.name = "da_nu_impozit_profit", .type = ftBoolean, .required = true},
    {.name = "da_nu_nevoi_firma", .type = ftBoolean, .required = true},
    {.name = "da_nu_platitor_tva_in_vama", .type = ftBoolean},
    {.name = "proc_impozit_profit", .type = ftFloat},
    {.name = "proc_deductibilitate", .type = ftFloat},
    {.name = "prez_of_stoc_fact_cl", .type = ftBoolean, .required = true},
    {.name = "da_nu_postcalcul", .type = ftBoolean, .required = true},
    {.name = "prez_of_stoc_av_exp", .type = ftBoolean, .required = true},
    {.name = "prez_of_stoc_bte", .type = ftBoolean, .required = true},
    {.name = "prez_of_stoc_bc", .type = ftBoolean, .required = true},
    {.name = "pret_fact_cl_cu_tva", .type = ftBoolean, .required = true},
    {.name = "pret_nir_cu_tva", .type = ftBoolean, .required = true},
    {.name = "pret_cmd_client_cu_tva", .type = ftBoolean, .required = true},
    {.name = "da_nu_tva_neexigibil", .type = ftBoolean, .required = true},
    {.name = "da_nu_list_fact_pr_ctl", .type = ftBoolean, .required = true},
    {.name = "da_nu_list_fact_neop_stoc", .type = ftBoolean, .required = true},
    {.name = "da_nu_bon_pe_calc", .type = ftBoolean, .required = true},
    {.name = "da_nu_cmd_pe_extrasb", .type = ftBoolean, .required = true},
    {.name = "da_nu_fact_pe_calc", .type = ftBoolean, .required = true},
    {.name = "da_nu_fact_autocopy", .type = ftBoolean, .required = true},
    {.name = "da_nu_aviz_autocopy", .type = ftBoolean, .required = true},
    {.name = "da_nu_nir_in_mag_dest", .type = ftBoolean, .required = true},
    {.name = "tip_contabilitate", .type = ftWideString, .size = 20, .required = true},
    {.name = "da_nu_politica_pret_punct_lucru", .type = ftBoolean, .required = true},
    {.name = "da_nu_nota_c_fara_restrictie", .type = ftBoolean, .required = true},
    {.name = "da_nu_mon_cont_tip_doc", .type = ftBoolean, .required = true},
    {.name = "data_denominare", .type = ftDate, .required = true},
    {.name = "da_nu_balanta_pe_obiective", .type = ftBoolean, .required = true},
    {.name = "da_nu_rezervare_stoc", .type = ftBoolean, .required = true},
    {.name = "da_nu_contare_avz_c", .type = ftBoolean, .required = true},
    {.name = "da_nu_contare_nirad", .type = ftBoolean, .required = true},
    {.name = "norma", .type = ftFloat, .required = true},
    {.name = "data_avans", .type = ftDate},
    {.name = "data_lichidare", .type = ftDate},
    {.name = "strada", .type = ftWideString, .size = 50},
    {.name = "nr_strada", .type = ftWideString, .size = 10},
    {.name = "bloc", .type = ftWideString, .size = 10},
    {.name = "scara", .type = ftWideString, .size = 5},
    {.name = "etaj", .type = ftWideString, .size = 5},
    {.name = "apt", .type = ftWideString, .size = 5},
    {.name = "sector", .type = ftWideString, .size = 1},
    {.name = "cod_postal_adresa", .type = ftWideString, .size = 6},
    {.name = "sup_eu_denumire", .type = ftWideString, .size = 100},
    {.name = "sup_eu_cui", .type = ftWideString, .size = 13},
    {.name = "eu_cui", .type = ftWideString, .size = 13},
    {.name = "eu_cif", .type = ftWideString, .size = 13},
    {.name = "eu_reprezentant_legal", .type = ftWideString, .size = 100},
    {.name = "val_limita_casa_lei", .type = ftFloat},
    {.name = "proc_penaliz_intirziere", .type = ftFloat},
    {.name = "cod_forma_proprietate", .type = ftFloat},
    {.name = "cod_forma_organizare", .type = ftFloat},
    {.name = "cod_tip_societate", .type = ftFloat},
    {.name = "cod_caen", .type = ftWideString, .size = 6},
    {.name = "cod_siruta", .type = ftFloat},
    {.name = "tip_administrare_soc", .type = ftWideString, .size = 50},
    {.name = "capital_social", .type = ftWideString, .size = 100},
    {.name = "da_nu_autoinchidere_cmd_client", .type = ftBoolean, .required = true},
    {.name = "da_nu_autoinchidere_cmd_furn", .type = ftBoolean, .required = true},
    {.name = "da_nu_institutie_publica", .type = ftBoolean, .required = true},
    {.name = "casa_asig_sanatate", .type = ftWideString, .size = 2},
    {.name = "nr_licenta_turism", .type = ftWideString, .size = 20},
    {.name = "da_nu_balanta_pe_subunitati", .type = ftBoolean, .required = true},
    {.name = "da_nu_b_casa_stoc", .type = ftBoolean, .required = true},
    {.name = "da_nu_b_casa_articol", .type = ftBoolean, .required = true},
    {.name = "da_nu_salarii_in_postcalcul", .type = ftBoolean, .required = true},
    {.name = "da_nu_turism_in_comision", .type = ftBoolean, .required = true},
    {.name = "da_nu_confirmare_comanda", .type = ftBoolean, .required = true},
    {.name = "da_nu_micro_intreprindere", .type = ftBoolean, .required = true},
    {.name = "da_nu_tva_nededus_cont_separat", .type = ftBoolean, .required = true},
    {.name = "jas_ip", .type = ftWideMemo},
    {.name = "jas_ip_ext", .type = ftWideMemo},
    {.name = "mod_plata_tva", .type = ftWideString, .size = 20},
    {.name = "gln", .type = ftWideString, .size = 13},
    {.name = "reges_cod_tip_angajator", .type = ftWideString, .size = 20},
    {.name = "reges_cod_forma_organizare", .type = ftWideString, .size = 70},
    {.name = "reges_cod_forma_juridica", .type = ftWideString, .size = 48},
    {.name = "reges_cod_tip_societate", .type = ftWideString, .size = 30},
    {.name = "reges_cod_forma_proprietate", .type = ftWideString, .size = 8},
    {.name = "reges_cod_act_id_pf", .type = ftWideString, .size = 25},
};

const TFieldDecl kSuperLoginLogAplFields[] = {
    {.name = "utiliz", .type = ftWideString, .size = 200},
    {.name = "aplic", .type = ftWideString, .size = 200},
    {.name = "actiune", .type = ftWideString, .size = 100},
};

const TFieldDecl kMonedaFields[] = {
    {.name = "moneda", .type = ftWideString, .size = 3, .required = true},
};

const TFieldDecl kDataPostgreSQLFields[] = {
    {.name = "data_postgresql", .type = ftDateTime, .readOnly = true},
    {.name = "data_postgresql_lt", .type = ftDateTime, .readOnly = true},
    {.name = "data_postgresql_fmt", .type = ftWideMemo, .readOnly = true},
};

const TFieldDecl kConfigVuxFields[] = {
    {.name = "da_nu_ssl", .type = ftBoolean, .required = true},
    {.name = "path_opfv", .type = ftWideMemo},
    {.name = "ip_vux_gen", .type = ftWideMemo},
    {.name = "port_vux_gen", .type = ftWideMemo},
    {.name = "versiune_vux", .type = ftWideMemo},
    {.name = "da_nu_super_login", .type = ftBoolean, .required = true},
    {.name = "cod_bare_nr_incep", .type = ftLargeint},
    {.name = "cod_bare_nr_sf", .type = ftLargeint},
    {.name = "text_body_mail_fact_ci", .type = ftWideMemo},
    {.name = "text_body_mail_op_pl", .type = ftWideMemo},
    {.name = "text_body_instiintare_plata", .type = ftWideMemo},
    {.name = "text_body_mail_confirmare_sold", .type = ftWideMemo},
    {.name = "da_nu_cod_bare_doc", .type = ftBoolean, .required = true},
    {.name = "da_nu_inchid_turism_grup", .type = ftBoolean, .required = true},
    {.name = "da_nu_pos_nou", .type = ftBoolean, .required = true},
    {.name = "da_nu_verif_pret_la_listare_factura", .type = ftBoolean},
    {.name = "da_nu_verif_stoc_la_listare_factura", .type = ftBoolean, .required = true},
    {.name = "platitor_tva", .type = ftBoolean},
    {.name = "certificare_produse_bio", .type = ftWideString, .size = 1000},
    {.name = "da_nu_prorata_anual", .type = ftBoolean},
};

// Every connection: the service account of the settings file, no prompt,
// disconnected mode, Unicode, SSL off until the login sets it. Its settings
// file section bears its name.
TPgConnection* NewConnection(TdmCon* dm, const QString& name, const QString& defaultDatabase)
{
    const TSettings& s = TSettings::Instance();
    const TConnectionSettings cs = s.Connection(name, defaultDatabase);
    auto* c = dm->Add<TPgConnection>(name);
    c->SetServer(cs.Server);
    c->SetPort(cs.Port);
    c->SetDatabase(cs.Database);
    c->SetUsername(s.AccountUserName());
    c->SetPassword(s.AccountPassword());
    c->ApplicationName = ProgramApplicationName();
    c->LoginPrompt = false;
    c->Options.DisconnectedMode = true;
    c->Options.UseUnicode = true;
    return c;
}

}  // namespace

void TdmCon::LoadDeclaration()
{
    // The components in their declared order, which is the module's component
    // order; the queries are tied to their connection once it exists.
    dsEmitent = Add<TPgQuery>("dsEmitent");
    dsAplicatieMob = Add<TPgQuery>("dsAplicatieMob");
    dsEu = Add<TPgQuery>("dsEu");
    dsMoneda = Add<TPgQuery>("dsMoneda");
    dsDataPostgreSQL = Add<TPgQuery>("dsDataPostgreSQL");
    dsConfigVux = Add<TPgQuery>("dsConfigVux");
    o_cl_doc_verif_list = Add<TPgStoredProc>("o_cl_doc_verif_list");
    conVux = NewConnection(this, "conVux", QStringLiteral("vux1"));
    conVuxMob = NewConnection(this, "conVuxMob", QStringLiteral("vux_mob"));
    conVuxGen = NewConnection(this, "conVuxGen", QStringLiteral("vux_gen"));
    dsSuperLoginLogApl = Add<TPgQuery>("dsSuperLoginLogApl");
    dsAplicatieMobEmitent = Add<TPgQuery>("dsAplicatieMobEmitent");

    // Every query runs on the business connection; its parameters are input
    // strings and its persistent fields follow the query's.
    const struct {
        TPgQuery* query;
        QStringList sql;
        std::span<const TFieldDecl> fields;
    } queries[] = {
        {dsEmitent, {"select *", "from emitent", "where emitent = :pEmitent", "  and operator_parola = :pP"},
         kEmitentFields},
        {dsAplicatieMob,
         {"select *", "from aplicatie_mob", "where lower(aplicatie_mob) = lower(:pAplicatieMob)", "  and activ", ";"},
         {}},
        {dsEu, {"select *", "from eu", ";"}, kEuFields},
        {dsMoneda, {"select moneda", "from moneda", "where not discontinued", "order by moneda", ";"}, kMonedaFields},
        {dsDataPostgreSQL,
         {"select current_timestamp as data_postgresql,", "       localtimestamp as data_postgresql_lt,",
          "       to_char(current_timestamp, 'YYYYMMDDHH24MISSUS') as data_postgresql_fmt", ";"},
         kDataPostgreSQLFields},
        {dsConfigVux, {"select *", "from config_vux", ";"}, kConfigVuxFields},
        {dsSuperLoginLogApl, {"select utiliz,", "       aplic,", "       actiune", "from super_login_log_apl", ";"},
         kSuperLoginLogAplFields},
        {dsAplicatieMobEmitent,
         {"select *", "from aplicatie_mob_emitent", "where lower(aplicatie_mob) = lower(:pAplicatieMob)",
          "  and emitent              = :pEmitent", ";"},
         kAplicatieMobEmitentFields},
    };
    for (const auto& q : queries) {
        q.query->SetConnection(conVux);
        q.query->SetSQL(q.sql);
        for (int i = 0; i < q.query->Params().Count(); ++i)
            q.query->Params()[i].DataType = ftString;
        DeclareFields(q.query, this, q.fields);
    }

    o_cl_doc_verif_list->SetConnection(conVux);
    o_cl_doc_verif_list->StoredProcName = QStringLiteral("o_cl_doc_verif_list:0");
    o_cl_doc_verif_list->SQL() = QStringList{"SELECT o_cl_doc_verif_list(:p_data_doc, :p_tip_doc, :p_nr_doc)"};
    TParams& params = o_cl_doc_verif_list->Params();
    params.Add(QStringLiteral("result"), ftBoolean, TParamType::ptResult);
    params.Add(QStringLiteral("p_data_doc"), ftDate, TParamType::ptInput);
    params.Add(QStringLiteral("p_tip_doc"), ftWideString, TParamType::ptInput).SetValue(QString(""));
    params.Add(QStringLiteral("p_nr_doc"), ftWideString, TParamType::ptInput).SetValue(QString(""));

    dsEmitenteu_punct_lucru = Component<TField>("dsEmitenteu_punct_lucru");
    dsEmitentcod_casier_pos = Component<TField>("dsEmitentcod_casier_pos");
    dsEmitentda_nu_modif_data_listare = Component<TField>("dsEmitentda_nu_modif_data_listare");
    dsEmitentmagazie_sursa_default = Component<TField>("dsEmitentmagazie_sursa_default");
    dsEmitentda_nu_fact_pe_calc = Component<TField>("dsEmitentda_nu_fact_pe_calc");
    dsAplicatieMobEmitentrol = Component<TField>("dsAplicatieMobEmitentrol");
    dsEujas_ip = Component<TField>("dsEujas_ip");
    dsSuperLoginLogAplutiliz = Component<TField>("dsSuperLoginLogAplutiliz");
    dsSuperLoginLogAplaplic = Component<TField>("dsSuperLoginLogAplaplic");
    dsSuperLoginLogAplactiune = Component<TField>("dsSuperLoginLogAplactiune");

    OnCreate = [this](TObject* sender) { DataModuleCreate(sender); };
}
