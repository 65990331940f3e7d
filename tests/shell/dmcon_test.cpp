#include "shell/u_dmCon.h"

#include "shell/settings.h"
#include "tests/fixtures/qt_printers.h"
#include "tests/fixtures/testdb.h"

#include <gtest/gtest.h>

namespace {

struct DmConFixture : ::testing::Test {
    void SetUp() override
    {
        testdb::Server();  // fails loudly without the test server
        TSettings::Instance().Reload();
        dm = std::make_unique<TdmCon>(nullptr);
        dm->AfterConstruction();
    }
    int FieldCount(TPgQuery* q) { return int(q->Fields().size()); }
    std::unique_ptr<TdmCon> dm;
};

TEST_F(DmConFixture, AfterCreationEverythingIsClosedAndOnlyTheServiceValuesAreSet)
{
    for (TPgConnection* c : {dm->conVux, dm->conVuxMob, dm->conVuxGen}) {
        EXPECT_FALSE(c->Connected()) << c->Name().toStdString();
        EXPECT_EQ(c->SSLOptions.Mode, smDisable);
        EXPECT_TRUE(c->Options.DisconnectedMode);
        EXPECT_TRUE(c->Options.UseUnicode);
        EXPECT_FALSE(c->LoginPrompt);
        EXPECT_EQ(c->ConnectionTimeout, 15);
        EXPECT_EQ(c->Username(), "vux");
        EXPECT_EQ(c->PhysicalConnectCount(), 0);
    }
    EXPECT_EQ(dm->conVuxMob->Database(), "vux_mob");
    EXPECT_EQ(dm->conVuxGen->Database(), "vux_gen");
    EXPECT_EQ(dm->conVux->Database(), "vux1");
    for (TPgQuery* q : {dm->dsEmitent, dm->dsAplicatieMob, dm->dsEu, dm->dsMoneda, dm->dsDataPostgreSQL, dm->dsConfigVux,
                        dm->dsSuperLoginLogApl, dm->dsAplicatieMobEmitent})
        EXPECT_FALSE(q->Active()) << q->Name().toStdString();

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

TEST_F(DmConFixture, DeclarationHoldsEveryQueryWithItsFieldsAndSql)
{
    EXPECT_EQ(FieldCount(dm->dsEmitent), 64);
    EXPECT_EQ(FieldCount(dm->dsEu), 117);
    EXPECT_EQ(FieldCount(dm->dsConfigVux), 20);
    EXPECT_EQ(FieldCount(dm->dsAplicatieMob), 0);
    EXPECT_EQ(FieldCount(dm->dsSuperLoginLogApl), 3);
    EXPECT_EQ(FieldCount(dm->dsAplicatieMobEmitent), 3);
    EXPECT_NE(dm->FindComponent("dsEmitentemitent"), nullptr);
    EXPECT_NE(dm->FindComponent("dsEureges_cod_act_id_pf"), nullptr);
    auto* pl = dynamic_cast<TWideStringField*>(dm->FindComponent("dsEmitenteu_punct_lucru"));
    ASSERT_NE(pl, nullptr);
    EXPECT_EQ(pl->Size, 50);
    EXPECT_TRUE(pl->Required);
    EXPECT_EQ(dm->dsAplicatieMobEmitent->SQL().join("\n"),
              "select *\nfrom aplicatie_mob_emitent\nwhere lower(aplicatie_mob) = lower(:pAplicatieMob)\n"
              "  and emitent              = :pEmitent\n;");
    EXPECT_EQ(dm->dsEmitent->Params().Count(), 2);
    EXPECT_EQ(dm->dsEmitent->ParamByName("pP").DataType, ftString);
    EXPECT_EQ(dm->o_cl_doc_verif_list->Params().Count(), 4);
    auto* ro = dynamic_cast<TDateTimeField*>(dm->FindComponent("dsDataPostgreSQLdata_postgresql"));
    ASSERT_NE(ro, nullptr);
    EXPECT_TRUE(ro->ReadOnly);
}

TEST_F(DmConFixture, LoginQueriesOpenAgainstTheBusinessSchema)
{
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
    EXPECT_EQ(dm->dsAplicatieMobEmitent->RecordCount(), 0);
    EXPECT_EQ(dm->dsAplicatieMobEmitentrol->AsWideString(), "");
    dm->dsAplicatieMob->ParamByName("pAplicatieMob").SetAsString("VODODODIZO");
    dm->dsAplicatieMob->Open();
    EXPECT_NE(dm->dsAplicatieMob->FindField("activ"), nullptr);
    // Disconnected mode: nothing stays connected after the opens.
    EXPECT_FALSE(dm->conVux->Connected());
}

}  // namespace
