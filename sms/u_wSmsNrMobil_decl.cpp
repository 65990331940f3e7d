#include "sms/u_wSmsNrMobil.h"

void TwSmsNrMobil::LoadDeclaration()
{
}
