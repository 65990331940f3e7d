#include "shell/u_dmCon.h"

#include "shell/settings.h"

TdmCon* dmCon = nullptr;

TdmCon::TdmCon(TComponent* owner) : TDataModule(owner)
{
    SetName(QStringLiteral("dmCon"));
    LoadDeclaration();
}

void TdmCon::DataModuleCreate(TObject*)
{
    glUser = QStringLiteral("B2B");
    // The fixed service password is a deployment setting.
    glUserPass = TSettings::Instance().LoginServicePassword();
    // The login verifies the database servers' certificates: against the
    // settings' CA file, else the system's trusted certificates.
    const QString caFile = TSettings::Instance().DatabaseCAFile();
    for (TPgConnection* c : {conVuxMob, conVuxGen, conVux})
        c->SSLOptions.RootCertFile = caFile;
}
