// The recipients screen: its declaration, the role gate, "Cauta", and what
// closing and showing it again keeps.
#include "tests/sms/nrmobil_fixture.h"

#include <QHeaderView>

namespace {

using Columns = std::vector<std::tuple<QString, int, bool>>;

// Flattens each link column into a (member name, width, read-only) tuple so that one comparison
// checks every column, and their order, against an expected list.
Columns LinkColumns(TLinkGridToDataSource* link)
{
    Columns out;
    for (const TLinkGridColumn& c : link->Columns())
        out.emplace_back(c.MemberName, c.Width, c.ReadOnly);
    return out;
}

// Packs a control's position and size into one rectangle, so each layout check is one comparison
// and a failure prints all four numbers together.
QRectF Bounds(const TControl* c)
{
    return QRectF(c->PositionX(), c->PositionY(), c->Width(), c->Height());
}

TEST_F(SmsScreenTest, RecipientsScreenIsDeclaredWithItsQueryLayoutsGridAndNavigator)
{
    EXPECT_EQ(screen->Name(), "wSmsNrMobil");
    EXPECT_EQ(screen->Caption(), "wSmsNrMobil");
    EXPECT_EQ(screen->ClientWidth(), 691);
    EXPECT_EQ(screen->ClientHeight(), 421);
    EXPECT_FALSE(screen->Visible());

    TPgQuery* q = screen->dsSmsNrMobil;
    // The query has no WHERE and no parameters, and sorts by number and then by type, so the grid
    // lists the rows in the same order as SeedRows. That is why two rows with the number
    // 0722000001 show ALARMA before STOC.
    EXPECT_EQ(q->SQL(), QStringList({"select * ", "from sms_nr_mobil", "order by sms_nr_mobil,", "         sms_tip_mesaj", ";"}));
    EXPECT_EQ(q->Connection(), dmCon->conVux);
    EXPECT_FALSE(q->Active());
    EXPECT_EQ(q->Params().Count(), 0);
    // ASSERT, not EXPECT, so the test stops before Fields()[0] and Fields()[1] are read when the
    // query has fewer than two fields.
    ASSERT_EQ(q->Fields().size(), 2u);
    EXPECT_EQ(q->Fields()[0], screen->dsSmsNrMobilsms_nr_mobil);
    EXPECT_EQ(q->Fields()[1], screen->dsSmsNrMobilsms_tip_mesaj);
    // Both columns are required 41-character wide strings owned by the form. Because of Required,
    // a post with no number is refused, as the empty-list picker test shows.
    for (TField* f : q->Fields()) {
        EXPECT_EQ(f->DataType(), ftWideString);
        EXPECT_EQ(f->Size, 41);
        EXPECT_TRUE(f->Required);
        EXPECT_EQ(f->Owner(), screen);
    }
    EXPECT_EQ(screen->dsSmsNrMobilsms_nr_mobil->Name(), "dsSmsNrMobilsms_nr_mobil");
    EXPECT_EQ(screen->dsSmsNrMobilsms_tip_mesaj->FieldName, "sms_tip_mesaj");

    EXPECT_EQ(screen->Layout1->Parent(), screen);
    EXPECT_EQ(screen->Layout1->Align(), TAlignLayout::Top);
    EXPECT_EQ(screen->Layout1->Height(), 42);
    EXPECT_EQ(screen->Label1->Parent(), screen->Layout1);
    EXPECT_EQ(screen->Label1->Text(), "Numere de telefoane mobile pentru primire SMS");
    EXPECT_EQ(screen->Label1->PositionX(), 8);
    EXPECT_EQ(screen->Label1->PositionY(), 8);
    EXPECT_EQ(screen->Label1->FontSize(), 15);
    EXPECT_TRUE(screen->Label1->Bold());
    EXPECT_EQ(screen->Label1->FontColor(), 0xFFFF6347u);

    // Layout2 fills the rest; inside it the button band on top, the grid below.
    EXPECT_EQ(screen->Layout2->Align(), TAlignLayout::Client);
    // Layout1 takes the top 42 pixels, so the client-aligned Layout2 starts at y 42 and is 421 -
    // 42 = 379 tall.
    EXPECT_EQ(Bounds(screen->Layout2), QRectF(0, 42, 691, 379));
    EXPECT_EQ(screen->Layout3->Parent(), screen->Layout2);
    EXPECT_EQ(Bounds(screen->Layout3), QRectF(0, 0, 691, 41));
    EXPECT_EQ(screen->Grid1->Parent(), screen->Layout2);
    EXPECT_EQ(screen->Grid1->Align(), TAlignLayout::Client);
    // These coordinates are relative to Layout2. The grid sits below the 41-pixel button band and
    // is 379 - 41 = 338 tall.
    EXPECT_EQ(Bounds(screen->Grid1), QRectF(0, 41, 691, 338));
    // This set is the picker grid's set plus Tabs; the two declaration tests differ only in that
    // flag.
    EXPECT_EQ(screen->Grid1->Options(),
              TGridOption::AlternatingRowBackground | TGridOption::Editing | TGridOption::ColumnResize |
                  TGridOption::ColumnMove | TGridOption::ColLines | TGridOption::RowLines | TGridOption::RowSelect |
                  TGridOption::Tabs | TGridOption::Header | TGridOption::HeaderClick | TGridOption::AutoDisplacement);

    EXPECT_EQ(screen->BindNavigator1->Parent(), screen->Layout3);
    EXPECT_EQ(Bounds(screen->BindNavigator1), QRectF(104, 8, 240, 25));
    EXPECT_EQ(screen->BindNavigator1->CornerRadius, 4);
    EXPECT_TRUE(screen->BindNavigator1->ConfirmDelete);
    EXPECT_EQ(screen->BindNavigator1->DataSource(), screen->BindSourceDB1);
    // The navigator comes before both buttons in the tab order, wherever it sits between them on
    // screen.
    EXPECT_LT(screen->BindNavigator1->TabOrder(), screen->ButtonCauta->TabOrder());
    EXPECT_LT(screen->BindNavigator1->TabOrder(), screen->ButtonTipMesaj->TabOrder());

    struct ButtonCase {
        TButton* button;
        const char* text;
        QRectF bounds;
    };
    // Both buttons share parent, pressed colour and ModalResult mrNone, and each has a click
    // handler. Only the text and bounds differ between the cases.
    for (const ButtonCase& b : {ButtonCase{screen->ButtonCauta, "Cauta", QRectF(8, 8, 80, 25)},
                                ButtonCase{screen->ButtonTipMesaj, "Selecteaza tip mesaj", QRectF(361, 8, 128, 25)}}) {
        // Tags any failure inside the loop with the button's text, so it is clear which of the two
        // cases failed.
        SCOPED_TRACE(b.text);
        EXPECT_EQ(b.button->Parent(), screen->Layout3);
        EXPECT_EQ(b.button->Text(), b.text);
        EXPECT_EQ(Bounds(b.button), b.bounds);
        EXPECT_EQ(b.button->PressedFontColor(), 0xFFFF6347u);
        EXPECT_EQ(b.button->ModalResult(), mrNone);
        EXPECT_TRUE(b.button->OnClick);
    }

    EXPECT_EQ(screen->BindSourceDB1->DataSet(), q);
    EXPECT_EQ(screen->BindingsList1->Owner(), screen);
    TLinkGridToDataSource* link = screen->LinkGridToDataSourceBindSourceDB1;
    EXPECT_EQ(link->Name(), "LinkGridToDataSourceBindSourceDB1");
    EXPECT_EQ(link->DataSource(), screen->BindSourceDB1);
    EXPECT_EQ(link->GridControl(), screen->Grid1);
    // The number column is editable and the type column is read-only. This is what the grid test's
    // check on the editable cell flags relies on, and the type is changed only through the picker.
    EXPECT_EQ(LinkColumns(link), (Columns{{"sms_nr_mobil", 150, false}, {"sms_tip_mesaj", 500, true}}));
    EXPECT_EQ(screen->Grid1->ColumnCount(), 2);
    // These checks show that the link widths reach the Qt view's header, not only the link's own
    // column list.
    EXPECT_EQ(screen->Grid1->View()->horizontalHeader()->sectionSize(0), 150);
    EXPECT_EQ(screen->Grid1->View()->horizontalHeader()->sectionSize(1), 500);
}

TEST_F(SmsScreenTest, PickerIsDeclaredWithItsQueryReadOnlyGridAndOkButton)
{
    EXPECT_EQ(picker->Name(), "wSmsTipMesaj");
    EXPECT_EQ(picker->Caption(), "wSmsTipMesaj");
    EXPECT_EQ(picker->ClientWidth(), 517);
    EXPECT_EQ(picker->ClientHeight(), 411);

    TPgQuery* q = picker->dsSmsTipMesaj;
    // The picker's query has no parameters and sorts by type, which gives the order of kPickerRows
    // in the picker tests.
    EXPECT_EQ(q->SQL(), QStringList({"select *", "from sms_tip_mesaj", "order by sms_tip_mesaj", ";"}));
    EXPECT_EQ(q->Connection(), dmCon->conVux);
    EXPECT_FALSE(q->Active());
    ASSERT_EQ(q->Fields().size(), 2u);
    EXPECT_EQ(q->Fields()[0], picker->dsSmsTipMesajsms_tip_mesaj);
    EXPECT_EQ(q->Fields()[1], picker->dsSmsTipMesajsms_tip_mesaj_obs);
    EXPECT_EQ(picker->dsSmsTipMesajsms_tip_mesaj->DataType(), ftWideString);
    EXPECT_EQ(picker->dsSmsTipMesajsms_tip_mesaj->Size, 41);
    EXPECT_TRUE(picker->dsSmsTipMesajsms_tip_mesaj->Required);
    // The description column is a wide memo and is not required, unlike the type column it is
    // listed next to.
    EXPECT_EQ(picker->dsSmsTipMesajsms_tip_mesaj_obs->DataType(), ftWideMemo);
    EXPECT_FALSE(picker->dsSmsTipMesajsms_tip_mesaj_obs->Required);
    EXPECT_EQ(picker->dsSmsTipMesajsms_tip_mesaj_obs->Name(), "dsSmsTipMesajsms_tip_mesaj_obs");

    EXPECT_EQ(picker->Label1->Text(), "Tipuri de mesaje");
    EXPECT_EQ(picker->Label1->PositionX(), 8);
    EXPECT_EQ(picker->Label1->PositionY(), 8);
    EXPECT_EQ(picker->Label1->FontSize(), 15);
    EXPECT_TRUE(picker->Label1->Bold());
    EXPECT_EQ(picker->Label1->FontColor(), 0xFFFF6347u);
    EXPECT_EQ(Bounds(picker->Layout1), QRectF(0, 0, 517, 42));
    EXPECT_EQ(Bounds(picker->Layout3), QRectF(0, 360, 517, 51));
    EXPECT_EQ(picker->Layout3->Align(), TAlignLayout::Bottom);
    EXPECT_EQ(Bounds(picker->Layout2), QRectF(0, 42, 517, 318));
    EXPECT_EQ(picker->Grid1->Parent(), picker->Layout2);
    EXPECT_EQ(Bounds(picker->Grid1), QRectF(0, 0, 517, 318));
    // Same options as the recipients grid but without Tabs.
    EXPECT_EQ(picker->Grid1->Options(),
              TGridOption::AlternatingRowBackground | TGridOption::Editing | TGridOption::ColumnResize |
                  TGridOption::ColumnMove | TGridOption::ColLines | TGridOption::RowLines | TGridOption::RowSelect |
                  TGridOption::Header | TGridOption::HeaderClick | TGridOption::AutoDisplacement);

    EXPECT_EQ(picker->ButtonOk->Parent(), picker->Layout3);
    EXPECT_EQ(picker->ButtonOk->Text(), "OK");
    EXPECT_EQ(picker->ButtonOk->ModalResult(), mrOk);
    EXPECT_EQ(Bounds(picker->ButtonOk), QRectF(416, 16, 80, 25));
    EXPECT_EQ(picker->ButtonOk->Anchors(), TAnchorKind::akRight | TAnchorKind::akBottom);
    EXPECT_EQ(picker->ButtonOk->PressedFontColor(), 0xFFFF6347u);
    // Anchored right and bottom: "OK" keeps to the window's lower right corner.
    picker->SetClientWidth(617);
    // The width grows by 100 and the height by 40. A button anchored right and bottom moves with
    // the edges: its x goes from 416 to 516 and its y stays 16 inside Layout3. The bottom-aligned
    // Layout3 moves from y 360 to 451 - 51 = 400.
    picker->SetClientHeight(451);
    EXPECT_EQ(Bounds(picker->ButtonOk), QRectF(516, 16, 80, 25));
    EXPECT_EQ(Bounds(picker->Layout3), QRectF(0, 400, 617, 51));

    EXPECT_EQ(picker->BindSourceDB1->DataSet(), q);
    TLinkGridToDataSource* link = picker->LinkGridToDataSourceBindSourceDB1;
    EXPECT_EQ(link->DataSource(), picker->BindSourceDB1);
    EXPECT_EQ(link->GridControl(), picker->Grid1);
    EXPECT_EQ(LinkColumns(link), (Columns{{"sms_tip_mesaj", 350, true}, {"sms_tip_mesaj_obs", 100, true}}));
}

// The program creates the connection module before both forms; a form made
// first still gets its connection once the module appears.
TEST_F(SmsScreenTest, QueriesFindTheBusinessConnectionWhicheverIsCreatedFirst)
{
    // Starts from an empty application so that the forms can be created before the connection
    // module, the reverse of the fixture's order.
    ResetApplication();
    // Error text is collected in shown, so an exception in a form's creation would surface in the
    // test's assertions.
    Application->SetExceptionPresenter([this](const QString& text) { shown << text; });
    wSmsNrMobil = CreateFormInstance<TwSmsNrMobil>(Application);
    wSmsTipMesaj = CreateFormInstance<TwSmsTipMesaj>(Application);
    // With no connection module yet, the query has no connection. Creating the form does not fail.
    EXPECT_EQ(wSmsNrMobil->dsSmsNrMobil->Connection(), nullptr);
    dmCon = CreateFormInstance<TdmCon>(Application);
    // Creating the module afterwards fills in the connection on both forms that already exist.
    EXPECT_EQ(wSmsNrMobil->dsSmsNrMobil->Connection(), dmCon->conVux);
    EXPECT_EQ(wSmsTipMesaj->dsSmsTipMesaj->Connection(), dmCon->conVux);
}

// One role to try: the suffix for the test name, the role text given to glUserRol, and whether the
// screen should open.
struct RoleCase {
    const char* name;
    const char* role;
    bool admitted;
    // Googletest calls PrintTo when it prints a parameter in a failure message. The quotes make a
    // trailing blank or an empty role visible.
    friend void PrintTo(const RoleCase& c, std::ostream* os)
    {
        *os << '"' << c.role << (c.admitted ? "\" admitted" : "\" refused");
    }
};

class RoleGateTest : public SmsScreenTest, public ::testing::WithParamInterface<RoleCase> {};

TEST_P(RoleGateTest, OnlyTheExactRoleConfigSeesTheScreen)
{
    const RoleCase c = GetParam();
    // The role is set before any showing, so it applies to both passes of the loop.
    dmCon->glUserRol = QString::fromUtf8(c.role);
    // The refusal text puts the role in quotes and ends with a space, so an exact comparison also
    // checks that trailing space.
    const QString message = QStringLiteral("Rolul \"") + c.role + QStringLiteral("\" nu poate accesa acest meniu. ");

    // The screen is shown twice, to prove the gate runs at every showing and not only the first.
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        // Clearing before each showing lets the check below expect exactly one message, or none,
        // per showing.
        shown.clear();
        ShowScreen();
        EXPECT_EQ(screen->Visible(), c.admitted);
        EXPECT_EQ(shown, c.admitted ? QStringList() : QStringList{message});
        // The show handler opens nothing.
        EXPECT_FALSE(screen->dsSmsNrMobil->Active());
        // The grid stays empty whether or not the role is admitted, because only Cauta opens the
        // list.
        EXPECT_EQ(GridRows(screen->Grid1), QStringList());
        screen->Close();
    }
}

