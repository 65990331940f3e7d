// Declaration of the message-type picker: the type query with its SQL lines
// and fields, the layouts, the read-only grid with its link and "OK".
#include "sms/u_wSmsTipMesaj.h"

#include "platform/data/fielddecl.h"

namespace {

const TFieldDecl kSmsTipMesajFields[] = {
    {"sms_tip_mesaj", ftWideString, 41, true, false},
    {"sms_tip_mesaj_obs", ftWideMemo, 0, false, false},
};

}  // namespace

void TwSmsTipMesaj::LoadDeclaration()
{
    SetCaption(QStringLiteral("wSmsTipMesaj"));
    SetClientWidth(517);
    SetClientHeight(411);
    OnShow = MethodEvent(this, &TwSmsTipMesaj::FormShow);

    dsSmsTipMesaj = new TPgQuery(this);
    dsSmsTipMesaj->SetName(QStringLiteral("dsSmsTipMesaj"));
    dsSmsTipMesaj->SetSQL({"select *", "from sms_tip_mesaj", "order by sms_tip_mesaj", ";"});
    Application->RequireReference(QStringLiteral("dmCon"), QStringLiteral("conVux"), [q = dsSmsTipMesaj](TComponent* c) {
        q->SetConnection(static_cast<TPgConnection*>(c));
    });
    DeclareFields(dsSmsTipMesaj, this, kSmsTipMesajFields);
    dsSmsTipMesajsms_tip_mesaj = static_cast<TWideStringField*>(FindComponent(QStringLiteral("dsSmsTipMesajsms_tip_mesaj")));
    dsSmsTipMesajsms_tip_mesaj_obs =
        static_cast<TWideMemoField*>(FindComponent(QStringLiteral("dsSmsTipMesajsms_tip_mesaj_obs")));

    Layout1 = new TLayout(this);
    Layout1->SetName(QStringLiteral("Layout1"));
    Layout1->SetParent(this);
    Layout1->SetAlign(TAlignLayout::Top);
    Layout1->SetHeight(42);

    Label1 = new TLabel(this);
    Label1->SetName(QStringLiteral("Label1"));
    Label1->SetParent(Layout1);
    Label1->SetBounds(8, 8, 300, 26);
    Label1->SetText(QStringLiteral("Tipuri de mesaje"));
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
                      TGridOption::Header | TGridOption::HeaderClick | TGridOption::AutoDisplacement);

    Layout3 = new TLayout(this);
    Layout3->SetName(QStringLiteral("Layout3"));
    Layout3->SetParent(this);
    Layout3->SetAlign(TAlignLayout::Bottom);
    Layout3->SetHeight(51);

    ButtonOk = new TButton(this);
    ButtonOk->SetName(QStringLiteral("ButtonOk"));
    ButtonOk->SetParent(Layout3);
    ButtonOk->SetBounds(416, 16, 80, 25);
    ButtonOk->SetAnchors(TAnchorKind::akRight | TAnchorKind::akBottom);
    ButtonOk->SetText(QStringLiteral("OK"));
    ButtonOk->SetModalResult(mrOk);
    ButtonOk->SetPressedFontColor(TAlphaColors::Tomato);

    BindSourceDB1 = new TBindSourceDB(this);
    BindSourceDB1->SetName(QStringLiteral("BindSourceDB1"));
    BindSourceDB1->SetDataSet(dsSmsTipMesaj);

    BindingsList1 = new TBindingsList(this);
    BindingsList1->SetName(QStringLiteral("BindingsList1"));

    LinkGridToDataSourceBindSourceDB1 = new TLinkGridToDataSource(BindingsList1);
    LinkGridToDataSourceBindSourceDB1->SetName(QStringLiteral("LinkGridToDataSourceBindSourceDB1"));
    {
        TLinkGridColumn type;
        type.MemberName = QStringLiteral("sms_tip_mesaj");
        type.Width = 350;
        type.ReadOnly = true;
        TLinkGridColumn note;
        note.MemberName = QStringLiteral("sms_tip_mesaj_obs");
        note.Width = 100;
        note.ReadOnly = true;
        LinkGridToDataSourceBindSourceDB1->Columns() = {type, note};
    }
    LinkGridToDataSourceBindSourceDB1->SetDataSource(BindSourceDB1);
    LinkGridToDataSourceBindSourceDB1->SetGridControl(Grid1);
}
