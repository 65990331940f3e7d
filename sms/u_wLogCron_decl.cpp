// Declaration of the log screen: controls, the bind source over
// dmVux_cl.dsLogCron, the grid link and its columns.
#include "sms/u_wLogCron.h"

void TwLogCron::LoadDeclaration()
{
    SetCaption(QStringLiteral("wLogCron"));
    SetClientWidth(917);
    SetClientHeight(497);

    Layout1 = Add<TLayout>("Layout1");
    Layout1->SetAlign(TAlignLayout::Top);
    // 73 leaves room for the label row below the buttons: LabelFilterF ends at 58 + 12 = 70.
    Layout1->SetHeight(73);

    Label1 = Add<TLabel>("Label1", Layout1);
    Label1->SetPosition(8, 8);
    Label1->SetText(QStringLiteral("LogCron"));
    Label1->SetFontSize(15);
    Label1->SetBold(true);
    Label1->SetFontColor(TAlphaColors::Tomato);

    DateEdit1 = Add<TDateEdit>("DateEdit1", Layout1);
    DateEdit1->SetBounds(8, 32, 100, 25);

    // "Cauta" and "Filter": declared width, the default height.
    const struct {
        // Refers to the form's pointer member, so the loop fills Button1 and ButtonFilter
        // directly.
        TButton*& button;
        const char* name;
        const char* text;
        double x, y, w;
    } buttons[] = {
        {Button1, "Button1", "Cauta", 120, 32, 90},
        {ButtonFilter, "ButtonFilter", "Filter", 232, 32, 80},
    };
    for (const auto& b : buttons) {
        b.button = Add<TButton>(b.name, Layout1);
        // SetPosition and SetWidth instead of SetBounds leave the height untouched.
        b.button->SetPosition(b.x, b.y);
        b.button->SetWidth(b.w);
        b.button->SetText(QString::fromLatin1(b.text));
        b.button->SetPressedFontColor(TAlphaColors::Tomato);
    }

    LabelFilterF = Add<TLabel>("LabelFilterF", Layout1);
    // Placed under ButtonFilter at the same x; ButtonFilterClick hands this label to the filter
    // dialog as LabelFilter.
    LabelFilterF->SetBounds(232, 58, 297, 12);
    LabelFilterF->SetText(QStringLiteral("No filtering..."));
    LabelFilterF->SetFontSize(10);
    LabelFilterF->SetFontColor(TAlphaColors::Tomato);

    Layout2 = Add<TLayout>("Layout2");
    Layout2->SetAlign(TAlignLayout::Client);

    Grid1 = Add<TGrid>("Grid1", Layout2);
    Grid1->SetAlign(TAlignLayout::Client);
    Grid1->SetOptions(TGridOption::AlternatingRowBackground | TGridOption::Editing | TGridOption::ColumnResize |
                      TGridOption::ColumnMove | TGridOption::ColLines | TGridOption::RowLines |
                      TGridOption::RowSelect | TGridOption::Header | TGridOption::HeaderClick |
                      TGridOption::AutoDisplacement);

    // Created with no dataset; the callback below sets dmVux_cl's dsLogCron on it once that
    // reference is available, capturing the bind source pointer rather than the form.
    BindSourceDB1 = Add<TBindSourceDB>("BindSourceDB1");
    // The data module is created after this screen.
    Application->RequireReference<TDataSet>("dmVux_cl", "dsLogCron",
                                            [s = BindSourceDB1](TDataSet* ds) { s->SetDataSet(ds); });

    BindingsList1 = Add<TBindingsList>("BindingsList1");

    // Added to the form directly, not created as a child of BindingsList1; ButtonFilterClick hands
    // it to the filter dialog as lk.
    LinkGridToDataSourceBindSourceDB1 = Add<TLinkGridToDataSource>("LinkGridToDataSourceBindSourceDB1");
    LinkGridToDataSourceBindSourceDB1->SetDataSource(BindSourceDB1);
    LinkGridToDataSourceBindSourceDB1->SetGridControl(Grid1);
    // A reference, so push_back below adds to the link's own column list.
    auto& columns = LinkGridToDataSourceBindSourceDB1->Columns();
    // Three columns of 150 and mesaj at 400 take 850 of the 917 client width.
    for (const auto& [member, width] : {std::pair{"data_log", 150}, {"aplic", 150}, {"tip_mesaj", 150}, {"mesaj", 400}}) {
        TLinkGridColumn c;
        c.MemberName = QString::fromLatin1(member);
        c.Width = width;
        columns.push_back(c);
    }

    // Only FormCreate and the two buttons get handlers; FormCreate puts DateEdit1 seven days back.
    OnCreate = MethodEvent(this, &TwLogCron::FormCreate);
    Button1->OnClick = MethodEvent(this, &TwLogCron::Button1Click);
    ButtonFilter->OnClick = MethodEvent(this, &TwLogCron::ButtonFilterClick);
}
