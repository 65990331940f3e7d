#pragma once

#include "platform/ui/forms.h"

class TwSmsTipMesaj : public TForm {
public:
    explicit TwSmsTipMesaj(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TwSmsTipMesaj"); }

private:
    void LoadDeclaration();  // u_wSmsTipMesaj_decl.cpp
};

extern TwSmsTipMesaj* wSmsTipMesaj;
