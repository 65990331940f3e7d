#pragma once

#include "platform/ui/forms.h"

class TwLogCron : public TForm {
public:
    explicit TwLogCron(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TwLogCron"); }

private:
    void LoadDeclaration();  // u_wLogCron_decl.cpp
};

extern TwLogCron* wLogCron;
