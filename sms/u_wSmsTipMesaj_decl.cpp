// Declaration of the message-type picker: the type query with its SQL lines
// and fields, the layouts, the read-only grid with its link and "OK".
#include "sms/u_wSmsTipMesaj.h"

#include "platform/bind/declare.h"

namespace {

// Expanded with the owner set, it provides kFields_dsSmsTipMesaj, used by the query declaration
// below.
#define VDZ_FIELD_LIST "sms/u_wSmsTipMesaj_fields.inc"
#define VDZ_FIELD_OWNER TwSmsTipMesaj
#include "platform/data/fielddecls.inc"

// Rows come sorted by type name.
const char* const kSqlSmsTipMesaj[] = {"select *", "from sms_tip_mesaj", "order by sms_tip_mesaj", ";"};

const TQueryDecl<TwSmsTipMesaj> kQueries[] = {
    {.member = &TwSmsTipMesaj::dsSmsTipMesaj, .name = "dsSmsTipMesaj", .sql = kSqlSmsTipMesaj,
     .fields = kFields_dsSmsTipMesaj, .connection = "dmCon.conVux"},
};

}  // namespace

void TwSmsTipMesaj::LoadDeclaration()
{
    SetCaption(QStringLiteral("wSmsTipMesaj"));
    SetClientWidth(517);
    SetClientHeight(411);
    OnShow = MethodEvent(this, &TwSmsTipMesaj::FormShow);

    // Must come before BindSourceDB1 is given dsSmsTipMesaj, which this call creates.
    DeclareQueries<TwSmsTipMesaj>(this, kQueries);

    Layout1 = Add<TLayout>("Layout1");
    Layout1->SetAlign(TAlignLayout::Top);
    Layout1->SetHeight(42);

    Label1 = Add<TLabel>("Label1", Layout1);
    Label1->SetBounds(8, 8, 300, 26);
    Label1->SetText(QStringLiteral("Tipuri de mesaje"));
    Label1->SetFontSize(15);
    Label1->SetBold(true);
    Label1->SetFontColor(TAlphaColors::Tomato);

    Layout2 = Add<TLayout>("Layout2");
    Layout2->SetAlign(TAlignLayout::Client);

    Grid1 = Add<TGrid>("Grid1", Layout2);
    Grid1->SetAlign(TAlignLayout::Client);
    // Editing is among the options, but both linked columns are read-only.
    Grid1->SetOptions(TGridOption::AlternatingRowBackground | TGridOption::Editing | TGridOption::ColumnResize |
                      TGridOption::ColumnMove | TGridOption::ColLines | TGridOption::RowLines | TGridOption::RowSelect |
                      TGridOption::Header | TGridOption::HeaderClick | TGridOption::AutoDisplacement);

    // A child of the form, not of Layout2, aligned to the bottom under the client-aligned grid
    // area.
    Layout3 = Add<TLayout>("Layout3");
    Layout3->SetAlign(TAlignLayout::Bottom);
    Layout3->SetHeight(51);

    ButtonOk = Add<TButton>("ButtonOk", Layout3);
    ButtonOk->SetBounds(416, 16, 80, 25);
    // The anchors keep OK at its distance from the right and bottom edges: 416 + 80 = 496 leaves
    // 21 of the 517 width.
    ButtonOk->SetAnchors(TAnchorKind::akRight | TAnchorKind::akBottom);
    ButtonOk->SetText(QStringLiteral("OK"));
    // Clicking closes the modal picker with mrOk; the recipients screen then copies sms_tip_mesaj
    // from the current row.
    ButtonOk->SetModalResult(mrOk);
    ButtonOk->SetPressedFontColor(TAlphaColors::Tomato);

    BindSourceDB1 = Add<TBindSourceDB>("BindSourceDB1");
    // The grid and the caller both read dsSmsTipMesaj, so the row selected in the grid is the one
    // copied.
    BindSourceDB1->SetDataSet(dsSmsTipMesaj);

    BindingsList1 = Add<TBindingsList>("BindingsList1");

    LinkGridToDataSourceBindSourceDB1 = new TLinkGridToDataSource(BindingsList1);
    LinkGridToDataSourceBindSourceDB1->SetName(QStringLiteral("LinkGridToDataSourceBindSourceDB1"));
    LinkGridToDataSourceBindSourceDB1->Columns() = {
        {.MemberName = QStringLiteral("sms_tip_mesaj"), .Width = 350, .ReadOnly = true},
        {.MemberName = QStringLiteral("sms_tip_mesaj_obs"), .Width = 100, .ReadOnly = true},
    };
    LinkGridToDataSourceBindSourceDB1->SetDataSource(BindSourceDB1);
    LinkGridToDataSourceBindSourceDB1->SetGridControl(Grid1);
}
