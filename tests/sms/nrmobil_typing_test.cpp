// A fast typist on the recipients grid: a click on the number cell of the
// selected row, then digits a moment later. The digits go into the clicked
// cell, whatever the pause; no other row changes and a row being inserted is
// kept.
#include "tests/sms/nrmobil_fixture.h"

#include <QApplication>
#include <QTest>

#include <functional>

namespace {

class SmsTypingTest : public SmsScreenTest {
protected:
    // The screen shown and searched, its window active so that keys go where
    // the keyboard focus is.
    void ShowActive()
    {
        ShowAndSearch();
        QWidget* w = screen->Window();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        screen->Grid1->View()->setFocus();
    }

    // Clicks the number cell of the grid's current row.
    void ClickNumberOfCurrentRow()
    {
        QTableView* v = screen->Grid1->View();
        const QModelIndex idx = v->model()->index(v->currentIndex().row(), 0);
        ASSERT_TRUE(v->selectionModel()->isSelected(idx)) << "the row is selected before the click";
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, v->visualRect(idx).center());
    }

    // Types as a fast typist does: the first key `firstMs` after the click,
    // each further one 30 ms after the one before, then Enter; every key goes
    // to the widget that has the keyboard focus at that moment.
    static void TypeFast(const QByteArray& text, int firstMs)
    {
        int wait = firstMs;
        for (char ch : text) {
            QTest::qWait(wait);
            wait = 30;
            QWidget* target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            QTest::keyClick(target, ch);
        }
        QTest::qWait(wait);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Long past the double-click interval: nothing opens late.
        QTest::qWait(QApplication::doubleClickInterval() + 200);
    }

    // Runs the case once for each pause between the click and the first
    // key, on a fresh screen and table, with the row showing `number`
    // selected.
    void ForEachPause(const QString& number, const std::function<void(int pause)>& run)
    {
        const int pauses[] = {50, 100, 200, 600};
        for (const int pause : pauses) {
            SCOPED_TRACE(pause);
            if (pause != pauses[0]) {
                TearDown();
                SetUp();
            }
            ShowActive();
            SelectRowShowing(screen->Grid1, 0, number);
            run(pause);
        }
    }
};

TEST_F(SmsTypingTest, DigitsTypedRightAfterAClickGoIntoTheClickedCell)
{
    ForEachPause("0744000002", [this](int pause) {
        ClickNumberOfCurrentRow();
        TypeFast("0755123456", pause);

        EXPECT_EQ(screen->dsSmsNrMobil->RecNo(), 3) << "still on the clicked row";
        EXPECT_EQ(screen->dsSmsNrMobilsms_nr_mobil->AsWideString(), "0755123456");
        screen->BindNavigator1->BtnClick(TBindNavigator::nbPost);
        EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
        EXPECT_EQ(TableRows(), QStringList({"0722000001|ALARMA", "0722000001|STOC", "0755123456|FACTURI"}));
        EXPECT_EQ(GridRows(screen->Grid1), TableRows());
    });
}

TEST_F(SmsTypingTest, DigitsTypedRightAfterAClickOnAnInsertedRowKeepTheRow)
{
    ForEachPause("0744000002", [this](int pause) {
        screen->BindNavigator1->BtnClick(TBindNavigator::nbInsert);
        ASSERT_EQ(screen->dsSmsNrMobil->State(), TDataSetState::dsInsert);
        screen->Grid1->View()->setFocus();
        ClickNumberOfCurrentRow();
        TypeFast("0766999888", pause);

        EXPECT_EQ(screen->dsSmsNrMobil->State(), TDataSetState::dsInsert) << "the new row is still being inserted";
        EXPECT_EQ(screen->dsSmsNrMobilsms_nr_mobil->AsWideString(), "0766999888");
        PickOk("STOC");
        screen->BindNavigator1->BtnClick(TBindNavigator::nbPost);
        EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
        EXPECT_EQ(TableRows(), QStringList({"0722000001|ALARMA", "0722000001|STOC", "0744000002|FACTURI",
                                            "0766999888|STOC"}));
    });
}

// Typed text never searches: on a cell that cannot be typed into it changes
// nothing, and the grid stays on its row.
TEST_F(SmsTypingTest, TextTypedOnTheTypeColumnMovesNowhere)
{
    ShowActive();
    SelectRowShowing(screen->Grid1, 1, "FACTURI");
    QTableView* v = screen->Grid1->View();
    for (char ch : QByteArray("st"))  // the start of "STOC", one row up
        QTest::keyClick(v, ch);
    QTest::qWait(50);
    EXPECT_EQ(screen->dsSmsNrMobil->RecNo(), 3);
    EXPECT_EQ(v->currentIndex().row(), 2);
    EXPECT_EQ(screen->dsSmsNrMobil->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(TableRows(), SeedRows());
}

}  // namespace
