// Declaration of the log screen: controls, the bind source over
// dmVux_cl.dsLogCron, the grid link and its columns.
#include "sms/u_wLogCron.h"

void TwLogCron::LoadDeclaration()
{
    SetCaption(QStringLiteral("wLogCron"));
    SetClientWidth(917);
    SetClientHeight(497);

    Layout1 = new TLayout(this);
    Layout1->SetName(QStringLiteral("Layout1"));
    Layout1->SetParent(this);
    Layout1->SetAlign(TAlignLayout::Top);
    Layout1->SetHeight(73);

    Label1 = new TLabel(this);
    Label1->SetName(QStringLiteral("Label1"));
    Label1->SetParent(Layout1);
    Label1->SetPosition(8, 8);
    Label1->SetText(QStringLiteral("LogCron"));
    Label1->SetFontSize(15);
    Label1->SetBold(true);
    Label1->SetFontColor(TAlphaColors::Tomato);

    DateEdit1 = new TDateEdit(this);
    DateEdit1->SetName(QStringLiteral("DateEdit1"));
    DateEdit1->SetParent(Layout1);
    DateEdit1->SetBounds(8, 32, 100, 25);

    Button1 = new TButton(this);
    Button1->SetName(QStringLiteral("Button1"));
    Button1->SetParent(Layout1);
    Button1->SetPosition(120, 32);
    Button1->SetWidth(90);
    Button1->SetText(QStringLiteral("Cauta"));
    Button1->SetPressedFontColor(TAlphaColors::Tomato);

    ButtonFilter = new TButton(this);
    ButtonFilter->SetName(QStringLiteral("ButtonFilter"));
    ButtonFilter->SetParent(Layout1);
    ButtonFilter->SetPosition(232, 32);
    ButtonFilter->SetWidth(80);
    ButtonFilter->SetText(QStringLiteral("Filter"));
    ButtonFilter->SetPressedFontColor(TAlphaColors::Tomato);

    LabelFilterF = new TLabel(this);
    LabelFilterF->SetName(QStringLiteral("LabelFilterF"));
    LabelFilterF->SetParent(Layout1);
    LabelFilterF->SetBounds(232, 58, 297, 12);
    LabelFilterF->SetText(QStringLiteral("No filtering..."));
    LabelFilterF->SetFontSize(10);
    LabelFilterF->SetFontColor(TAlphaColors::Tomato);

    Layout2 = new TLayout(this);
    Layout2->SetName(QStringLiteral("Layout2"));
    Layout2->SetParent(this);
    Layout2->SetAlign(TAlignLayout::Client);

    Grid1 = new TGrid(this);
    Grid1->SetName(QStringLiteral("Grid1"));
    Grid1->SetParent(Layout2);
    Grid1->SetAlign(TAlignLayout::Client);
    Grid1->SetOptions(TGridOption::AlternatingRowBackground | TGridOption::Editing | TGridOption::ColumnResize |
                      TGridOption::ColumnMove | TGridOption::ColLines | TGridOption::RowLines |
                      TGridOption::RowSelect | TGridOption::Header | TGridOption::HeaderClick |
                      TGridOption::AutoDisplacement);

    BindSourceDB1 = new TBindSourceDB(this);
    BindSourceDB1->SetName(QStringLiteral("BindSourceDB1"));
    // The data module is created after this screen.
    Application->RequireReference(QStringLiteral("dmVux_cl"), QStringLiteral("dsLogCron"),
                                  [s = BindSourceDB1](TComponent* c) { s->SetDataSet(static_cast<TDataSet*>(c)); });

    BindingsList1 = new TBindingsList(this);
    BindingsList1->SetName(QStringLiteral("BindingsList1"));

    LinkGridToDataSourceBindSourceDB1 = new TLinkGridToDataSource(this);
    LinkGridToDataSourceBindSourceDB1->SetName(QStringLiteral("LinkGridToDataSourceBindSourceDB1"));
    LinkGridToDataSourceBindSourceDB1->SetDataSource(BindSourceDB1);
    LinkGridToDataSourceBindSourceDB1->SetGridControl(Grid1);
    auto& columns = LinkGridToDataSourceBindSourceDB1->Columns();
    for (const auto& [member, width] : {std::pair{"data_log", 150}, {"aplic", 150}, {"tip_mesaj", 150}, {"mesaj", 400}}) {
        TLinkGridColumn c;
        c.MemberName = QString::fromLatin1(member);
        c.Width = width;
        columns.push_back(c);
    }

    OnCreate = MethodEvent(this, &TwLogCron::FormCreate);
    Button1->OnClick = MethodEvent(this, &TwLogCron::Button1Click);
    ButtonFilter->OnClick = MethodEvent(this, &TwLogCron::ButtonFilterClick);
}
