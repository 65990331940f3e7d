#pragma once

#include "platform/ui/forms.h"

class TdmVux_cl : public TDataModule {
public:
    explicit TdmVux_cl(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TdmVux_cl"); }

private:
    void LoadDeclaration();  // u_dmVux_cl_decl.cpp
};

extern TdmVux_cl* dmVux_cl;
