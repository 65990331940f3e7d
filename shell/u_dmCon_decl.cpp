// Declaration of the connection data module: connections, queries, SQL
// lines and persistent fields.
#include "shell/u_dmCon.h"

#include "platform/data/fielddecl.h"
#include "platform/rtl/settings.h"

namespace {

const TFieldDecl kEmitentFields[] = {
    {"emitent", ftWideString, 100, true, false},
    {"emitent_corect", ftWideString, 100, false, false},
    {"este_emitent", ftBoolean, 0, true, false},
    {"este_operator", ftBoolean, 0, true, false},
    {"este_comisionar", ftBoolean, 0, true, false},
    {"este_sofer", ftBoolean, 0, true, false},
    {"operator_parola", ftWideString, 20, false, false},
    {"cod_casier_pos", ftWideString, 10, false, false},
    {"banca_eu_default", ftWideString, 100, false, false},
    {"cont_banca_eu_default", ftWideString, 28, false, false},
    {"casa", ftWideString, 50, false, false},
    {"moneda", ftWideString, 3, false, false},
    {"magazie_sursa_default", ftWideString, 5, false, false},
    {"magazie_dest_default", ftWideString, 5, false, false},
    {"functie", ftWideString, 30, false, false},
    {"eu_punct_lucru", ftWideString, 50, true, false},
    {"com_int", ftWideString, 25, false, false},
    {"loc", ftWideString, 25, false, false},
    {"nr_obiect", ftWideString, 20, false, false},
    {"ci_nume", ftWideString, 30, false, false},
    {"ci_serie", ftWideString, 3, false, false},
    {"ci_nr", ftWideString, 25, false, false},
    {"ci_data_elib", ftDate, 0, false, false},
    {"ci_elib", ftWideString, 25, false, false},
    {"cnp", ftWideString, 25, false, false},
    {"transport_mijloc", ftWideString, 25, false, false},
    {"transport_nr", ftWideString, 25, false, false},
    {"da_nu_schimbare_pl", ftBoolean, 0, true, false},
    {"da_nu_adaugare_partener", ftBoolean, 0, true, false},
    {"da_nu_adaugare_articol", ftBoolean, 0, true, false},
    {"da_nu_acces_la_politica_pret", ftBoolean, 0, true, false},
    {"da_nu_modif_data_listare", ftBoolean, 0, true, false},
    {"da_nu_acces_limita_creditare", ftBoolean, 0, true, false},
    {"prez_of_stoc_fact_cl", ftBoolean, 0, true, false},
    {"prez_of_stoc_av_exp", ftBoolean, 0, true, false},
    {"prez_of_stoc_bte", ftBoolean, 0, true, false},
    {"prez_of_stoc_bc", ftBoolean, 0, true, false},
    {"pret_fact_cl_cu_tva", ftBoolean, 0, true, false},
    {"da_nu_fact_pe_calc", ftBoolean, 0, true, false},
    {"da_nu_modif_nr_fact_pe_calc", ftBoolean, 0, true, false},
    {"da_nu_fact_autocopy", ftBoolean, 0, true, false},
    {"da_nu_aviz_autocopy", ftBoolean, 0, true, false},
    {"da_nu_modif_data_livrare", ftBoolean, 0, true, false},
    {"nr_zile_prezentare_doc", ftInteger, 0, false, false},
    {"data_ins", ftDate, 0, true, false},
    {"da_nu_fact_ci_rosu", ftBoolean, 0, false, false},
    {"em_email_adr", ftWideString, 50, false, false},
    {"tel_fix", ftWideString, 30, false, false},
    {"tel_mobil", ftWideString, 30, false, false},
    {"proc_comisionar", ftFloat, 0, false, false},
    {"em_outgoing_email_server", ftWideString, 50, false, false},
    {"em_outgoing_email_port", ftInteger, 0, false, false},
    {"em_outgoing_email_secure", ftBoolean, 0, true, false},
    {"em_outgoing_email_user", ftWideString, 50, false, false},
    {"em_outgoing_email_psw", ftWideString, 50, false, false},
    {"em_outlook", ftBoolean, 0, true, false},
    {"lang", ftWideString, 15, false, false},
    {"rol_web", ftWideString, 25, false, false},
    {"rol_win", ftWideString, 25, false, false},
    {"web_theme", ftWideString, 25, false, false},
    {"discontinued", ftBoolean, 0, true, false},
    {"data_export", ftDateTime, 0, false, false},
    {"data_import", ftDateTime, 0, false, false},
    {"vede_pret_stoc", ftBoolean, 0, false, false},
};

const TFieldDecl kAplicatieMobEmitentFields[] = {
    {"aplicatie_mob", ftWideString, 100, true, false},
    {"emitent", ftWideString, 100, true, false},
    {"rol", ftWideMemo, 0, false, false},
};

const TFieldDecl kEuFields[] = {
    {"cod_cci", ftWideString, 20, true, false},
    {"atribut_fiscal", ftWideString, 3, false, false},
    {"tip_societate", ftWideString, 20, false, false},
    {"reg_comert_jud", ftWideString, 5, false, false},
    {"reg_comert_nr", ftWideString, 7, false, false},
    {"reg_comert_data", ftDate, 0, false, false},
    {"reg_comert_jud_suc", ftWideString, 5, false, false},
    {"reg_comert_nr_suc", ftWideString, 7, false, false},
    {"reg_comert_data_suc", ftDate, 0, false, false},
    {"cnp_a", ftWideString, 13, false, false},
    {"eu", ftWideString, 100, false, false},
    {"eu_sediu", ftWideString, 30, false, false},
    {"data_incep_activitate", ftDate, 0, true, false},
    {"trezoreria", ftWideString, 100, false, false},
    {"trezoreria_cont", ftWideString, 28, false, false},
    {"data_gen_fact", ftDate, 0, false, false},
    {"tara", ftWideString, 3, true, false},
    {"localit", ftWideString, 30, true, false},
    {"adresa", ftWideString, 100, true, false},
    {"telefon", ftWideString, 50, false, false},
    {"fax", ftWideString, 50, false, false},
    {"email_adr", ftWideString, 50, false, false},
    {"web_adr", ftWideString, 50, false, false},
    {"nr_insp_munca", ftWideString, 15, false, false},
    {"nr_pers_hand_suta_ang", ftFloat, 0, false, false},
    {"da_nu_modif_ore_prez", ftBoolean, 0, false, false},
    {"da_nu_dimin_avans_cu_ret", ftBoolean, 0, false, false},
    {"formula_calcul_co", ftWideString, 30, false, false},
    {"proc_avans_co", ftFloat, 0, false, false},
    {"formula_calcul_avans_q", ftWideString, 30, false, false},
    {"formula_calcul_penalitati", ftInteger, 0, false, false},
    {"proc_avans", ftFloat, 0, false, false},
    {"rotunjire_avans", ftInteger, 0, false, false},
    {"rotunjire_lichidare", ftInteger, 0, false, false},
    {"proc_diminuare_bugetari", ftFloat, 0, false, false},
    {"nr_autorizatie_alcool", ftWideString, 30, false, false},
    {"metoda_stoc", ftWideString, 4, true, false},
    {"da_nu_scadere_stoc_in_viitor", ftBoolean, 0, true, false},
    {"da_nu_impozit_profit", ftBoolean, 0, true, false},
    {"da_nu_nevoi_firma", ftBoolean, 0, true, false},
    {"da_nu_platitor_tva_in_vama", ftBoolean, 0, false, false},
    {"proc_impozit_profit", ftFloat, 0, false, false},
    {"proc_deductibilitate", ftFloat, 0, false, false},
    {"prez_of_stoc_fact_cl", ftBoolean, 0, true, false},
    {"da_nu_postcalcul", ftBoolean, 0, true, false},
    {"prez_of_stoc_av_exp", ftBoolean, 0, true, false},
    {"prez_of_stoc_bte", ftBoolean, 0, true, false},
    {"prez_of_stoc_bc", ftBoolean, 0, true, false},
    {"pret_fact_cl_cu_tva", ftBoolean, 0, true, false},
    {"pret_nir_cu_tva", ftBoolean, 0, true, false},
    {"pret_cmd_client_cu_tva", ftBoolean, 0, true, false},
    {"da_nu_tva_neexigibil", ftBoolean, 0, true, false},
    {"da_nu_list_fact_pr_ctl", ftBoolean, 0, true, false},
    {"da_nu_list_fact_neop_stoc", ftBoolean, 0, true, false},
    {"da_nu_bon_pe_calc", ftBoolean, 0, true, false},
    {"da_nu_cmd_pe_extrasb", ftBoolean, 0, true, false},
    {"da_nu_fact_pe_calc", ftBoolean, 0, true, false},
    {"da_nu_fact_autocopy", ftBoolean, 0, true, false},
    {"da_nu_aviz_autocopy", ftBoolean, 0, true, false},
    {"da_nu_nir_in_mag_dest", ftBoolean, 0, true, false},
    {"tip_contabilitate", ftWideString, 20, true, false},
    {"da_nu_politica_pret_punct_lucru", ftBoolean, 0, true, false},
    {"da_nu_nota_c_fara_restrictie", ftBoolean, 0, true, false},
    {"da_nu_mon_cont_tip_doc", ftBoolean, 0, true, false},
    {"data_denominare", ftDate, 0, true, false},
    {"da_nu_balanta_pe_obiective", ftBoolean, 0, true, false},
    {"da_nu_rezervare_stoc", ftBoolean, 0, true, false},
    {"da_nu_contare_avz_c", ftBoolean, 0, true, false},
    {"da_nu_contare_nirad", ftBoolean, 0, true, false},
    {"norma", ftFloat, 0, true, false},
    {"data_avans", ftDate, 0, false, false},
    {"data_lichidare", ftDate, 0, false, false},
    {"strada", ftWideString, 50, false, false},
    {"nr_strada", ftWideString, 10, false, false},
    {"bloc", ftWideString, 10, false, false},
    {"scara", ftWideString, 5, false, false},
    {"etaj", ftWideString, 5, false, false},
    {"apt", ftWideString, 5, false, false},
    {"sector", ftWideString, 1, false, false},
    {"cod_postal_adresa", ftWideString, 6, false, false},
    {"sup_eu_denumire", ftWideString, 100, false, false},
    {"sup_eu_cui", ftWideString, 13, false, false},
    {"eu_cui", ftWideString, 13, false, false},
    {"eu_cif", ftWideString, 13, false, false},
    {"eu_reprezentant_legal", ftWideString, 100, false, false},
    {"val_limita_casa_lei", ftFloat, 0, false, false},
    {"proc_penaliz_intirziere", ftFloat, 0, false, false},
    {"cod_forma_proprietate", ftFloat, 0, false, false},
    {"cod_forma_organizare", ftFloat, 0, false, false},
    {"cod_tip_societate", ftFloat, 0, false, false},
    {"cod_caen", ftWideString, 6, false, false},
    {"cod_siruta", ftFloat, 0, false, false},
    {"tip_administrare_soc", ftWideString, 50, false, false},
    {"capital_social", ftWideString, 100, false, false},
    {"da_nu_autoinchidere_cmd_client", ftBoolean, 0, true, false},
    {"da_nu_autoinchidere_cmd_furn", ftBoolean, 0, true, false},
    {"da_nu_institutie_publica", ftBoolean, 0, true, false},
    {"casa_asig_sanatate", ftWideString, 2, false, false},
    {"nr_licenta_turism", ftWideString, 20, false, false},
    {"da_nu_balanta_pe_subunitati", ftBoolean, 0, true, false},
    {"da_nu_b_casa_stoc", ftBoolean, 0, true, false},
    {"da_nu_b_casa_articol", ftBoolean, 0, true, false},
    {"da_nu_salarii_in_postcalcul", ftBoolean, 0, true, false},
    {"da_nu_turism_in_comision", ftBoolean, 0, true, false},
    {"da_nu_confirmare_comanda", ftBoolean, 0, true, false},
    {"da_nu_micro_intreprindere", ftBoolean, 0, true, false},
    {"da_nu_tva_nededus_cont_separat", ftBoolean, 0, true, false},
    {"jas_ip", ftWideMemo, 0, false, false},
    {"jas_ip_ext", ftWideMemo, 0, false, false},
    {"mod_plata_tva", ftWideString, 20, false, false},
    {"gln", ftWideString, 13, false, false},
    {"reges_cod_tip_angajator", ftWideString, 20, false, false},
    {"reges_cod_forma_organizare", ftWideString, 70, false, false},
    {"reges_cod_forma_juridica", ftWideString, 48, false, false},
    {"reges_cod_tip_societate", ftWideString, 30, false, false},
    {"reges_cod_forma_proprietate", ftWideString, 8, false, false},
    {"reges_cod_act_id_pf", ftWideString, 25, false, false},
};

const TFieldDecl kSuperLoginLogAplFields[] = {
    {"utiliz", ftWideString, 200, false, false},
    {"aplic", ftWideString, 200, false, false},
    {"actiune", ftWideString, 100, false, false},
};

const TFieldDecl kMonedaFields[] = {
    {"moneda", ftWideString, 3, true, false},
};

const TFieldDecl kDataPostgreSQLFields[] = {
    {"data_postgresql", ftDateTime, 0, false, true},
    {"data_postgresql_lt", ftDateTime, 0, false, true},
    {"data_postgresql_fmt", ftWideMemo, 0, false, true},
};

const TFieldDecl kConfigVuxFields[] = {
    {"da_nu_ssl", ftBoolean, 0, true, false},
    {"path_opfv", ftWideMemo, 0, false, false},
    {"ip_vux_gen", ftWideMemo, 0, false, false},
    {"port_vux_gen", ftWideMemo, 0, false, false},
    {"versiune_vux", ftWideMemo, 0, false, false},
    {"da_nu_super_login", ftBoolean, 0, true, false},
    {"cod_bare_nr_incep", ftLargeint, 0, false, false},
    {"cod_bare_nr_sf", ftLargeint, 0, false, false},
    {"text_body_mail_fact_ci", ftWideMemo, 0, false, false},
    {"text_body_mail_op_pl", ftWideMemo, 0, false, false},
    {"text_body_instiintare_plata", ftWideMemo, 0, false, false},
    {"text_body_mail_confirmare_sold", ftWideMemo, 0, false, false},
    {"da_nu_cod_bare_doc", ftBoolean, 0, true, false},
    {"da_nu_inchid_turism_grup", ftBoolean, 0, true, false},
    {"da_nu_pos_nou", ftBoolean, 0, true, false},
    {"da_nu_verif_pret_la_listare_factura", ftBoolean, 0, false, false},
    {"da_nu_verif_stoc_la_listare_factura", ftBoolean, 0, true, false},
    {"platitor_tva", ftBoolean, 0, false, false},
    {"certificare_produse_bio", ftWideString, 1000, false, false},
    {"da_nu_prorata_anual", ftBoolean, 0, false, false},
};

TPgQuery* NewQuery(TdmCon* dm, const char* name, TPgConnection* con, const QStringList& sql)
{
    auto* q = new TPgQuery(dm);
    q->SetName(QString::fromLatin1(name));
    q->SetConnection(con);
    q->SetSQL(sql);
    return q;
}

// Every connection: the service account of the settings file, no prompt,
// disconnected mode, Unicode, SSL off until the login sets it.
TPgConnection* NewConnection(TdmCon* dm, const char* name, const QString& section, const QString& defaultDatabase)
{
    const TSettings& s = TSettings::Instance();
    const TConnectionSettings cs = s.Connection(section, defaultDatabase);
    auto* c = new TPgConnection(dm);
    c->SetName(QString::fromLatin1(name));
    c->SetServer(cs.Server);
    c->SetPort(cs.Port);
    c->SetDatabase(cs.Database);
    c->SetUsername(s.AccountUserName());
    c->SetPassword(s.AccountPassword());
    c->LoginPrompt = false;
    c->Options.DisconnectedMode = true;
    c->Options.UseUnicode = true;
    return c;
}

}  // namespace

