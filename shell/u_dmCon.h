// Connection data module: the three connections, the login queries and the
// public fields that describe the logged-in user.
#pragma once

#include "platform/data/pgquery.h"
#include "platform/ui/forms.h"

class TdmCon : public TDataModule {
public:
    explicit TdmCon(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TdmCon"); }

    // Components, in declaration order.
    TPgQuery* dsEmitent = nullptr;
    TPgQuery* dsAplicatieMob = nullptr;
    TPgQuery* dsEu = nullptr;
    TPgQuery* dsMoneda = nullptr;
    TPgQuery* dsDataPostgreSQL = nullptr;
    TPgQuery* dsConfigVux = nullptr;
    TPgStoredProc* o_cl_doc_verif_list = nullptr;
    TPgConnection* conVux = nullptr;
    TPgConnection* conVuxMob = nullptr;
    TPgConnection* conVuxGen = nullptr;
    TPgQuery* dsSuperLoginLogApl = nullptr;
    TPgQuery* dsAplicatieMobEmitent = nullptr;

    // The persistent fields the login reads and writes; every other field is
    // a component of the module named after its query and column.
    TField* dsEmitenteu_punct_lucru = nullptr;
    TField* dsEmitentcod_casier_pos = nullptr;
    TField* dsEmitentda_nu_modif_data_listare = nullptr;
    TField* dsEmitentmagazie_sursa_default = nullptr;
    TField* dsEmitentda_nu_fact_pe_calc = nullptr;
    TField* dsAplicatieMobEmitentrol = nullptr;
    TField* dsEujas_ip = nullptr;
    TField* dsSuperLoginLogAplutiliz = nullptr;
    TField* dsSuperLoginLogAplaplic = nullptr;
    TField* dsSuperLoginLogAplactiune = nullptr;

    void DataModuleCreate(TObject* Sender);

    // Public fields.
    QString glNumeFirma;
    QString glUser;
    QString glUserPass;
    QString glUserRol;
    QString glEuPL;
    QString glEuPOS;
    QString glJasIP;
    QString glJasProtocol;
    QString glB2B_userEmailAdr;
    QString glB2B_userName;
    QString glB2B_furnizor;
    QString glB2B_cifClient;
    QString glB2B_client;
    QString SelPartener;
    QString SelPartenerPL;
    QString SelPartenerMonedaDefault;
    QString SelMagazie;
    QString SelComInt;
    QString glDozor_company;
    QString glDozor_userName;
    QString glawb;
    bool glEuDaNuModifDataListare = false;
    QString glEuMagSursaDefault;
    bool glDaNuEmisCalculator = false;

private:
    void LoadDeclaration();  // u_dmCon_decl.cpp
};

extern TdmCon* dmCon;
