// Connection data module: the three connections, the login queries and the
// public fields that describe the logged-in user.
#pragma once

#include "platform/data/fielddecl.h"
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

    // Persistent fields: every field of every query, named after its query
    // and column (dsEmitenteu_punct_lucru), in declared order.
#define VDZ_FIELD_LIST "shell/u_dmCon_fields.inc"
#include "platform/data/fieldmembers.inc"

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
