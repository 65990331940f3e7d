// Declaration of the SMS recipients screen: the recipients query with its
// SQL lines and fields, the layouts, the grid with its link and the navigator.
#include "sms/u_wSmsNrMobil.h"

#include "platform/data/fielddecl.h"

namespace {

const TFieldDecl kSmsNrMobilFields[] = {
    {"sms_nr_mobil", ftWideString, 41, true, false},
    {"sms_tip_mesaj", ftWideString, 41, true, false},
};

}  // namespace

void TwSmsNrMobil::LoadDeclaration()
{
    SetCaption(QStringLiteral("wSmsNrMobil"));
    SetClientWidth(691);
    SetClientHeight(421);
    OnShow = MethodEvent(this, &TwSmsNrMobil::FormShow);

    dsSmsNrMobil = new TPgQuery(this);
    dsSmsNrMobil->SetName(QStringLiteral("dsSmsNrMobil"));
    dsSmsNrMobil->SetSQL({"select * ", "from sms_nr_mobil", "order by sms_nr_mobil,", "         sms_tip_mesaj", ";"});
    Application->RequireReference(QStringLiteral("dmCon"), QStringLiteral("conVux"), [q = dsSmsNrMobil](TComponent* c) {
        q->SetConnection(static_cast<TPgConnection*>(c));
    });
    DeclareFields(dsSmsNrMobil, this, kSmsNrMobilFields);
    dsSmsNrMobilsms_nr_mobil = static_cast<TWideStringField*>(FindComponent(QStringLiteral("dsSmsNrMobilsms_nr_mobil")));
    dsSmsNrMobilsms_tip_mesaj = static_cast<TWideStringField*>(FindComponent(QStringLiteral("dsSmsNrMobilsms_tip_mesaj")));

    Layout1 = new TLayout(this);
    Layout1->SetName(QStringLiteral("Layout1"));
    Layout1->SetParent(this);
    Layout1->SetAlign(TAlignLayout::Top);
    Layout1->SetHeight(42);

    Label1 = new TLabel(this);
    Label1->SetName(QStringLiteral("Label1"));
    Label1->SetParent(Layout1);
    Label1->SetBounds(8, 8, 440, 26);
    Label1->SetText(QStringLiteral("Numere de telefoane mobile pentru primire SMS"));
    Label1->SetFontSize(15);
    Label1->SetBold(true);
    Label1->SetFontColor(TAlphaColors::Tomato);

    Layout2 = new TLayout(this);
    Layout2->SetName(QStringLiteral("Layout2"));
    Layout2->SetParent(this);
    Layout2->SetAlign(TAlignLayout::Client);

    Grid1 = new TGrid(this);
    Grid1->SetName(QStringLiteral("Grid1"));
    Grid1->SetParent(Layout2);
    Grid1->SetAlign(TAlignLayout::Client);
    Grid1->SetOptions(TGridOption::AlternatingRowBackground | TGridOption::Editing | TGridOption::ColumnResize |
                      TGridOption::ColumnMove | TGridOption::ColLines | TGridOption::RowLines | TGridOption::RowSelect |
                      TGridOption::Tabs | TGridOption::Header | TGridOption::HeaderClick |
                      TGridOption::AutoDisplacement);

    Layout3 = new TLayout(this);
    Layout3->SetName(QStringLiteral("Layout3"));
    Layout3->SetParent(Layout2);
    Layout3->SetAlign(TAlignLayout::Top);
    Layout3->SetHeight(41);

    BindNavigator1 = new TBindNavigator(this);
    BindNavigator1->SetName(QStringLiteral("BindNavigator1"));
    BindNavigator1->SetParent(Layout3);
    BindNavigator1->SetBounds(104, 8, 240, 25);
    BindNavigator1->CornerRadius = 4;
    BindNavigator1->SetTabOrder(0);

    ButtonCauta = new TButton(this);
    ButtonCauta->SetName(QStringLiteral("ButtonCauta"));
    ButtonCauta->SetParent(Layout3);
    ButtonCauta->SetBounds(8, 8, 80, 25);
    ButtonCauta->SetText(QStringLiteral("Cauta"));
    ButtonCauta->SetPressedFontColor(TAlphaColors::Tomato);
    ButtonCauta->SetTabOrder(1);
    ButtonCauta->OnClick = MethodEvent(this, &TwSmsNrMobil::ButtonCautaClick);

    ButtonTipMesaj = new TButton(this);
    ButtonTipMesaj->SetName(QStringLiteral("ButtonTipMesaj"));
    ButtonTipMesaj->SetParent(Layout3);
    ButtonTipMesaj->SetBounds(361, 8, 128, 25);
    ButtonTipMesaj->SetText(QStringLiteral("Selecteaza tip mesaj"));
    ButtonTipMesaj->SetPressedFontColor(TAlphaColors::Tomato);
    ButtonTipMesaj->SetTabOrder(2);
    ButtonTipMesaj->OnClick = MethodEvent(this, &TwSmsNrMobil::ButtonTipMesajClick);

    BindSourceDB1 = new TBindSourceDB(this);
    BindSourceDB1->SetName(QStringLiteral("BindSourceDB1"));
    BindSourceDB1->SetDataSet(dsSmsNrMobil);

    BindingsList1 = new TBindingsList(this);
    BindingsList1->SetName(QStringLiteral("BindingsList1"));

    LinkGridToDataSourceBindSourceDB1 = new TLinkGridToDataSource(BindingsList1);
    LinkGridToDataSourceBindSourceDB1->SetName(QStringLiteral("LinkGridToDataSourceBindSourceDB1"));
    {
        TLinkGridColumn number;
        number.MemberName = QStringLiteral("sms_nr_mobil");
        number.Width = 150;
        TLinkGridColumn type;
        type.MemberName = QStringLiteral("sms_tip_mesaj");
        type.Width = 500;
        type.ReadOnly = true;
        LinkGridToDataSourceBindSourceDB1->Columns() = {number, type};
    }
    LinkGridToDataSourceBindSourceDB1->SetDataSource(BindSourceDB1);
    LinkGridToDataSourceBindSourceDB1->SetGridControl(Grid1);

    BindNavigator1->SetDataSource(BindSourceDB1);
}
