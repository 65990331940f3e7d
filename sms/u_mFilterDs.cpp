#include "sms/u_mFilterDs.h"

TmFilterDs* mFilterDs = nullptr;

TmFilterDs::TmFilterDs(TComponent* owner) : TForm(owner)
{
    SetName(QStringLiteral("mFilterDs"));
    LoadDeclaration();
}
