#include "sms/u_wSmsTipMesaj.h"

void TwSmsTipMesaj::LoadDeclaration()
{
}
