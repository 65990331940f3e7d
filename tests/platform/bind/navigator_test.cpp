// The record navigator: which buttons can act in which state, what each
// does, the delete question, and errors going to the application's handler.
#include "bind_fixture.h"

#include <QToolButton>

namespace {

using B = TBindNavigator;

// Checks the record navigator over an in-memory table of three rows whose number field is required
// and checked on post. Enabled reads every button in order and turns the set that can act into a
// string of initials, with a dot for each button that cannot. It also checks that each button
// widget's enabled state agrees with ButtonEnabled. The tests press buttons through BtnClick or a
// real click, and answer the delete question through the fixture's answer. They read the questions
// asked from asked and the error messages shown from shown.
class NavigatorTest : public BindTest {
protected:
    void SetUp() override
    {
        BindTest::SetUp();
        table = Table("dsSmsNrMobil", {"sms_nr_mobil", "sms_tip_mesaj"},
                      {{"0722000001", "ALARMA"}, {"0722000001", "STOC"}, {"0744000002", "FACTURI"}});
        table->FieldByName("sms_nr_mobil")->Required = true;
        table->CheckRequired = true;
        source = form->Add<TBindSourceDB>("BindSourceDB1");
        source->SetDataSet(table);
        nav = form->Add<TBindNavigator>("BindNavigator1");
        nav->SetBounds(104, 8, 240, 25);
        nav->SetDataSource(source);
    }
    // The buttons that can act, as a string of their initials in button order.
    QString Enabled() const
    {
        static const char names[] = "FPNLIDEOCR";
        QString s;
        for (int b = 0; b < B::ButtonCount; ++b) {
            const bool can = nav->ButtonEnabled(B::TNavigateButton(b));
            EXPECT_EQ(nav->Button(B::TNavigateButton(b))->isEnabled(), can) << "button " << b;
            s += can ? QChar(names[b]) : QChar('.');
        }
        return s;
    }

    TFDMemTable* table = nullptr;
    TBindSourceDB* source = nullptr;
    TBindNavigator* nav = nullptr;
};

TEST_F(NavigatorTest, EachButtonIsEnabledOnlyWhenItCanAct)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* enabled;  // First Prior Next Last Insert Delete Edit pOst Cancel Refresh
    } cases[] = {
        {"closed", [&] { table->Close(); }, ".........."},
        {"open, empty", [&] { table->Close(); table->Open(); }, "....I....R"},
        {"on the first row", [&] { table->First(); }, "..NLIDE..R"},
        {"on a middle row", [&] { table->SetRecNo(2); }, "FPNLIDE..R"},
        {"on the last row", [&] { table->Last(); }, "FP..IDE..R"},
        {"one row only", [&] { table->SetFilter("sms_tip_mesaj = 'STOC'"); table->SetFiltered(true); }, "....IDE..R"},
        {"editing", [&] { table->SetRecNo(2); table->Edit(); }, "FPNLID.OCR"},
        {"inserting at the top", [&] { table->First(); table->Insert(); }, "..NLID.OCR"},
        {"inserting into an empty table", [&] { table->Close(); table->Open(); table->Insert(); }, "....ID.OCR"},
        {"a source without a dataset", [&] { source->SetDataSet(nullptr); }, ".........."},
    };
    // Each case starts from three rows. After it, the source gets the table back, any edit or
    // insert is cancelled, the filter is removed, and a closed or empty table is refilled.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        EXPECT_EQ(Enabled(), c.enabled);
        // Back to the three rows for the next case.
        source->SetDataSet(table);
        if (table->Active())
            table->Cancel();
        table->SetFiltered(false);
        if (!table->Active() || table->RecordCount() == 0) {
            table->Close();
            table->Open();
            // The refilled rows all share the number 07; no case reads the values.
            for (const char* t : {"ALARMA", "STOC", "FACTURI"}) {
                table->Append();
                table->FieldByName("sms_nr_mobil")->SetAsWideString("07");
                table->FieldByName("sms_tip_mesaj")->SetAsWideString(t);
                table->Post();
            }
        }
    }
}

