#pragma once

#include "platform/ui/forms.h"

class TmFilterDs : public TForm {
public:
    explicit TmFilterDs(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TmFilterDs"); }

private:
    void LoadDeclaration();  // u_mFilterDs_decl.cpp
};

extern TmFilterDs* mFilterDs;
