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
}
