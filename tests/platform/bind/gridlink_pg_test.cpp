// The grid link and the navigator over a real query on the test server: what
// the operator types in the grid reaches the table when the row is left, and
// a post the server refuses keeps the operator's row.
#include "bind_fixture.h"
#include "platform/bind/gridlink.h"
#include "platform/data/pgquery.h"
#include "platform/ui/grid.h"
#include "tests/fixtures/testdb.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>

namespace {

// Runs the grid link, the navigator and a query against the database named by kDb on the test
// server, reset before each test. SetUp builds the chain query → bind source → grid link and
// navigator on the fixture's form, and opens the query only after every piece is attached. It then
// focuses the grid view so the keys the tests type reach it. The helpers drive the view the way an
// operator would, and Rows reads the table straight from the server, so each check sees what was
// posted rather than what the grid shows.
const QString kDb = QStringLiteral("vux2");

class PgGridTest : public BindTest {
protected:
    void SetUp() override
    {
        BindTest::SetUp();
        testdb::ResetBusiness(kDb);
        // The reset data plus this row make the four rows the tests start from. Ordered by number
        // then type, it comes last, at view row 3.
        testdb::Exec(kDb, "INSERT INTO sms_nr_mobil VALUES ('0755000005', 'STOC')");
        const testdb::ServerParams s = testdb::Server();
        con = form->Add<TPgConnection>("conVux");
        con->SetServer(s.host);
        con->SetPort(s.port);
        con->SetDatabase(kDb);
        con->SetUsername(s.user);
        con->SetPassword(s.password);
        con->SSLOptions.Mode = smRequire;
        con->Options.UseUnicode = true;
        query = form->Add<TPgQuery>("dsSmsNrMobil");
        query->SetConnection(con);
        // Sorting by number and then message type fixes the row order that the tests address by
        // index.
        query->SetSQL({"select * ", "from sms_nr_mobil", "order by sms_nr_mobil,", "         sms_tip_mesaj", ";"});
        // Both fields are declared before Open, so the query uses these required wide-string
        // fields instead of making its own.
        for (const char* name : {"sms_nr_mobil", "sms_tip_mesaj"}) {
            auto* f = new TWideStringField(query);
            f->FieldName = name;
            f->Size = 41;
            f->Required = true;
            f->SetName(QString("dsSmsNrMobil") + name);
            f->SetDataSet(query);
        }
        source = form->Add<TBindSourceDB>("BindSourceDB1");
        source->SetDataSet(query);
        grid = form->Add<TGrid>("Grid1");
        grid->SetAlign(TAlignLayout::Client);
        grid->SetOptions(TGridOption::Editing | TGridOption::ColumnResize | TGridOption::RowSelect |
                         TGridOption::Header | TGridOption::AutoDisplacement);
        link = new TLinkGridToDataSource(form->Add<TBindingsList>("BindingsList1"));
        link->SetDataSource(source);
        link->SetGridControl(grid);
        // The second column is declared read-only, so the tests set the message type through the
        // field rather than typing it.
        link->Columns() = {{"sms_nr_mobil", 150, false, {}}, {"sms_tip_mesaj", 500, true, {}}};
        nav = form->Add<TBindNavigator>("BindNavigator1");
        nav->SetDataSource(source);
        query->Open();
        form->Show();
        ProcessEvents();
        View()->setFocus();
        ProcessEvents();
    }
    QTableView* View() const { return grid->View(); }
    QString Cell(int row, int col) const { return View()->model()->index(row, col).data().toString(); }
    void GoToRow(int row)
    {
        const QRect r = View()->visualRect(View()->model()->index(row, 0));
        Click(View()->viewport(), r.center());
        ProcessEvents();
    }
    void TypeNumber(const QString& number)
    {
        // The first key typed on the view opens the cell's editor, which then holds focus. The
        // rest of the number goes to that editor, and Return writes it to the field. The assertion
        // returns only from this helper, so after a failure here the test itself goes on.
        Type(View(), number.left(1));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        Type(editor, number.mid(1));
        Key(editor, Qt::Key_Return);
        ProcessEvents();
    }
    static QList<QStringList> Rows()
    {
        return testdb::QueryRows(kDb, "SELECT sms_nr_mobil, sms_tip_mesaj FROM sms_nr_mobil "
                                      "ORDER BY sms_nr_mobil, sms_tip_mesaj");
    }

