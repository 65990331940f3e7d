// The message-type picker as the recipients screen uses it: OK copies the
// picked type into the current row without posting, the close box changes
// nothing, and the failures the operator can meet on the way.
#include "tests/sms/nrmobil_fixture.h"

namespace {

// The rows the picker should list for the seeded types, as type|description and in the query's
// order by type.
const QStringList kPickerRows{"ALARMA|Alarms from the scheduled jobs", "FACTURI|Invoices issued today",
                              "STOC|Stock below minimum"};

TEST_F(SmsScreenTest, OkCopiesThePickedTypeIntoTheCurrentRowWithoutPosting)
{
    ShowAndSearch();
    // Record 3 is 0744000002|FACTURI, the row whose type the pick replaces.
    screen->dsSmsNrMobil->SetRecNo(3);
    QStringList pickerRows;
    // The lambda runs while the picker is up, so the picker's rows are read before OK closes it.
    Pick("STOC", [&] {
        pickerRows = GridRows(picker->Grid1);
        picker->ButtonOk->Click();
    });
    EXPECT_TRUE(pickerVisibleOnShow);
    EXPECT_EQ(pickerRows, kPickerRows) << "the picker opens its list when shown";
    EXPECT_FALSE(picker->Visible());
    // OK closes the picker with mrOk, and on that result the screen copies the picked type into
    // its current row.
    EXPECT_EQ(picker->ModalResult(), mrOk);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();

    EXPECT_EQ(screen->dsSmsNrMobil->State(), TDataSetState::dsEdit);
    EXPECT_EQ(screen->dsSmsNrMobil->RecNo(), 3);
    EXPECT_EQ(screen->dsSmsNrMobilsms_nr_mobil->AsWideString(), "0744000002");
    EXPECT_EQ(screen->dsSmsNrMobilsms_tip_mesaj->AsWideString(), "STOC");
    // Grid rows start at 0, so value(2) is the row for record 3. It now shows the type that has
    // not been posted yet.
    EXPECT_EQ(GridRows(screen->Grid1).value(2), "0744000002|STOC");
    EXPECT_EQ(TableRows(), SeedRows()) << "the pick does not post";

    // Only the explicit post writes the picked type to the table.
    screen->BindNavigator1->BtnClick(TBindNavigator::nbPost);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
    EXPECT_EQ(TableRows(), QStringList({"0722000001|ALARMA", "0722000001|STOC", "0744000002|STOC"}));
}

TEST_F(SmsScreenTest, TheCloseBoxLeavesTheCurrentRowUntouched)
{
    ShowAndSearch();
    // Record 1 is 0722000001|ALARMA. After the close box it must still read ALARMA and stay in
    // browse state.
    screen->dsSmsNrMobil->SetRecNo(1);
    PickAndClose("STOC");
    EXPECT_FALSE(picker->Visible());
    EXPECT_EQ(picker->ModalResult(), mrCancel);
    EXPECT_EQ(screen->dsSmsNrMobil->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(screen->dsSmsNrMobilsms_tip_mesaj->AsWideString(), "ALARMA");
    EXPECT_EQ(GridRows(screen->Grid1), SeedRows());
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
}

TEST_F(SmsScreenTest, OkBeforeTheFirstSearchShowsTheErrorAndKeepsThePickerOpen)
{
    ShowScreen();
    // One snapshot of the picker and of the message count, taken after each OK press.
    struct Seen {
        bool visible;
        TModalResult result;
        int messages;
    };
    std::vector<Seen> seen;
    auto look = [&] { seen.push_back({picker->Visible(), picker->ModalResult(), int(shown.size())}); };
    Pick("ALARMA", [&] {
        picker->ButtonOk->Click();
        // Later lets the first OK's error be handled before the next step. Nesting orders the
        // steps: OK, look, OK, look, close.
        Later([&] {
            look();
            picker->ButtonOk->Click();
            Later([&] {
                look();
                picker->Window()->close();
            });
        });
    });
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen) {
        EXPECT_TRUE(s.visible);
        EXPECT_EQ(s.result, mrNone);
    }
    // One message after the first press and two after the second; the picker stays visible with
    // mrNone both times.
    EXPECT_EQ(seen[0].messages, 1);
    EXPECT_EQ(seen[1].messages, 2) << "every further OK gives the same message";
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].contains("closed dataset")) << shown[0].toStdString();
    EXPECT_EQ(shown[1], shown[0]);
    EXPECT_FALSE(picker->Visible());
    // Closing the window is the only way out here, and it leaves mrCancel, so the screen's list
    // remains closed.
    EXPECT_EQ(picker->ModalResult(), mrCancel);
    EXPECT_FALSE(screen->dsSmsNrMobil->Active());
}

