// Message-type picker: lists the defined SMS message types; the recipients
// screen shows it modally and takes the type of its current row on OK.
#pragma once

#include "platform/bind/bindsource.h"
#include "platform/bind/gridlink.h"
#include "platform/data/fielddecl.h"
#include "platform/data/pgquery.h"
#include "platform/ui/forms.h"
#include "platform/ui/grid.h"
#include "platform/ui/stdctrls.h"

class TwSmsTipMesaj : public TForm {
public:
    explicit TwSmsTipMesaj(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TwSmsTipMesaj"); }

    // Components, in declaration order.
    TPgQuery* dsSmsTipMesaj = nullptr;
#define VDZ_FIELD_LIST "sms/u_wSmsTipMesaj_fields.inc"
#include "platform/data/fieldmembers.inc"
    TLayout* Layout1 = nullptr;
    TLabel* Label1 = nullptr;
    TLayout* Layout2 = nullptr;
    TGrid* Grid1 = nullptr;
    TLayout* Layout3 = nullptr;
    TButton* ButtonOk = nullptr;
    TBindSourceDB* BindSourceDB1 = nullptr;
    TBindingsList* BindingsList1 = nullptr;
    TLinkGridToDataSource* LinkGridToDataSourceBindSourceDB1 = nullptr;

    void FormShow(TObject* Sender);

private:
    void LoadDeclaration();  // u_wSmsTipMesaj_decl.cpp
};

extern TwSmsTipMesaj* wSmsTipMesaj;