    TPgConnection* con = nullptr;
    TPgQuery* query = nullptr;
    TBindSourceDB* source = nullptr;
    TGrid* grid = nullptr;
    TLinkGridToDataSource* link = nullptr;
    TBindNavigator* nav = nullptr;
};

TEST_F(PgGridTest, AnEditedNumberIsPostedWhenTheRowIsLeftAndARefusedPostKeepsTheRow)
{
    ASSERT_EQ(View()->model()->rowCount(), 4);
    GoToRow(3);  // 0755000005 STOC
    TypeNumber("0722000001");  // (0722000001, STOC) exists: the key refuses it
    // Leaving the row upward tries to post it, and the server's unique key refuses. The error must
    // reach the handler once, and the dataset must stay in edit on record 4, which is view row 3.
    Key(View(), Qt::Key_Up);
    ProcessEvents();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("duplicate key")) << shown[0].toStdString();
    EXPECT_EQ(query->State(), TDataSetState::dsEdit);
    EXPECT_EQ(query->RecNo(), 4);
    EXPECT_EQ(View()->currentIndex().row(), 3);
    EXPECT_EQ(Cell(3, 0), "0722000001") << "the operator's value stays";
    EXPECT_EQ(Cell(3, 1), "STOC");
    EXPECT_TRUE(nav->ButtonEnabled(TBindNavigator::nbPost));
    EXPECT_EQ(Rows().size(), 4);
    EXPECT_TRUE(Rows().contains(QStringList({"0755000005", "STOC"}))) << "nothing reached the table";

    // No other row has this number. Leaving for row 0 posts it without a new message, and it sorts
    // last among the four rows.
    TypeNumber("0766000006");
    GoToRow(0);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(query->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(query->RecNo(), 1);
    EXPECT_EQ(Rows(), (QList<QStringList>{{"0722000001", "ALARMA"},
                                          {"0722000001", "STOC"},
                                          {"0744000002", "FACTURI"},
                                          {"0766000006", "STOC"}}));
}

TEST_F(PgGridTest, InsertAndDeleteThroughTheNavigatorReachTheTable)
{
    GoToRow(2);
    // Inserting while on view row 2 puts the blank row at that same index.
    nav->BtnClick(TBindNavigator::nbInsert);
    EXPECT_EQ(View()->currentIndex().row(), 2) << "the new row is shown where it was inserted";
    query->FieldByName("sms_tip_mesaj")->SetAsWideString("ALARMA");  // as the picker does
    TypeNumber("0700000007");
    nav->BtnClick(TBindNavigator::nbPost);
    EXPECT_TRUE(shown.isEmpty()) << shown.join("|").toStdString();
    EXPECT_TRUE(Rows().contains(QStringList({"0700000007", "ALARMA"})));

    GoToRow(0);
    const QString doomed = Cell(0, 0) + "/" + Cell(0, 1);
    answer = false;
    nav->BtnClick(TBindNavigator::nbDelete);
    // The table now holds five rows: the four from SetUp plus the one just posted.
    EXPECT_EQ(Rows().size(), 5) << "No keeps the row";
    answer = true;
    nav->BtnClick(TBindNavigator::nbDelete);
    // Both deletes asked the question; only the second, answered yes, removed a row.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(Rows().size(), 4);
    EXPECT_EQ(View()->model()->rowCount(), 4);
    for (const QStringList& r : Rows())
        EXPECT_NE(r.join("/"), doomed);

    // Refreshing reads the query again and must bring back the same four rows without an error.
    nav->BtnClick(TBindNavigator::nbRefresh);
    EXPECT_EQ(View()->model()->rowCount(), 4);
    EXPECT_TRUE(shown.isEmpty()) << shown.join("|").toStdString();
}

}  // namespace