TEST_F(SmsScreenTest, PickingOnAnOpenEmptyListInsertsARowThatPostsOnlyWithANumber)
{
    // With the table emptied, the search opens a list with no rows, the case where a pick has no
    // current row to change.
    testdb::Exec("vux1", "delete from sms_nr_mobil");
    ShowAndSearch();
    EXPECT_EQ(GridRows(screen->Grid1), QStringList());

    PickOk("FACTURI");
    EXPECT_EQ(screen->dsSmsNrMobil->State(), TDataSetState::dsInsert);
    EXPECT_EQ(screen->dsSmsNrMobilsms_tip_mesaj->AsWideString(), "FACTURI");
    // The pick inserted a row holding only the type, so the grid shows it as |FACTURI.
    EXPECT_TRUE(screen->dsSmsNrMobilsms_nr_mobil->IsNull());
    EXPECT_EQ(GridRows(screen->Grid1), QStringList{"|FACTURI"});

    // Without a number the post is refused and the new row stays as it is.
    screen->BindNavigator1->BtnClick(TBindNavigator::nbPost);
    // The required number is missing, so the post is refused with one message and the inserted row
    // stays in dsInsert.
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(screen->dsSmsNrMobil->State(), TDataSetState::dsInsert);
    EXPECT_EQ(screen->dsSmsNrMobilsms_tip_mesaj->AsWideString(), "FACTURI");
    EXPECT_EQ(TableRows(), QStringList());

    ASSERT_TRUE(TypeIntoCell(screen->Grid1, 0, "0755000003"));
    screen->BindNavigator1->BtnClick(TBindNavigator::nbPost);
    // The count is still 1, so the second post added no message.
    EXPECT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
    EXPECT_EQ(screen->dsSmsNrMobil->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(TableRows(), QStringList{"0755000003|FACTURI"});
}

TEST_F(SmsScreenTest, PickingWhileInsertingPutsTheTypeIntoTheNewRow)
{
    ShowAndSearch();
    screen->BindNavigator1->BtnClick(TBindNavigator::nbInsert);
    // Typing the number first, and picking after it, checks that the pick does not replace the row
    // being inserted.
    ASSERT_TRUE(TypeIntoCell(screen->Grid1, 0, "0766000004"));
    PickOk("ALARMA");
    EXPECT_EQ(screen->dsSmsNrMobil->State(), TDataSetState::dsInsert);
    EXPECT_EQ(screen->dsSmsNrMobilsms_nr_mobil->AsWideString(), "0766000004");
    EXPECT_EQ(screen->dsSmsNrMobilsms_tip_mesaj->AsWideString(), "ALARMA");
    EXPECT_EQ(TableRows(), SeedRows()) << "the new row stays unposted";

    screen->BindNavigator1->BtnClick(TBindNavigator::nbPost);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
    EXPECT_EQ(TableRows(),
              QStringList({"0722000001|ALARMA", "0722000001|STOC", "0744000002|FACTURI", "0766000004|ALARMA"}));
}

TEST_F(SmsScreenTest, ThePickerListsTheTypesAsTheDatabaseHoldsThemAtEachShowing)
{
    ShowAndSearch();
    PickAndClose(QString());
    // The list stays open after the picker closes, yet the next showing still reads the table
    // again.
    EXPECT_TRUE(picker->dsSmsTipMesaj->Active()) << "the list stays open between showings";

    // AVIZE is added and STOC is deleted outside the picker's open query.
    testdb::Exec("vux1", "insert into sms_tip_mesaj values ('AVIZE', 'Delivery notes'); "
                         "delete from sms_tip_mesaj where sms_tip_mesaj = 'STOC'");
    QStringList pickerRows;
    Pick(QString(), [&] {
        pickerRows = GridRows(picker->Grid1);
        picker->Window()->close();
    });
    // The picker shows AVIZE in sorted place and no STOC row, so each showing reads the table
    // again.
    EXPECT_EQ(pickerRows, QStringList({"ALARMA|Alarms from the scheduled jobs", "AVIZE|Delivery notes",
                                       "FACTURI|Invoices issued today"}));
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
}

TEST_F(SmsScreenTest, APickerListThatCannotBeReadShowsTheErrorAndNoPicker)
{
    ShowAndSearch();
    testdb::Exec("vux1", "drop table sms_tip_mesaj");
    // Should the picker come up after all, close it so the test cannot hang.
    Later([this] {
        if (picker->Visible())
            picker->Window()->close();
    });
    screen->ButtonTipMesaj->Click();
    // Exactly one message, naming the dropped table, and the picker is neither visible nor left
    // modal.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("sms_tip_mesaj")) << shown[0].toStdString();
    EXPECT_FALSE(picker->Visible());
    EXPECT_FALSE(picker->IsModal());
    // A failed picker leaves the recipients row in browse state and the grid unchanged.
    EXPECT_EQ(screen->dsSmsNrMobil->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(GridRows(screen->Grid1), SeedRows());
}

}  // namespace
