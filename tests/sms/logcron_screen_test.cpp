// The log screen: searching log_cron from a chosen day, the grid, and handing
// the filter dialog its caller.
#include "logfilter_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTimer>

namespace logfilter {
namespace {

using LogCronScreenTest = LogFilterTest;

// The fixture creates wLogCron before dmVux_cl, so this checks the grid's bind source ends up on
// the module's dsLogCron query all the same.
TEST_F(LogCronScreenTest, TheGridFollowsTheModuleQueryAttachedAfterTheScreen)
{
    // The screen was created before the module; the reference was attached
    // when the module came.
    EXPECT_EQ(wLogCron->BindSourceDB1->DataSet(), dmVux_cl->dsLogCron);
    EXPECT_FALSE(Log()->Active()) << "nothing is read before the first search";
    ShowLog();
    Search(Day(-7));
    QTableView* view = wLogCron->Grid1->View();
    // The grid shows four columns: the first three are 150 wide and the fourth is 400.
    ASSERT_EQ(wLogCron->Grid1->ColumnCount(), 4);
    for (auto [column, width] : {std::pair{0, 150}, {1, 150}, {2, 150}, {3, 400}})
        EXPECT_EQ(view->horizontalHeader()->sectionSize(column), width) << column;
    // Searching from Day(-7) yields 7 rows: every dated row from -7 onward. The -8 row at
    // 23:59:59.999999 and the row with a NULL data_log are excluded.
    EXPECT_EQ(view->model()->rowCount(), 7);
}

TEST_F(LogCronScreenTest, TheFirstSearchReadsFromMidnightSevenDaysBeforeTheStart)
{
    // The date edit starts seven days before today, and this test clicks Button1 without changing
    // it, so the default date is what gets searched.
    EXPECT_EQ(wLogCron->DateEdit1->Date(), Date() - 7);
    ShowLog();
    wLogCron->Button1->Click();
    ProcessEvents();
    EXPECT_TRUE(shown.isEmpty()) << shown.join("; ").toStdString();
    ASSERT_TRUE(Log()->Active());
    // The row at midnight is in, the one a moment earlier and the undated one
    // are not.
    EXPECT_EQ(GridAplic(), QStringList({"O'Brien", "SMSgw", "abonamente", "arhiva", "backup", "facturi", "sms"}));
    // The parameter must be a date, not a timestamp, so the search starts at that day's midnight.
    EXPECT_EQ(Log()->ParamByName("pDataLog").DataType, ftDate);
}

// With no search made, the dialog is never shown and never handed a caller. Its caption, button,
// link and label stay at their initial values.
TEST_F(LogCronScreenTest, FilterBeforeSearchAsksForTheSearchAndOpensNoDialog)
{
    ShowLog();
    wLogCron->ButtonFilter->Click();
    ProcessEvents();
    EXPECT_EQ(shown, QStringList{"Apasati butonul \"Cauta\""});
    // 23 is the length of the text including both quote characters. This shows the quotes are
    // literal text, not escapes.
    EXPECT_EQ(shown.value(0).size(), 23);
    EXPECT_FALSE(mFilterDs->Visible());
    EXPECT_EQ(mFilterDs->Caption(), "Form1");
    EXPECT_EQ(mFilterDs->b, nullptr);
    EXPECT_EQ(mFilterDs->lk, nullptr);
    EXPECT_EQ(mFilterDs->LabelFilter, nullptr);
}

TEST_F(LogCronScreenTest, AnEmptySearchLeavesTheQueryOpenAndTheDialogAvailable)
{
    ShowLog();
    // No row is dated 30 days ahead. The search still opens the query, and an open but empty query
    // is enough to enable the filter dialog.
    Search(Day(+30));
    EXPECT_TRUE(Log()->Active());
    EXPECT_EQ(Log()->RecordCount(), 0);
    EXPECT_EQ(wLogCron->Grid1->View()->model()->rowCount(), 0);
    PressFilter();
    EXPECT_TRUE(shown.isEmpty()) << shown.join("; ").toStdString();
    EXPECT_TRUE(mFilterDs->Visible());
    EXPECT_EQ(mFilterDs->Caption(), "Filtru - LogCron");
    // The dialog receives the screen's filter button, grid link and filter label, all of which it
    // uses to show and apply the filter.
    EXPECT_EQ(mFilterDs->b, wLogCron->ButtonFilter);
    EXPECT_EQ(mFilterDs->lk, wLogCron->LinkGridToDataSourceBindSourceDB1);
    EXPECT_EQ(mFilterDs->LabelFilter, wLogCron->LabelFilterF);
    EXPECT_TRUE(mFilterDs->GroupBox1->Enabled());
}

TEST_F(LogCronScreenTest, ANewSearchKeepsTheFilterAndItsLabel)
{
    OpenDialogOnLog(-7);
    ChooseColumn("aplic");
    Type("a");
    EXPECT_EQ(GridAplic(), QStringList({"abonamente", "arhiva"}));
    mFilterDs->Close();
    ProcessEvents();
    // The filter stays on the grid after the dialog has closed.
    EXPECT_EQ(GridAplic(), QStringList({"abonamente", "arhiva"}));

    // The rows from Day(-1) are facturi, SMSgw and abonamente. The kept filter 'a%' leaves only
    // abonamente.
    Search(Day(-1));
    EXPECT_EQ(Log()->Filter(), "aplic like 'a%'");
    EXPECT_TRUE(Log()->Filtered());
    EXPECT_EQ(GridAplic(), QStringList{"abonamente"});
    EXPECT_EQ(wLogCron->LabelFilterF->Text(), "aplic like 'a%'");

    // Rows added on the server come in with the next search, filtered.
    testdb::Exec("vux1", "INSERT INTO log_cron (data_log, aplic, tip_mesaj, mesaj) VALUES ($1, 'ARHIVA2', 'INFO', 'x')",
                 {IsoDay(0) + " 06:00:00"});
    Search(Day(-1));
    // ARHIVA2 passes 'a%', so the filter matches without regard to case.
    EXPECT_EQ(GridAplic(), QStringList({"ARHIVA2", "abonamente"}));
}

TEST_F(LogCronScreenTest, ClosingAndShowingTheScreenAgainKeepsDateRowsAndFilter)
{
    // From Day(-2), only facturi has a NULL mesaj, so the Null filter leaves that one row.
    OpenDialogOnLog(-2);
    ChooseColumn("mesaj");
    mFilterDs->ButtonIsNull->Click();
    mFilterDs->Close();
    wLogCron->Close();
    ProcessEvents();
    EXPECT_FALSE(wLogCron->Visible());
    ShowLog();
    EXPECT_EQ(wLogCron->DateEdit1->Date(), Day(-2));
    EXPECT_TRUE(Log()->Active());
    EXPECT_EQ(GridAplic(), QStringList{"facturi"});
    EXPECT_EQ(wLogCron->LabelFilterF->Text(), "mesaj = Null");
}

TEST_F(LogCronScreenTest, AFailedSearchIsShownAndTheNextOneOpensTheQuery)
{
    ShowLog();
    // Renaming the table makes the screen's select fail on the server.
    testdb::Exec("vux1", "ALTER TABLE log_cron RENAME TO log_cron_away");
    Search(Day(-7));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("log_cron")) << shown[0].toStdString();
    EXPECT_FALSE(Log()->Active());
    // The new date is written to pDataLog before the open that fails, so a failed open does not
    // roll it back.
    EXPECT_EQ(Log()->ParamByName("pDataLog").Value().toDouble(), Day(-7)) << "the parameter keeps the new date";
    testdb::Exec("vux1", "ALTER TABLE log_cron_away RENAME TO log_cron");
    Search(Day(-7));
    EXPECT_TRUE(Log()->Active());
    EXPECT_EQ(Log()->RecordCount(), 7);
}

// A search the server keeps waiting (another session holds the table): after
// half a second the screen shows the progress box; Esc there cancels the
// search, which leaves the query closed with its date kept and shows no
// error; the next "Cauta" works.
TEST_F(LogCronScreenTest, ALongSearchShowsItsProgressAndEscCancelsIt)
{
    ShowLog();
    const testdb::ServerParams s = testdb::Server();
    // A second connection takes an exclusive lock on log_cron, which keeps the screen's select
    // waiting until the rollback below.
    TPgConnection locker;
    locker.SetServer(s.host);
    locker.SetPort(s.port);
    locker.SetDatabase(QStringLiteral("vux1"));
    locker.SetUsername(s.user);
    locker.SetPassword(s.password);
    locker.SSLOptions.Mode = smRequire;
    locker.Acquire();
    locker.ExecAcquired("begin");
    locker.ExecAcquired("lock table log_cron in access exclusive mode");

    QString boxText;
    bool escSent = false;
    QTimer probe;
    probe.setInterval(100);
    // Every 100 ms the probe looks for the modal progress box. It reads the box's label and sends
    // one Esc to cancel the search.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        // escSent makes sure only one Esc is sent, even if the box is still up on later ticks.
        if (escSent || !box || box->objectName() != QStringLiteral("SearchProgress"))
            return;
        boxText = box->findChild<QLabel*>(QStringLiteral("SearchProgressLabel"))->text();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &esc);
        escSent = true;
    });
    probe.start();
    QElapsedTimer t;
    t.start();
    Search(Day(-7));
    probe.stop();
    EXPECT_TRUE(escSent) << "no progress box showed";
    // No rows are fetched while the lock blocks the select, so the box reports 0 rows.
    EXPECT_TRUE(boxText.contains(QStringLiteral("0 randuri"))) << boxText.toStdString();
    // The search must end on the Esc well before 20 seconds, instead of waiting on the lock.
    EXPECT_LT(t.elapsed(), 20000);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(" | ").toStdString();
    EXPECT_FALSE(Log()->Active());
    EXPECT_EQ(Log()->ParamByName("pDataLog").Value().toDouble(), Day(-7));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box stays after the search";

    // Rolling back ends the transaction and releases the lock, so the following search can read
    // the table.
    locker.ExecAcquired("rollback");
    locker.Release();
    Search(Day(-7));
    EXPECT_TRUE(shown.isEmpty()) << shown.join(" | ").toStdString();
    EXPECT_TRUE(Log()->Active());
    EXPECT_EQ(Log()->RecordCount(), 7);
}

}  // namespace
}  // namespace logfilter