// The last argument names each instance after RoleCase::name, for example
// Roles/RoleGateTest.OnlyTheExactRoleConfigSeesTheScreen/TrailingBlank. Only the exact lowercase
// "config" is admitted: a capital letter, a trailing blank, an empty role or another role are each
// refused.
INSTANTIATE_TEST_SUITE_P(Roles, RoleGateTest,
                         ::testing::Values(RoleCase{"Exact", "config", true}, RoleCase{"Capital", "Config", false},
                                           RoleCase{"TrailingBlank", "config ", false},
                                           RoleCase{"Empty", "", false}, RoleCase{"Other", "admin", false}),
                         [](const ::testing::TestParamInfo<RoleCase>& i) { return std::string(i.param.name); });

TEST_F(SmsScreenTest, CautaOpensTheListSortedThenReadsItAgain)
{
    ShowScreen();
    EXPECT_EQ(GridRows(screen->Grid1), QStringList());
    screen->ButtonCauta->Click();
    EXPECT_TRUE(screen->dsSmsNrMobil->Active());
    EXPECT_EQ(GridRows(screen->Grid1), SeedRows());
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();

    // Another program changes the table; the next press shows the change and
    // keeps the current row.
    screen->dsSmsNrMobil->SetRecNo(3);
    // The new row sorts first and the update changes the type of row 3. Both happen outside the
    // open query.
    testdb::Exec("vux1", "insert into sms_nr_mobil values ('0700000000', 'STOC'); "
                         "update sms_nr_mobil set sms_tip_mesaj = 'ALARMA' where sms_nr_mobil = '0744000002'");
    screen->ButtonCauta->Click();
    EXPECT_EQ(GridRows(screen->Grid1),
              QStringList({"0700000000|STOC", "0722000001|ALARMA", "0722000001|STOC", "0744000002|ALARMA"}));
    // The record number is kept, not the record. Row 3 was 0744000002|FACTURI. After the insert,
    // row 3 of the new list is 0722000001|STOC.
    EXPECT_EQ(screen->dsSmsNrMobilsms_nr_mobil->AsWideString(), "0722000001");
    EXPECT_EQ(screen->dsSmsNrMobilsms_tip_mesaj->AsWideString(), "STOC");
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
}

