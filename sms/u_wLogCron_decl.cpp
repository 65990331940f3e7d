#include "sms/u_wLogCron.h"

void TwLogCron::LoadDeclaration()
{
}
