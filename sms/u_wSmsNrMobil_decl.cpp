// Declaration of the SMS recipients screen: the recipients query with its
// SQL lines and fields, the layouts, the grid with its link and the navigator.
#include "sms/u_wSmsNrMobil.h"

#include "platform/bind/declare.h"

namespace {

// Same list as the header's fieldmembers.inc; expanded with the owner set, it provides
// kFields_dsSmsNrMobil for the query declaration below.
#define VDZ_FIELD_LIST "sms/u_wSmsNrMobil_fields.inc"
#define VDZ_FIELD_OWNER TwSmsNrMobil
#include "platform/data/fielddecls.inc"

// One array element per SQL line; sorting by number and then type keeps all types of one number
// together.
const char* const kSqlSmsNrMobil[] = {"select * ", "from sms_nr_mobil", "order by sms_nr_mobil,", "         sms_tip_mesaj", ";"};

// The connection is named as text, and the created query is stored into dsSmsNrMobil through the
// member pointer.
const TQueryDecl<TwSmsNrMobil> kQueries[] = {
    {.member = &TwSmsNrMobil::dsSmsNrMobil, .name = "dsSmsNrMobil", .sql = kSqlSmsNrMobil,
     .fields = kFields_dsSmsNrMobil, .connection = "dmCon.conVux"},
};

}  // namespace

void TwSmsNrMobil::LoadDeclaration()
{
    SetCaption(QStringLiteral("wSmsNrMobil"));
    SetClientWidth(691);
    SetClientHeight(421);
    // Wired before any component is built; FormShow hides the screen and throws for any role other
    // than config.
    OnShow = MethodEvent(this, &TwSmsNrMobil::FormShow);

    // Runs before the bind source is built, since BindSourceDB1 takes dsSmsNrMobil, which stays
    // null until this call fills it.
    DeclareQueries<TwSmsNrMobil>(this, kQueries);

    Layout1 = Add<TLayout>("Layout1");
    Layout1->SetAlign(TAlignLayout::Top);
    Layout1->SetHeight(42);

    Label1 = Add<TLabel>("Label1", Layout1);
    Label1->SetBounds(8, 8, 440, 26);
    Label1->SetText(QStringLiteral("Numere de telefoane mobile pentru primire SMS"));
    Label1->SetFontSize(15);
    Label1->SetBold(true);
    Label1->SetFontColor(TAlphaColors::Tomato);

    Layout2 = Add<TLayout>("Layout2");
    Layout2->SetAlign(TAlignLayout::Client);

    Grid1 = Add<TGrid>("Grid1", Layout2);
    Grid1->SetAlign(TAlignLayout::Client);
    Grid1->SetOptions(TGridOption::AlternatingRowBackground | TGridOption::Editing | TGridOption::ColumnResize |
                      TGridOption::ColumnMove | TGridOption::ColLines | TGridOption::RowLines | TGridOption::RowSelect |
                      TGridOption::Tabs | TGridOption::Header | TGridOption::HeaderClick |
                      TGridOption::AutoDisplacement);

    // Nested in Layout2 and aligned to its top, so the buttons sit above the grid inside the
    // client area.
    Layout3 = Add<TLayout>("Layout3", Layout2);
    Layout3->SetAlign(TAlignLayout::Top);
    Layout3->SetHeight(41);

    BindNavigator1 = Add<TBindNavigator>("BindNavigator1", Layout3);
    BindNavigator1->SetBounds(104, 8, 240, 25);
    BindNavigator1->CornerRadius = 4;
    // Tab order is navigator, Cauta, then the type button, although Cauta sits to the navigator's
    // left.
    BindNavigator1->SetTabOrder(0);

    ButtonCauta = Add<TButton>("ButtonCauta", Layout3);
    ButtonCauta->SetBounds(8, 8, 80, 25);
    ButtonCauta->SetText(QStringLiteral("Cauta"));
    ButtonCauta->SetPressedFontColor(TAlphaColors::Tomato);
    ButtonCauta->SetTabOrder(1);
    ButtonCauta->OnClick = MethodEvent(this, &TwSmsNrMobil::ButtonCautaClick);

    ButtonTipMesaj = Add<TButton>("ButtonTipMesaj", Layout3);
    ButtonTipMesaj->SetBounds(361, 8, 128, 25);
    ButtonTipMesaj->SetText(QStringLiteral("Selecteaza tip mesaj"));
    ButtonTipMesaj->SetPressedFontColor(TAlphaColors::Tomato);
    ButtonTipMesaj->SetTabOrder(2);
    ButtonTipMesaj->OnClick = MethodEvent(this, &TwSmsNrMobil::ButtonTipMesajClick);

    BindSourceDB1 = Add<TBindSourceDB>("BindSourceDB1");
    BindSourceDB1->SetDataSet(dsSmsNrMobil);

    BindingsList1 = Add<TBindingsList>("BindingsList1");

    // Owned by BindingsList1 through the constructor rather than created by Add, so its name is
    // set separately.
    LinkGridToDataSourceBindSourceDB1 = new TLinkGridToDataSource(BindingsList1);
    LinkGridToDataSourceBindSourceDB1->SetName(QStringLiteral("LinkGridToDataSourceBindSourceDB1"));
    // sms_tip_mesaj is read-only in the grid; ButtonTipMesajClick writes it from the picker
    // instead.
    LinkGridToDataSourceBindSourceDB1->Columns() = {
        {.MemberName = QStringLiteral("sms_nr_mobil"), .Width = 150},
        {.MemberName = QStringLiteral("sms_tip_mesaj"), .Width = 500, .ReadOnly = true},
    };
    LinkGridToDataSourceBindSourceDB1->SetDataSource(BindSourceDB1);
    LinkGridToDataSourceBindSourceDB1->SetGridControl(Grid1);

    // Navigator and grid share BindSourceDB1, so inserts, posts and moves act on the row the grid
    // shows.
    BindNavigator1->SetDataSource(BindSourceDB1);
}