void TdmCon::LoadDeclaration()
{
    // Connections first, so the queries can name them; the components keep
    // their declared order in the module.
    dsEmitent = new TPgQuery(this);
    dsEmitent->SetName(QStringLiteral("dsEmitent"));
    dsAplicatieMob = new TPgQuery(this);
    dsAplicatieMob->SetName(QStringLiteral("dsAplicatieMob"));
    dsEu = new TPgQuery(this);
    dsEu->SetName(QStringLiteral("dsEu"));
    dsMoneda = new TPgQuery(this);
    dsMoneda->SetName(QStringLiteral("dsMoneda"));
    dsDataPostgreSQL = new TPgQuery(this);
    dsDataPostgreSQL->SetName(QStringLiteral("dsDataPostgreSQL"));
    dsConfigVux = new TPgQuery(this);
    dsConfigVux->SetName(QStringLiteral("dsConfigVux"));
    o_cl_doc_verif_list = new TPgStoredProc(this);
    o_cl_doc_verif_list->SetName(QStringLiteral("o_cl_doc_verif_list"));
    conVux = NewConnection(this, "conVux", QStringLiteral("conVux"), QStringLiteral("vux1"));
    conVuxMob = NewConnection(this, "conVuxMob", QStringLiteral("conVuxMob"), QStringLiteral("vux_mob"));
    conVuxGen = NewConnection(this, "conVuxGen", QStringLiteral("conVuxGen"), QStringLiteral("vux_gen"));
    dsSuperLoginLogApl = NewQuery(this, "dsSuperLoginLogApl", conVux,
                                  {"select utiliz,", "       aplic,", "       actiune", "from super_login_log_apl", ";"});
    dsAplicatieMobEmitent = NewQuery(this, "dsAplicatieMobEmitent", conVux,
                                     {"select *", "from aplicatie_mob_emitent", "where lower(aplicatie_mob) = lower(:pAplicatieMob)",
                                      "  and emitent              = :pEmitent", ";"});

    dsEmitent->SetConnection(conVux);
    dsEmitent->SetSQL({"select *", "from emitent", "where emitent = :pEmitent", "  and operator_parola = :pP"});
    dsAplicatieMob->SetConnection(conVux);
    dsAplicatieMob->SetSQL({"select *", "from aplicatie_mob", "where lower(aplicatie_mob) = lower(:pAplicatieMob)", "  and activ", ";"});
    dsEu->SetConnection(conVux);
    dsEu->SetSQL({"select *", "from eu", ";"});
    dsMoneda->SetConnection(conVux);
    dsMoneda->SetSQL({"select moneda", "from moneda", "where not discontinued", "order by moneda", ";"});
    dsDataPostgreSQL->SetConnection(conVux);
    dsDataPostgreSQL->SetSQL({"select current_timestamp as data_postgresql,", "       localtimestamp as data_postgresql_lt,",
                              "       to_char(current_timestamp, 'YYYYMMDDHH24MISSUS') as data_postgresql_fmt", ";"});
    dsConfigVux->SetConnection(conVux);
    dsConfigVux->SetSQL({"select *", "from config_vux", ";"});

    for (auto* q : {dsEmitent, dsAplicatieMob, dsAplicatieMobEmitent})
        for (int i = 0; i < q->Params().Count(); ++i)
            q->Params()[i].DataType = ftString;

    DeclareFields(dsEmitent, this, kEmitentFields);
    DeclareFields(dsEu, this, kEuFields);
    DeclareFields(dsMoneda, this, kMonedaFields);
    DeclareFields(dsDataPostgreSQL, this, kDataPostgreSQLFields);
    DeclareFields(dsConfigVux, this, kConfigVuxFields);
    DeclareFields(dsSuperLoginLogApl, this, kSuperLoginLogAplFields);
    DeclareFields(dsAplicatieMobEmitent, this, kAplicatieMobEmitentFields);

    o_cl_doc_verif_list->SetConnection(conVux);
    o_cl_doc_verif_list->StoredProcName = QStringLiteral("o_cl_doc_verif_list:0");
    o_cl_doc_verif_list->SQL() = QStringList{"SELECT o_cl_doc_verif_list(:p_data_doc, :p_tip_doc, :p_nr_doc)"};
    o_cl_doc_verif_list->Params().Add(QStringLiteral("result"), ftBoolean, TParamType::ptResult);
    o_cl_doc_verif_list->Params().Add(QStringLiteral("p_data_doc"), ftDate, TParamType::ptInput);
    o_cl_doc_verif_list->Params().Add(QStringLiteral("p_tip_doc"), ftWideString, TParamType::ptInput).SetValue(QString(""));
    o_cl_doc_verif_list->Params().Add(QStringLiteral("p_nr_doc"), ftWideString, TParamType::ptInput).SetValue(QString(""));

    auto field = [this](const char* name) { return static_cast<TField*>(FindComponent(QString::fromLatin1(name))); };
    dsEmitenteu_punct_lucru = field("dsEmitenteu_punct_lucru");
    dsEmitentcod_casier_pos = field("dsEmitentcod_casier_pos");
    dsEmitentda_nu_modif_data_listare = field("dsEmitentda_nu_modif_data_listare");
    dsEmitentmagazie_sursa_default = field("dsEmitentmagazie_sursa_default");
    dsEmitentda_nu_fact_pe_calc = field("dsEmitentda_nu_fact_pe_calc");
    dsAplicatieMobEmitentrol = field("dsAplicatieMobEmitentrol");
    dsEujas_ip = field("dsEujas_ip");
    dsSuperLoginLogAplutiliz = field("dsSuperLoginLogAplutiliz");
    dsSuperLoginLogAplaplic = field("dsSuperLoginLogAplaplic");
    dsSuperLoginLogAplactiune = field("dsSuperLoginLogAplactiune");

    OnCreate = [this](TObject* sender) { DataModuleCreate(sender); };
}
