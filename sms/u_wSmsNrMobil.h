#pragma once

#include "platform/ui/forms.h"

class TwSmsNrMobil : public TForm {
public:
    explicit TwSmsNrMobil(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TwSmsNrMobil"); }

private:
    void LoadDeclaration();  // u_wSmsNrMobil_decl.cpp
};

extern TwSmsNrMobil* wSmsNrMobil;
