#include "sms/u_wSmsNrMobil.h"

TwSmsNrMobil* wSmsNrMobil = nullptr;

TwSmsNrMobil::TwSmsNrMobil(TComponent* owner) : TForm(owner)
{
    SetName(QStringLiteral("wSmsNrMobil"));
    LoadDeclaration();
}
