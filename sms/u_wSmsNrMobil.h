// SMS recipients screen: the mobile numbers that receive SMS notifications,
// each paired with a message type, in an editable grid with a navigator.
#pragma once

#include "platform/bind/bindsource.h"
#include "platform/bind/gridlink.h"
#include "platform/bind/navigator.h"
#include "platform/data/fielddecl.h"
#include "platform/data/pgquery.h"
#include "platform/ui/forms.h"
#include "platform/ui/grid.h"
#include "platform/ui/stdctrls.h"

class TwSmsNrMobil : public TForm {
public:
    explicit TwSmsNrMobil(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TwSmsNrMobil"); }

    // Components, in declaration order.
    TPgQuery* dsSmsNrMobil = nullptr;
#define VDZ_FIELD_LIST "sms/u_wSmsNrMobil_fields.inc"
#include "platform/data/fieldmembers.inc"
    TLayout* Layout1 = nullptr;
    TLabel* Label1 = nullptr;
    TLayout* Layout2 = nullptr;
    TGrid* Grid1 = nullptr;
    TLayout* Layout3 = nullptr;
    TBindNavigator* BindNavigator1 = nullptr;
    TButton* ButtonCauta = nullptr;
    TButton* ButtonTipMesaj = nullptr;
    TBindSourceDB* BindSourceDB1 = nullptr;
    TBindingsList* BindingsList1 = nullptr;
    TLinkGridToDataSource* LinkGridToDataSourceBindSourceDB1 = nullptr;

    void FormShow(TObject* Sender);
    void ButtonCautaClick(TObject* Sender);
    void ButtonTipMesajClick(TObject* Sender);

private:
    void LoadDeclaration();  // u_wSmsNrMobil_decl.cpp
};

extern TwSmsNrMobil* wSmsNrMobil;
