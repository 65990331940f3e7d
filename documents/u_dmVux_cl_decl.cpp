#include "documents/u_dmVux_cl.h"

void TdmVux_cl::LoadDeclaration()
{
}
