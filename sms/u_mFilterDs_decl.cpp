#include "sms/u_mFilterDs.h"

void TmFilterDs::LoadDeclaration()
{
}
