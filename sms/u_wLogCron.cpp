#include "sms/u_wLogCron.h"

TwLogCron* wLogCron = nullptr;

TwLogCron::TwLogCron(TComponent* owner) : TForm(owner)
{
    SetName(QStringLiteral("wLogCron"));
    LoadDeclaration();
}