TEST_F(NavigatorTest, TheButtonsActOnTheDataSet)
{
    struct Case {
        B::TNavigateButton button;
        int recNo;
        TDataSetState state;
        int records;
    } cases[] = {
        {B::nbLast, 3, TDataSetState::dsBrowse, 3},   {B::nbPrior, 2, TDataSetState::dsBrowse, 3},
        {B::nbFirst, 1, TDataSetState::dsBrowse, 3},  {B::nbNext, 2, TDataSetState::dsBrowse, 3},
        {B::nbEdit, 2, TDataSetState::dsEdit, 3},     {B::nbCancel, 2, TDataSetState::dsBrowse, 3},
        {B::nbInsert, 2, TDataSetState::dsInsert, 3}, {B::nbCancel, 2, TDataSetState::dsBrowse, 3},
        {B::nbDelete, 2, TDataSetState::dsBrowse, 2}, {B::nbRefresh, 2, TDataSetState::dsBrowse, 2},
    };
    // The cases run in order, each from the state the previous one left. Insert on record 2 keeps
    // RecNo 2 and Cancel returns to it; Delete there leaves two rows with record 2 current.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.button));
        nav->BtnClick(c.button);
        EXPECT_EQ(table->RecNo(), c.recNo);
        EXPECT_EQ(table->State(), c.state);
        EXPECT_EQ(table->RecordCount(), c.records);
    }
    // Only the single delete asked the question.
    EXPECT_EQ(asked, QStringList{"Delete record?"});
    EXPECT_TRUE(shown.isEmpty()) << shown.join("|").toStdString();

    // Insert then Post with a number given brings the count back to three, and the posted record
    // is the current one.
    nav->BtnClick(B::nbInsert);
    table->FieldByName("sms_nr_mobil")->SetAsWideString("0799");
    nav->BtnClick(B::nbPost);
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(table->RecordCount(), 3);
    EXPECT_EQ(table->FieldByName("sms_nr_mobil")->AsWideString(), "0799");
}

TEST_F(NavigatorTest, ADeleteIsAskedFirst)
{
    answer = false;
    // Answering no leaves the table unchanged.
    nav->BtnClick(B::nbDelete);
    EXPECT_EQ(asked, QStringList{"Delete record?"});
    EXPECT_EQ(table->RecordCount(), 3) << "No keeps the row";
    answer = true;
    // A real click on the button asks, just as BtnClick does.
    nav->Button(B::nbDelete)->click();  // the operator's click
    EXPECT_EQ(table->RecordCount(), 2);
    // With confirmation off, the delete runs without asking, so asked stays at two.
    nav->ConfirmDelete = false;
    nav->BtnClick(B::nbDelete);
    EXPECT_EQ(table->RecordCount(), 1);
    EXPECT_EQ(asked.size(), 2) << "no question without confirmation";
}

TEST_F(NavigatorTest, ErrorsOfTheDataSetGoToTheApplicationsHandler)
{
    nav->BtnClick(B::nbInsert);
    nav->BtnClick(B::nbPost);  // the number is required
    ASSERT_EQ(shown.size(), 1);
    // The message names the missing field. The failed post leaves the insert open, so Post stays
    // enabled.
    EXPECT_TRUE(shown[0].contains("sms_nr_mobil")) << shown[0].toStdString();
    EXPECT_EQ(table->State(), TDataSetState::dsInsert) << "the row stays as it was";
    EXPECT_TRUE(nav->ButtonEnabled(B::nbPost));

    table->Cancel();
    table->Close();
    nav->BtnClick(B::nbRefresh);  // disabled: a click does nothing
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(NavigatorTest, TheButtonsFollowTheDataSetsEvents)
{
    // Changes made by other code (the grid, the program) reach the buttons.
    table->Last();
    EXPECT_FALSE(nav->Button(B::nbNext)->isEnabled());
    table->First();
    EXPECT_TRUE(nav->Button(B::nbNext)->isEnabled());
    table->Edit();
    EXPECT_TRUE(nav->Button(B::nbPost)->isEnabled());
    table->Cancel();
    EXPECT_FALSE(nav->Button(B::nbPost)->isEnabled());
    EXPECT_EQ(nav->Button(B::nbDelete)->toolTip(), "Delete record");
    // Deleting the dataset under the source must leave Refresh disabled.
    delete table;
    EXPECT_FALSE(nav->Button(B::nbRefresh)->isEnabled());
}

}  // namespace
