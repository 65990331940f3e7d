// The main menu: "Login" until an operator has logged in, then the company
// name and the entries to the SMS recipients and the scheduled-jobs log.
#pragma once

#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

class TwMenuSmsDravon : public TForm {
public:
    explicit TwMenuSmsDravon(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TwMenuSmsDravon"); }

    // Components, in parent order.
    TLayout* LayoutLogin = nullptr;
    TButton* ButtonLogin = nullptr;
    TLabel* LabelVersiune1 = nullptr;
    TLayout* LayoutMeniu = nullptr;
    TButton* ButtonNrTel = nullptr;
    TLabel* LabelVersiune2 = nullptr;
    TLabel* LabelNumeFirma = nullptr;
    TButton* ButtonLogSms = nullptr;

    void FormCreate(TObject* Sender);
    void ButtonLoginClick(TObject* Sender);
    void ButtonNrTelClick(TObject* Sender);
    void ButtonLogSmsClick(TObject* Sender);

private:
    void LoadDeclaration();  // u_wMenuSmsDravon_decl.cpp
};

extern TwMenuSmsDravon* wMenuSmsDravon;
