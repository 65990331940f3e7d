// The recipients grid and navigator against the table: which cells take
// typing, and inserts, changes and deletes that reach sms_nr_mobil or are
// refused by its key.
#include "tests/sms/nrmobil_fixture.h"

namespace {

TEST_F(SmsScreenTest, TheTypeColumnRefusesTypingAndTheNumberColumnTakesIt)
{
    ShowAndSearch();
    SelectRowShowing(screen->Grid1, 0, "0744000002");
    EXPECT_EQ(screen->dsSmsNrMobil->RecNo(), 3) << "the grid's row is the list's current row";

    QAbstractItemModel* m = screen->Grid1->View()->model();
    EXPECT_FALSE(m->flags(m->index(2, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(TypeIntoCell(screen->Grid1, 1, "STOC"));
    EXPECT_EQ(screen->dsSmsNrMobil->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(screen->dsSmsNrMobilsms_tip_mesaj->AsWideString(), "FACTURI");

    EXPECT_TRUE(m->flags(m->index(2, 0)) & Qt::ItemIsEditable);
    ASSERT_TRUE(TypeIntoCell(screen->Grid1, 0, "0799000009"));
    EXPECT_EQ(screen->dsSmsNrMobil->State(), TDataSetState::dsEdit);
    EXPECT_EQ(screen->dsSmsNrMobilsms_nr_mobil->AsWideString(), "0799000009");
    EXPECT_EQ(TableRows(), SeedRows());
}

TEST_F(SmsScreenTest, NavigatorChangesAndDeletesReachTheTable)
{
    ShowAndSearch();

    // Change a number.
    SelectRowShowing(screen->Grid1, 0, "0744000002");
    screen->BindNavigator1->BtnClick(TBindNavigator::nbEdit);
    ASSERT_TRUE(TypeIntoCell(screen->Grid1, 0, "0744000022"));
    screen->BindNavigator1->BtnClick(TBindNavigator::nbPost);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
    EXPECT_EQ(TableRows(), QStringList({"0722000001|ALARMA", "0722000001|STOC", "0744000022|FACTURI"}));

    // A delete asks first; "no" keeps the row.
    SelectRowShowing(screen->Grid1, 1, "STOC");
    confirmDelete = false;
    screen->BindNavigator1->BtnClick(TBindNavigator::nbDelete);
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(TableRows().size(), 3);
    confirmDelete = true;
    screen->BindNavigator1->BtnClick(TBindNavigator::nbDelete);
    EXPECT_EQ(questions.size(), 2);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
    const QStringList left{"0722000001|ALARMA", "0744000022|FACTURI"};
    EXPECT_EQ(TableRows(), left);
    EXPECT_EQ(GridRows(screen->Grid1), left);

    // "Cauta" reads back exactly what the table holds.
    screen->ButtonCauta->Click();
    EXPECT_EQ(GridRows(screen->Grid1), left);
}

// A number-and-type pair that is already in the table is refused by its key;
// the operator's row stays as typed, in the state it had, and can be fixed.
TEST_F(SmsScreenTest, ADuplicatePairIsRefusedAndKeepsTheOperatorsRow)
{
    ShowAndSearch();

    // A new row.
    screen->BindNavigator1->BtnClick(TBindNavigator::nbInsert);
    ASSERT_TRUE(TypeIntoCell(screen->Grid1, 0, "0722000001"));
    PickOk("STOC");
    screen->BindNavigator1->BtnClick(TBindNavigator::nbPost);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(screen->dsSmsNrMobil->State(), TDataSetState::dsInsert);
    EXPECT_EQ(screen->dsSmsNrMobilsms_nr_mobil->AsWideString(), "0722000001");
    EXPECT_EQ(screen->dsSmsNrMobilsms_tip_mesaj->AsWideString(), "STOC");
    EXPECT_EQ(TableRows(), SeedRows());
    PickOk("FACTURI");
    screen->BindNavigator1->BtnClick(TBindNavigator::nbPost);
    EXPECT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
    EXPECT_EQ(TableRows(),
              QStringList({"0722000001|ALARMA", "0722000001|FACTURI", "0722000001|STOC", "0744000002|FACTURI"}));

    // A changed row.
    SelectRowShowing(screen->Grid1, 0, "0744000002");
    ASSERT_TRUE(TypeIntoCell(screen->Grid1, 0, "0722000001"));
    screen->BindNavigator1->BtnClick(TBindNavigator::nbPost);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(screen->dsSmsNrMobil->State(), TDataSetState::dsEdit);
    EXPECT_EQ(screen->dsSmsNrMobilsms_nr_mobil->AsWideString(), "0722000001");
    EXPECT_EQ(screen->dsSmsNrMobilsms_tip_mesaj->AsWideString(), "FACTURI");
    screen->BindNavigator1->BtnClick(TBindNavigator::nbCancel);
    EXPECT_EQ(screen->dsSmsNrMobilsms_nr_mobil->AsWideString(), "0744000002");
    EXPECT_EQ(TableRows(),
              QStringList({"0722000001|ALARMA", "0722000001|FACTURI", "0722000001|STOC", "0744000002|FACTURI"}));
}

}  // namespace