TEST_F(SmsScreenTest, CautaPostsAPendingEditBeforeReadingAgain)
{
    ShowAndSearch();
    // Row 3 in sorted order is 0744000002|FACTURI, the row that expected below shows changed.
    screen->dsSmsNrMobil->SetRecNo(3);
    ASSERT_TRUE(TypeIntoCell(screen->Grid1, 0, "0744999999"));
    EXPECT_EQ(screen->dsSmsNrMobil->State(), TDataSetState::dsEdit);
    // The edit is still only in the dataset; the table keeps the seed rows until something posts.
    EXPECT_EQ(TableRows(), SeedRows()) << "typing alone does not post";

    // The Cauta press posts the pending edit before the list is read again. Afterwards the dataset
    // is in browse state and the grid and the table agree.
    screen->ButtonCauta->Click();
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
    EXPECT_EQ(screen->dsSmsNrMobil->State(), TDataSetState::dsBrowse);
    const QStringList expected{"0722000001|ALARMA", "0722000001|STOC", "0744999999|FACTURI"};
    EXPECT_EQ(TableRows(), expected);
    EXPECT_EQ(GridRows(screen->Grid1), expected);
}

TEST_F(SmsScreenTest, ClosingAndShowingAgainKeepsRowsCurrentRowAndPendingEdit)
{
    ShowAndSearch();
    // Record 2 is 0722000001|STOC. The grid shows it as row 1, because grid rows start at 0.
    screen->dsSmsNrMobil->SetRecNo(2);
    ASSERT_TRUE(TypeIntoCell(screen->Grid1, 0, "0722123456"));
    // Closing only hides the screen. The query stays open and keeps its dsEdit state and its typed
    // value.
    screen->Close();
    EXPECT_FALSE(screen->Visible());

    // The second showing neither reads the list again nor cancels the edit. The checks below find
    // the same record, state and typed number.
    ShowScreen();
    EXPECT_TRUE(screen->Visible());
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
    EXPECT_TRUE(screen->dsSmsNrMobil->Active());
    EXPECT_EQ(screen->dsSmsNrMobil->State(), TDataSetState::dsEdit);
    EXPECT_EQ(screen->dsSmsNrMobil->RecNo(), 2);
    EXPECT_EQ(screen->dsSmsNrMobilsms_nr_mobil->AsWideString(), "0722123456");
    EXPECT_EQ(screen->Grid1->View()->currentIndex().row(), 1);
    EXPECT_EQ(GridRows(screen->Grid1),
              QStringList({"0722000001|ALARMA", "0722123456|STOC", "0744000002|FACTURI"}));
    // The table still holds the seed rows, because closing and showing again posted nothing.
    EXPECT_EQ(TableRows(), SeedRows());
}

}  // namespace
