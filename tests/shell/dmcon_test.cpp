/*
 * Tests the connection data module TdmCon as it stands after construction and AfterConstruction,
 * before any login. Each test gets a fresh module from the fixture, which requires the test
 * database server and reloads the settings first. The tests check the connections' options and
 * database names, the closed datasets and the empty global strings. They then compare each query's
 * statement, parameters and persistent fields with a declaration table parsed by ParseFields, and
 * check the typed field members, the stored-function declaration and the component order. The last
 * test opens the login queries against a freshly reset business schema.
 */
#include "shell/u_dmCon.h"

#include "shell/settings.h"
#include "tests/fixtures/declared_fields.h"
#include "tests/fixtures/testdb.h"

#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

namespace {

// Reload runs before the module is built, so the password the module takes from the settings
// matches LoginServicePassword() in the first test.
struct DmConFixture : ::testing::Test {
    void SetUp() override
    {
        testdb::Server();  // fails loudly without the test server
        TSettings::Instance().Reload();
        dm = std::make_unique<TdmCon>(nullptr);
        // The module is constructed with no owner and AfterConstruction is called explicitly;
        // every test sees the module only after this call.
        dm->AfterConstruction();
    }
    std::unique_ptr<TdmCon> dm;
};

TEST_F(DmConFixture, AfterCreationEverythingIsClosedAndOnlyTheServiceValuesAreSet)
{
    // The three connections share these options and the user name; only their database names
    // differ, checked just below.
    for (TPgConnection* c : {dm->conVux, dm->conVuxMob, dm->conVuxGen}) {
        EXPECT_FALSE(c->Connected()) << c->Name().toStdString();
        EXPECT_EQ(c->SSLOptions.Mode, smDisable);
        EXPECT_TRUE(c->Options.DisconnectedMode);
        EXPECT_TRUE(c->Options.UseUnicode);
        EXPECT_FALSE(c->LoginPrompt);
        EXPECT_EQ(c->ConnectionTimeout, 15);
        EXPECT_EQ(c->Username(), "vux");
    }
    EXPECT_EQ(dm->conVuxMob->Database(), "vux_mob");
    EXPECT_EQ(dm->conVuxGen->Database(), "vux_gen");
    EXPECT_EQ(dm->conVux->Database(), "vux1");
    for (TPgQuery* q : {dm->dsEmitent, dm->dsAplicatieMob, dm->dsEu, dm->dsMoneda, dm->dsDataPostgreSQL, dm->dsConfigVux,
                        dm->dsSuperLoginLogApl, dm->dsAplicatieMobEmitent})
        EXPECT_FALSE(q->Active()) << q->Name().toStdString();

    // glUser is the only global name set to fixed text; the password must equal the settings value
    // and must not be empty.
    EXPECT_EQ(dm->glUser, "B2B");
    EXPECT_FALSE(dm->glUserPass.isEmpty());
    EXPECT_EQ(dm->glUserPass, TSettings::Instance().LoginServicePassword());
    for (const QString* s : {&dm->glNumeFirma, &dm->glUserRol, &dm->glEuPL, &dm->glEuPOS, &dm->glJasIP, &dm->glJasProtocol,
                             &dm->glB2B_userEmailAdr, &dm->glB2B_userName, &dm->glB2B_furnizor, &dm->glB2B_cifClient,
                             &dm->glB2B_client, &dm->SelPartener, &dm->SelPartenerPL, &dm->SelPartenerMonedaDefault,
                             &dm->SelMagazie, &dm->SelComInt, &dm->glDozor_company, &dm->glDozor_userName, &dm->glawb,
                             &dm->glEuMagSursaDefault})
        EXPECT_TRUE(s->isEmpty());
    EXPECT_FALSE(dm->glEuDaNuModifDataListare);
    EXPECT_FALSE(dm->glDaNuEmisCalculator);
}

// The module's queries as the connection module declares them: the statement
// lines, the parameters and the persistent fields, each field written as
// "column kind [size] [required] [read-only]" (text n, memo, Boolean, date,
// date-time, integer, float, large integer).
struct QueryDeclaration {
    // A pointer to member lets this table be a static constant while each test resolves it against
    // its own module instance.
    TPgQuery* TdmCon::*query;
    QStringList sql;
    QStringList params;  // input strings
    // Semicolon-separated field descriptions; an empty string means the query declares no
    // persistent fields, as for dsAplicatieMob.
    const char* fields;
};

// One entry per query of the module, each checked in full by
// EveryQueryHasItsStatementParametersAndFields.
const QueryDeclaration kQueries[] = {
    {&TdmCon::dsEmitent,
     {"select *", "from emitent", "where emitent = :pEmitent", "  and operator_parola = :pP"},
     {"pEmitent", "pP"},
     "emitent text 100 required; emitent_corect text 100; este_emitent Boolean required; "
     "este_operator Boolean required; este_comisionar Boolean required; este_sofer Boolean required; "
     "operator_parola text 20; cod_casier_pos text 10; banca_eu_default text 100; "
     "cont_banca_eu_default text 28; casa text 50; moneda text 3; magazie_sursa_default text 5; "
     "magazie_dest_default text 5; functie text 30; eu_punct_lucru text 50 required; com_int text 25; "
     "loc text 25; nr_obiect text 20; ci_nume text 30; ci_serie text 3; ci_nr text 25; ci_data_elib date; "
     "ci_elib text 25; cnp text 25; transport_mijloc text 25; transport_nr text 25; "
     "da_nu_schimbare_pl Boolean required; da_nu_adaugare_partener Boolean required; "
     "da_nu_adaugare_articol Boolean required; da_nu_acces_la_politica_pret Boolean required; "
     "da_nu_modif_data_listare Boolean required; da_nu_acces_limita_creditare Boolean required; "
     "prez_of_stoc_fact_cl Boolean required; prez_of_stoc_av_exp Boolean required; "
     "prez_of_stoc_bte Boolean required; prez_of_stoc_bc Boolean required; "
     "pret_fact_cl_cu_tva Boolean required; da_nu_fact_pe_calc Boolean required; "
     "da_nu_modif_nr_fact_pe_calc Boolean required; da_nu_fact_autocopy Boolean required; "
     "da_nu_aviz_autocopy Boolean required; da_nu_modif_data_livrare Boolean required; "
     "nr_zile_prezentare_doc integer; data_ins date required; da_nu_fact_ci_rosu Boolean; "
     "em_email_adr text 50; tel_fix text 30; tel_mobil text 30; proc_comisionar float; "
     "em_outgoing_email_server text 50; em_outgoing_email_port integer; "
     "em_outgoing_email_secure Boolean required; em_outgoing_email_user text 50; "
     "em_outgoing_email_psw text 50; em_outlook Boolean required; lang text 15; rol_web text 25; "
     "rol_win text 25; web_theme text 25; discontinued Boolean required; data_export date-time; "
     "data_import date-time; vede_pret_stoc Boolean"},
    {&TdmCon::dsAplicatieMob,
     {"select *", "from aplicatie_mob", "where lower(aplicatie_mob) = lower(:pAplicatieMob)", "  and activ", ";"},
     {"pAplicatieMob"},
     ""},
    {&TdmCon::dsEu,
     {"select *", "from eu", ";"},
     {},
     "cod_cci text 20 required; atribut_fiscal text 3; tip_societate text 20; reg_comert_jud text 5; "
     "reg_comert_nr text 7; reg_comert_data date; reg_comert_jud_suc text 5; reg_comert_nr_suc text 7; "
     "reg_comert_data_suc date; cnp_a text 13; eu text 100; eu_sediu text 30; "
     "data_incep_activitate date required; trezoreria text 100; trezoreria_cont text 28; "
     "data_gen_fact date; tara text 3 required; localit text 30 required; adresa text 100 required; "
     "telefon text 50; fax text 50; email_adr text 50; web_adr text 50; nr_insp_munca text 15; "
     "nr_pers_hand_suta_ang float; da_nu_modif_ore_prez Boolean; da_nu_dimin_avans_cu_ret Boolean; "
     "formula_calcul_co text 30; proc_avans_co float; formula_calcul_avans_q text 30; "
     "formula_calcul_penalitati integer; proc_avans float; rotunjire_avans integer; "
     "rotunjire_lichidare integer; proc_diminuare_bugetari float; nr_autorizatie_alcool text 30; "
     "metoda_stoc text 4 required; da_nu_scadere_stoc_in_viitor Boolean required; "
     "da_nu_impozit_profit Boolean required; da_nu_nevoi_firma Boolean required; "
     "da_nu_platitor_tva_in_vama Boolean; proc_impozit_profit float; proc_deductibilitate float; "
     "prez_of_stoc_fact_cl Boolean required; da_nu_postcalcul Boolean required; "
     "prez_of_stoc_av_exp Boolean required; prez_of_stoc_bte Boolean required; "
     "prez_of_stoc_bc Boolean required; pret_fact_cl_cu_tva Boolean required; "
     "pret_nir_cu_tva Boolean required; pret_cmd_client_cu_tva Boolean required; "
     "da_nu_tva_neexigibil Boolean required; da_nu_list_fact_pr_ctl Boolean required; "
     "da_nu_list_fact_neop_stoc Boolean required; da_nu_bon_pe_calc Boolean required; "
     "da_nu_cmd_pe_extrasb Boolean required; da_nu_fact_pe_calc Boolean required; "
     "da_nu_fact_autocopy Boolean required; da_nu_aviz_autocopy Boolean required; "
     "da_nu_nir_in_mag_dest Boolean required; tip_contabilitate text 20 required; "
     "da_nu_politica_pret_punct_lucru Boolean required; da_nu_nota_c_fara_restrictie Boolean required; "
     "da_nu_mon_cont_tip_doc Boolean required; data_denominare date required; "
     "da_nu_balanta_pe_obiective Boolean required; da_nu_rezervare_stoc Boolean required; "
     "da_nu_contare_avz_c Boolean required; da_nu_contare_nirad Boolean required; norma float required; "
     "data_avans date; data_lichidare date; strada text 50; nr_strada text 10; bloc text 10; "
     "scara text 5; etaj text 5; apt text 5; sector text 1; cod_postal_adresa text 6; "
     "sup_eu_denumire text 100; sup_eu_cui text 13; eu_cui text 13; eu_cif text 13; "
     "eu_reprezentant_legal text 100; val_limita_casa_lei float; proc_penaliz_intirziere float; "
     "cod_forma_proprietate float; cod_forma_organizare float; cod_tip_societate float; cod_caen text 6; "
     "cod_siruta float; tip_administrare_soc text 50; capital_social text 100; "
     "da_nu_autoinchidere_cmd_client Boolean required; da_nu_autoinchidere_cmd_furn Boolean required; "
     "da_nu_institutie_publica Boolean required; casa_asig_sanatate text 2; nr_licenta_turism text 20; "
     "da_nu_balanta_pe_subunitati Boolean required; da_nu_b_casa_stoc Boolean required; "
     "da_nu_b_casa_articol Boolean required; da_nu_salarii_in_postcalcul Boolean required; "
     "da_nu_turism_in_comision Boolean required; da_nu_confirmare_comanda Boolean required; "
     "da_nu_micro_intreprindere Boolean required; da_nu_tva_nededus_cont_separat Boolean required; "
     "jas_ip memo; jas_ip_ext memo; mod_plata_tva text 20; gln text 13; reges_cod_tip_angajator text 20; "
     "reges_cod_forma_organizare text 70; reges_cod_forma_juridica text 48; "
     "reges_cod_tip_societate text 30; reges_cod_forma_proprietate text 8; reges_cod_act_id_pf text 25"},
    {&TdmCon::dsMoneda,
     {"select moneda", "from moneda", "where not discontinued", "order by moneda", ";"},
     {},
     "moneda text 3 required"},
    {&TdmCon::dsDataPostgreSQL,
     {"select current_timestamp as data_postgresql,", "       localtimestamp as data_postgresql_lt,",
      "       to_char(current_timestamp, 'YYYYMMDDHH24MISSUS') as data_postgresql_fmt", ";"},
     {},
     "data_postgresql date-time read-only; data_postgresql_lt date-time read-only; "
     "data_postgresql_fmt memo read-only"},
    {&TdmCon::dsConfigVux,
     {"select *", "from config_vux", ";"},
     {},
     "da_nu_ssl Boolean required; path_opfv memo; ip_vux_gen memo; port_vux_gen memo; versiune_vux memo; "
     "da_nu_super_login Boolean required; cod_bare_nr_incep large integer; cod_bare_nr_sf large integer; "
     "text_body_mail_fact_ci memo; text_body_mail_op_pl memo; text_body_instiintare_plata memo; "
     "text_body_mail_confirmare_sold memo; da_nu_cod_bare_doc Boolean required; "
     "da_nu_inchid_turism_grup Boolean required; da_nu_pos_nou Boolean required; "
     "da_nu_verif_pret_la_listare_factura Boolean; da_nu_verif_stoc_la_listare_factura Boolean required; "
     "platitor_tva Boolean; certificare_produse_bio text 1000; da_nu_prorata_anual Boolean"},
    {&TdmCon::dsSuperLoginLogApl,
     {"select utiliz,", "       aplic,", "       actiune", "from super_login_log_apl", ";"},
     {},
     "utiliz text 200; aplic text 200; actiune text 100"},
    {&TdmCon::dsAplicatieMobEmitent,
     {"select *", "from aplicatie_mob_emitent", "where lower(aplicatie_mob) = lower(:pAplicatieMob)",
      "  and emitent              = :pEmitent", ";"},
     {"pAplicatieMob", "pEmitent"},
     "aplicatie_mob text 100 required; emitent text 100 required; rol memo"},
};

// Each item is split on spaces and the column name is taken first; trailing words are then peeled
// off in a fixed order: "read-only", then "required", then a numeric size. Whatever is left,
// joined back with spaces, must name a kind. For example, "emitent text 100 required" gives column
// emitent, required, size 100, kind "text" and class TWideStringField, and "cod_bare_nr_incep
// large integer" keeps both kind words. Because of this order, "text 5 read-only required" leaves
// "text 5 read-only" and throws.
std::vector<ExpectedField> ParseFields(const char* list)
{
    static const std::map<QString, QString> kinds = {
        {"text", "TWideStringField"}, {"memo", "TWideMemoField"},     {"Boolean", "TBooleanField"},
        {"date", "TDateField"},       {"date-time", "TDateTimeField"}, {"integer", "TIntegerField"},
        {"float", "TFloatField"},     {"large integer", "TLargeintField"},
    };
    std::vector<ExpectedField> out;
    // SkipEmptyParts makes the empty list give an empty vector rather than one field with no name.
    for (const QString& item : QString::fromLatin1(list).split("; ", Qt::SkipEmptyParts)) {
        QStringList words = item.split(' ');
        ExpectedField f;
        f.column = words.takeFirst();
        if (words.last() == "read-only") {
            f.readOnly = true;
            words.removeLast();
        }
        if (words.last() == "required") {
            f.required = true;
            words.removeLast();
        }
        bool sized = false;
        // toInt sets sized to false for a non-number, so the last word of a kind such as "integer"
        // is never taken as a size.
        const int size = words.last().toInt(&sized);
        if (sized) {
            f.size = size;
            words.removeLast();
        }
        const auto kind = kinds.find(words.join(' '));
        // A mistyped kind in the table throws; the exception escapes the test body and gtest
        // reports it as a failure naming the item.
        if (kind == kinds.end())
            throw std::runtime_error("unknown kind in: " + item.toStdString());
        f.className = kind->second;
        out.push_back(f);
    }
    return out;
}

TEST_F(DmConFixture, EveryQueryHasItsStatementParametersAndFields)
{
    int fieldCount = 0;
    for (const QueryDeclaration& d : kQueries) {
        // The pointer to member from the table is applied to this fixture's module to reach the
        // live query.
        TPgQuery* q = dm.get()->*d.query;
        SCOPED_TRACE(q->Name().toStdString());
        EXPECT_EQ(q->Connection(), dm->conVux);
        EXPECT_EQ(q->SQL(), d.sql);

        QStringList params;
        for (int i = 0; i < q->Params().Count(); ++i) {
            const TParam& p = q->Params()[i];
            params << p.Name;
            // Every parameter of every listed query must be an input parameter of string type.
            EXPECT_EQ(p.DataType, ftString) << p.Name.toStdString();
            EXPECT_EQ(p.ParamType, TParamType::ptInput) << p.Name.toStdString();
        }
        EXPECT_EQ(params, d.params);

        const std::vector<ExpectedField> expected = ParseFields(d.fields);
        fieldCount += int(expected.size());
        ExpectDeclaredFields(q, dm.get(), expected);
    }
    // 211 is the total number of fields parsed from all eight declarations; it must match the
    // member count in the next test.
    EXPECT_EQ(fieldCount, 211);
}

// Every field of the module is a typed member that holds the field component
// of its name.
TEST_F(DmConFixture, EveryTypedMemberHoldsTheFieldOfItsName)
{
    int members = 0;
// These two macros tell the included check which field list to expand and which module variable to
// check it against; the expansion must raise members to the same 211.
#define VDZ_FIELD_LIST "shell/u_dmCon_fields.inc"
#define VDZ_FIELD_MODULE dm
#include "tests/fixtures/field_members_check.inc"
    EXPECT_EQ(members, 211);
    // Compile-time checks that two members have the exact field class their declarations name,
    // including the "large integer" kind.
    static_assert(std::is_same_v<decltype(dm->dsEmitenteu_punct_lucru), TWideStringField*>);
    static_assert(std::is_same_v<decltype(dm->dsConfigVuxcod_bare_nr_incep), TLargeintField*>);
}

// The stored-function call is declared only; nothing runs it.
TEST_F(DmConFixture, TheStoredFunctionCallIsDeclaredWithItsParameters)
{
    TPgStoredProc* sp = dm->o_cl_doc_verif_list;
    EXPECT_EQ(sp->Connection(), dm->conVux);
    EXPECT_EQ(sp->StoredProcName, "o_cl_doc_verif_list:0");
    EXPECT_EQ(sp->SQL(), QStringList{"SELECT o_cl_doc_verif_list(:p_data_doc, :p_tip_doc, :p_nr_doc)"});
    struct Param {
        const char* name;
        TFieldType type;
        TParamType kind;
        bool emptyText;  // initial value: the empty text; otherwise none
    };
    const Param expected[] = {
        {"result", ftBoolean, TParamType::ptResult, false},
        {"p_data_doc", ftDate, TParamType::ptInput, false},
        {"p_tip_doc", ftWideString, TParamType::ptInput, true},
        {"p_nr_doc", ftWideString, TParamType::ptInput, true},
    };
    // This is an ASSERT rather than an EXPECT, so the loop below never indexes past the end of
    // expected when the count differs.
    ASSERT_EQ(sp->Params().Count(), int(std::size(expected)));
    for (int i = 0; i < sp->Params().Count(); ++i) {
        const TParam& p = sp->Params()[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(p.Name, expected[i].name);
        EXPECT_EQ(p.DataType, expected[i].type);
        EXPECT_EQ(p.ParamType, expected[i].kind);
        // A p_tip_doc or p_nr_doc parameter must hold the empty string, which differs from null;
        // result and p_data_doc must be null.
        if (expected[i].emptyText) {
            EXPECT_EQ(p.Value().typeId(), QMetaType::QString);
            EXPECT_EQ(p.Value().toString(), "");
        } else {
            EXPECT_TRUE(p.IsNull());
        }
    }
}

TEST_F(DmConFixture, ComponentsComeInTheirDeclaredOrder)
{
    QStringList names;
    // Fields are components too and are skipped with dynamic_cast, so only the datasets, the
    // stored-function call and the connections are compared, in the order the module holds them.
    for (TComponent* c : dm->Components())
        if (!dynamic_cast<TField*>(c))
            names << c->Name();
    EXPECT_EQ(names, QStringList({"dsEmitent", "dsAplicatieMob", "dsEu", "dsMoneda", "dsDataPostgreSQL", "dsConfigVux",
                                  "o_cl_doc_verif_list", "conVux", "conVuxMob", "conVuxGen", "dsSuperLoginLogApl",
                                  "dsAplicatieMobEmitent"}));
}

TEST_F(DmConFixture, LoginQueriesOpenAgainstTheBusinessSchema)
{
    // The schema is reset first so that every declared column exists. SSL is then required, as the
    // login leaves it, before any dataset opens.
    testdb::ResetBusiness("vux1");
    dm->conVux->SSLOptions.Mode = smRequire;
    // Every declared column exists with a matching type.
    dm->dsEmitent->ParamByName("pEmitent").SetAsString("x");
    dm->dsEmitent->ParamByName("pP").SetAsString("y");
    EXPECT_NO_THROW(dm->dsEmitent->Open());
    EXPECT_NO_THROW(dm->dsEu->Open());
    EXPECT_NO_THROW(dm->dsSuperLoginLogApl->Open());
    dm->dsAplicatieMobEmitent->ParamByName("pAplicatieMob").SetAsString("x");
    dm->dsAplicatieMobEmitent->ParamByName("pEmitent").SetAsString("x");
    dm->dsAplicatieMobEmitent->Open();
    // With these parameter values the reset schema has no matching row; the next line checks that
    // a field of an empty dataset reads as empty text rather than throwing.
    EXPECT_EQ(dm->dsAplicatieMobEmitent->RecordCount(), 0);
    EXPECT_EQ(dm->dsAplicatieMobEmitentrol->AsWideString(), "");
    dm->dsAplicatieMob->ParamByName("pAplicatieMob").SetAsString("VODODODIZO");
    dm->dsAplicatieMob->Open();
    // dsAplicatieMob declares no persistent fields, so its columns come from the open statement
    // and FindField can find activ.
    EXPECT_NE(dm->dsAplicatieMob->FindField("activ"), nullptr);
    // Disconnected mode: nothing stays connected after the opens.
    EXPECT_FALSE(dm->conVux->Connected());
}

}  // namespace
