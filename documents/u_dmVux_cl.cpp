#include "documents/u_dmVux_cl.h"

TdmVux_cl* dmVux_cl = nullptr;

TdmVux_cl::TdmVux_cl(TComponent* owner) : TDataModule(owner)
{
    SetName(QStringLiteral("dmVux_cl"));
    LoadDeclaration();
}
