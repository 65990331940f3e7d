// The grid link over memory tables: columns, the grid as a view of the
// dataset, the current row both ways, typing into cells, refused posts.
#include "bind_fixture.h"
#include "platform/bind/gridlink.h"
#include "platform/ui/grid.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

namespace {

// Checks the grid link over an in-memory table of three rows, with the view acting as a live
// window on the dataset rather than a copy. SetUp wires table → bind source → link → grid with two
// declared columns, the second read-only, and leaves the form hidden; tests that need row
// geometry, focus or keys call Show first. The helpers read cells through the model, click row
// centres, and type the way an operator does: the first key opens the cell editor and Enter writes
// the text. Record numbers count from 1 and view rows from 0, so record 2 is view row 1.
class GridLinkTest : public BindTest {
protected:
    void SetUp() override
    {
        BindTest::SetUp();
        table = Table("dsSmsNrMobil", {"sms_nr_mobil", "sms_tip_mesaj"},
                      {{"0722000001", "ALARMA"}, {"0722000001", "STOC"}, {"0744000002", "FACTURI"}});
        source = form->Add<TBindSourceDB>("BindSourceDB1");
        source->SetDataSet(table);
        grid = form->Add<TGrid>("Grid1");
        grid->SetAlign(TAlignLayout::Client);
        grid->SetOptions(TGridOption::AlternatingRowBackground | TGridOption::Editing | TGridOption::ColumnResize |
                         TGridOption::ColumnMove | TGridOption::ColLines | TGridOption::RowLines |
                         TGridOption::RowSelect | TGridOption::Tabs | TGridOption::Header |
                         TGridOption::HeaderClick | TGridOption::AutoDisplacement);
        link = new TLinkGridToDataSource(form->Add<TBindingsList>("BindingsList1"));
        link->SetDataSource(source);
        link->SetGridControl(grid);
        link->Columns() = {{"sms_nr_mobil", 150, false, {}}, {"sms_tip_mesaj", 500, true, {}}};
        ProcessEvents();
    }
    QTableView* View() const { return grid->View(); }
    QAbstractItemModel* Model() const { return View()->model(); }
    QString Cell(int row, int col) const { return Model()->index(row, col).data().toString(); }
    int ViewRow() const { return View()->currentIndex().row(); }
    QList<int> SelectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& i : View()->selectionModel()->selectedRows())
            rows << i.row();
        return rows;
    }
    void Show()
    {
        form->Show();
        ProcessEvents();
        View()->setFocus();
        ProcessEvents();
    }
    void ClickRow(int row, int col = 0)
    {
        const QRect r = View()->visualRect(Model()->index(row, col));
        Click(View()->viewport(), r.center());
        ProcessEvents();
    }
    // Types into the current cell: the first key opens its editor.
    QLineEdit* TypeIntoCell(const QString& text)
    {
        // Only a key typed on the view opens an editor. If none opens, the rest of the text is not
        // typed and null is returned for the test to assert on.
        Type(View(), text.left(1));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (editor && text.size() > 1)
            Type(editor, text.mid(1));
        return editor;
    }
    // Enter in an editor: the view writes the text and closes the editor
    // when the event loop next runs.
    static void Commit(QLineEdit* editor)
    {
        Key(editor, Qt::Key_Return);
        ProcessEvents();
    }
    QString Field(const char* name) const { return table->FieldByName(name)->AsWideString(); }

    TFDMemTable* table = nullptr;
    TBindSourceDB* source = nullptr;
    TGrid* grid = nullptr;
    TLinkGridToDataSource* link = nullptr;
};

TEST_F(GridLinkTest, TheDeclaredColumnsMakeTheGrid)
{
    EXPECT_EQ(grid->ColumnCount(), 2) << "the filter dialog reads this";
    EXPECT_EQ(link->Columns()[0].MemberName, "sms_nr_mobil");
    EXPECT_EQ(link->GridControl(), grid);
    EXPECT_EQ(link->DataSource(), source);
    EXPECT_EQ(Model()->headerData(0, Qt::Horizontal).toString(), "sms_nr_mobil");
    EXPECT_EQ(View()->horizontalHeader()->sectionSize(0), 150);
    EXPECT_EQ(View()->horizontalHeader()->sectionSize(1), 500);
    EXPECT_EQ(Model()->rowCount(), 3);
    EXPECT_EQ(Cell(1, 1), "STOC");

    link->Columns()[1].Header = "Tip mesaj";
    link->Columns().push_back({"nu_exista", 80, false, {}});
    // Pushing onto the declaration changes the count at once, while the header view catches up
    // only after events run.
    EXPECT_EQ(grid->ColumnCount(), 3) << "counted from the declaration at once";
    ProcessEvents();
    EXPECT_EQ(View()->horizontalHeader()->count(), 3);
    EXPECT_EQ(Model()->headerData(1, Qt::Horizontal).toString(), "Tip mesaj");
    // nu_exista names no field of the table, so its cells are empty and cannot be edited.
    EXPECT_EQ(Cell(0, 2), "") << "a member without a field shows nothing";
    EXPECT_FALSE(Model()->flags(Model()->index(0, 2)) & Qt::ItemIsEditable);

    // Closing leaves no rows but keeps all three declared columns.
    table->Close();
    EXPECT_EQ(grid->ColumnCount(), 3) << "declared columns stay while the dataset is closed";
    EXPECT_EQ(Model()->rowCount(), 0);
}

TEST_F(GridLinkTest, ReadingTheColumnsLeavesTheGridAsItIs)
{
    // The filter dialog reads the member names of a grid the operator has
    // scrolled away from its current row.
    for (int i = 0; i < 200; ++i) {
        table->Append();
        table->FieldByName("sms_nr_mobil")->SetAsWideString(QString::number(i));
        table->Post();
    }
    // With 203 rows and the dataset on record 1, scrolling to the bottom moves only the view.
    // Reading the columns must neither scroll back nor move the record.
    table->First();
    Show();
    QScrollBar* bar = View()->verticalScrollBar();
    bar->setValue(bar->maximum());
    const int scrolled = bar->value();
    ASSERT_GT(scrolled, 0);
    QStringList names;
    for (int i = 0; i < grid->ColumnCount(); ++i)
        names << link->Columns()[size_t(i)].MemberName;
    ProcessEvents();
    EXPECT_EQ(names, QStringList({"sms_nr_mobil", "sms_tip_mesaj"}));
    EXPECT_EQ(bar->value(), scrolled);
    EXPECT_EQ(table->RecNo(), 1);
}

TEST_F(GridLinkTest, WithoutDeclaredColumnsTheGridShowsEveryField)
{
    auto* g = form->Add<TGrid>("Grid2");
    // This link belongs to the form and gets its grid before its source, the reverse of the order
    // in SetUp. With no declared columns, it shows the table's two fields.
    auto* l = new TLinkGridToDataSource(form);
    l->SetGridControl(g);
    l->SetDataSource(source);
    EXPECT_EQ(g->ColumnCount(), 2);
    EXPECT_EQ(g->View()->model()->headerData(1, Qt::Horizontal).toString(), "sms_tip_mesaj");
    EXPECT_EQ(g->View()->model()->index(2, 0).data().toString(), "0744000002");
    // A fresh grid with no link has no columns.
    EXPECT_EQ(TGrid(form).ColumnCount(), 0) << "a grid without a link";
}

TEST_F(GridLinkTest, TheGridReadsTheDataSetInPlace)
{
    // What the model answers is what the dataset holds right now, with no
    // copy in between and the same row height for every row.
    EXPECT_EQ(View()->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    // An edit that is not yet posted already shows through the model, and Cancel brings back the
    // stored value.
    table->Edit();
    table->FieldByName("sms_nr_mobil")->SetAsWideString("0799");
    EXPECT_EQ(Cell(0, 0), "0799") << "the record being edited";
    table->Cancel();
    EXPECT_EQ(Cell(0, 0), "0722000001");
    // Filtering on STOC leaves one row.
    table->SetFilter("sms_tip_mesaj = 'STOC'");
    table->SetFiltered(true);
    EXPECT_EQ(Model()->rowCount(), 1);
    EXPECT_EQ(Cell(0, 1), "STOC");
    table->SetFiltered(false);
    table->Last();
    // Insert on the last record puts the blank row before it. The blank row takes view row 2,
    // FACTURI moves to row 3, and the grid has four rows.
    table->Insert();
    EXPECT_EQ(Model()->rowCount(), 4) << "the row being inserted is a row of the grid";
    EXPECT_EQ(ViewRow(), 2);
    EXPECT_EQ(Cell(2, 0), "");
    EXPECT_EQ(Cell(3, 1), "FACTURI");
}

TEST_F(GridLinkTest, TheGridFollowsTheDataSetsCurrentRow)
{
    Show();
    EXPECT_EQ(ViewRow(), 0);
    struct Step {
        const char* name;
        std::function<void()> move;
        int row;
    } steps[] = {
        {"Last", [&] { table->Last(); }, 2},
        {"Prior", [&] { table->Prior(); }, 1},
        {"First", [&] { table->First(); }, 0},
        {"Locate", [&] { table->Locate("sms_tip_mesaj", "FACTURI"); }, 2},
        {"RecNo", [&] { table->SetRecNo(2); }, 1},
    };
    // Each move is made on the dataset, and the view's current row and its single selected row
    // must follow. For example, SetRecNo(2) lands on view row 1.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.move();
        EXPECT_EQ(ViewRow(), s.row);
        EXPECT_EQ(SelectedRows(), QList<int>{s.row});
    }
}

TEST_F(GridLinkTest, TheDataSetFollowsTheRowChosenInTheGrid)
{
    Show();
    // Down from record 1 moves the dataset to record 2.
    Key(View(), Qt::Key_Down);
    EXPECT_EQ(table->RecNo(), 2);
    // After End, a click on view row 2 must still set record 3.
    Key(View(), Qt::Key_End);
    ProcessEvents();
    ClickRow(2);
    EXPECT_EQ(table->RecNo(), 3);
    // A click in the second column still selects the whole row and moves to record 1.
    ClickRow(0, 1);
    EXPECT_EQ(table->RecNo(), 1);
    EXPECT_EQ(SelectedRows(), QList<int>{0});
    EXPECT_TRUE(shown.isEmpty()) << shown.join("|").toStdString();
}

TEST_F(GridLinkTest, TypingIntoACellEditsTheRowAndMovingAwayPostsIt)
{
    Show();
    ClickRow(1);
    // View row 1 is record 2.
    QLineEdit* editor = TypeIntoCell("0755");
    ASSERT_NE(editor, nullptr) << "the number column takes typing";
    EXPECT_EQ(table->State(), TDataSetState::dsEdit) << "the first key puts the row into edit state";
    Commit(editor);  // the editor closes; the row stays in edit state
    EXPECT_EQ(Field("sms_nr_mobil"), "0755");
    EXPECT_EQ(table->State(), TDataSetState::dsEdit);
    EXPECT_EQ(Cell(1, 0), "0755");

    // Leaving with Down posts the edit and lands on record 3. Going back to record 2 shows the
    // posted number.
    Key(View(), Qt::Key_Down);
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse) << "moving to another row posts";
    EXPECT_EQ(table->RecNo(), 3);
    table->SetRecNo(2);
    EXPECT_EQ(Field("sms_nr_mobil"), "0755");
    EXPECT_TRUE(shown.isEmpty()) << shown.join("|").toStdString();
}

TEST_F(GridLinkTest, AnOpenEditorsTextIsPostedWithTheRow)
{
    Show();
    // Without a click, the current row is view row 0, which is record 1.
    QLineEdit* editor = TypeIntoCell("0766");
    ASSERT_NE(editor, nullptr);
    table->Post();  // as the navigator's post does, while the editor is still open
    // Post must take the text of the open editor, not only text already committed with Enter.
    EXPECT_EQ(Field("sms_nr_mobil"), "0766");
    EXPECT_EQ(Cell(0, 0), "0766");

    // Moving with the arrow key straight out of an open editor.
    editor = TypeIntoCell("0777");
    ASSERT_NE(editor, nullptr);
    // Down from inside the editor writes 0777 to record 1, posts it and moves to record 2.
    Key(editor, Qt::Key_Down);
    ProcessEvents();
    EXPECT_EQ(table->RecNo(), 2);
    EXPECT_EQ(Cell(0, 0), "0777");
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
}

TEST_F(GridLinkTest, AReadOnlyColumnCannotBeTypedInto)
{
    Show();
    EXPECT_TRUE(Model()->flags(Model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(Model()->flags(Model()->index(0, 1)) & Qt::ItemIsEditable);
    ClickRow(0, 1);
    // Makes the read-only column the current cell, so the typed key is aimed at it.
    View()->setCurrentIndex(Model()->index(0, 1));
    Type(View(), "X");
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr) << "no editor opens";
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
    // Writing through the model is refused as well, and the field keeps ALARMA.
    EXPECT_FALSE(Model()->setData(Model()->index(0, 1), "X"));
    EXPECT_EQ(Field("sms_tip_mesaj"), "ALARMA");

    // A grid without the editing option takes no typing at all.
    grid->SetOptions(grid->Options() & ~TGridOptions(TGridOption::Editing));
    EXPECT_FALSE(Model()->flags(Model()->index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(GridLinkTest, ARefusedPostKeepsTheGridOnTheRowWithTheOperatorsValues)
{
    // Every post now fails with this message, so each move below must keep the row.
    table->BeforePost = [](TDataSet*) { throw EDatabaseError("duplicate key value violates unique constraint"); };
    Show();
    ClickRow(1);
    QLineEdit* editor = TypeIntoCell("0744000002");
    ASSERT_NE(editor, nullptr);
    // The commit only writes the field. The row stays in edit, so nothing has been posted yet.
    Commit(editor);

    struct Move {
        const char* name;
        QString typed;  // typed into the cell before the move, if anything
        std::function<void()> act;
    } moves[] = {
        {"arrow key", {}, [&] { Key(View(), Qt::Key_Down); }},
        {"click", {}, [&] { ClickRow(0); }},
        {"arrow key out of an open editor", "0799", [&] { Key(editor, Qt::Key_Up); }},
        {"click out of an open editor", "0788", [&] { ClickRow(2); }},
    };
    // For moves out of an open editor, the editor's text reaches the field before the refused
    // post. The expected value therefore becomes the last typed text: 0799, then 0788.
    QString expected = "0744000002";
    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        if (!m.typed.isEmpty()) {
            editor = TypeIntoCell(m.typed);
            ASSERT_NE(editor, nullptr);
            expected = m.typed;
        }
        // Cleared before each move, so each move must add exactly one message.
        shown.clear();
        m.act();
        ProcessEvents();
        EXPECT_EQ(shown, QStringList{"duplicate key value violates unique constraint"});
        EXPECT_EQ(table->RecNo(), 2);
        EXPECT_EQ(table->State(), TDataSetState::dsEdit);
        EXPECT_EQ(ViewRow(), 1);
        EXPECT_EQ(SelectedRows(), QList<int>{1});
        EXPECT_EQ(Field("sms_nr_mobil"), expected);
        EXPECT_EQ(Cell(1, 0), expected) << "the grid shows what the operator typed";
    }

    // With the refusal removed, Down posts. shown still holds the last move's message, so a size
    // of 1 means this post added none, and record 2 keeps 0788.
    table->BeforePost = nullptr;
    Key(View(), Qt::Key_Down);
    EXPECT_TRUE(shown.size() == 1);
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(table->RecNo(), 3);
    table->SetRecNo(2);
    EXPECT_EQ(Field("sms_nr_mobil"), "0788");
}

TEST_F(GridLinkTest, TypingIntoTheRowBeingInsertedWritesIt)
{
    Show();
    // Insert on record 2 puts the new row at view row 1.
    table->SetRecNo(2);
    table->Insert();
    EXPECT_EQ(ViewRow(), 1);
    QLineEdit* editor = TypeIntoCell("0788");
    ASSERT_NE(editor, nullptr);
    Commit(editor);
    EXPECT_EQ(table->State(), TDataSetState::dsInsert);
    table->FieldByName("sms_tip_mesaj")->SetAsWideString("STOC");  // as the picker does
    // The rows are now ALARMA, the new row, STOC and FACTURI, so view row 3 is FACTURI. Leaving
    // the new row posts it.
    ClickRow(3);  // the row shown below the new one
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(table->RecordCount(), 4);
    EXPECT_EQ(Field("sms_tip_mesaj"), "FACTURI") << "the row the operator clicked";
    EXPECT_EQ(ViewRow(), 3);
    EXPECT_EQ(Cell(1, 0), "0788");

    // An insert left without typing is dropped; the click still lands on
    // the row that was clicked.
    table->SetRecNo(1);
    // Inserting on record 1 shifts every row down one, so view row 3 is the 0722000001/STOC row.
    // The blank insert is dropped, and that row moves back up to view row 2.
    table->Insert();
    ClickRow(3);
    EXPECT_EQ(table->RecordCount(), 4);
    EXPECT_EQ(Field("sms_tip_mesaj"), "STOC");
    EXPECT_EQ(ViewRow(), 2);
}

TEST_F(GridLinkTest, ColumnWidthsTheOperatorSetSurviveChangesOfTheRows)
{
    Show();
    // Logical section 1 is moved to visual position 0. Both this move and the width must survive
    // an append, a post and a refresh.
    View()->horizontalHeader()->resizeSection(0, 222);
    View()->horizontalHeader()->moveSection(1, 0);
    table->Append();
    table->FieldByName("sms_nr_mobil")->SetAsWideString("0711");
    table->FieldByName("sms_tip_mesaj")->SetAsWideString("STOC");
    table->Post();
    table->Refresh();
    EXPECT_EQ(Model()->rowCount(), 4);
    EXPECT_EQ(View()->horizontalHeader()->sectionSize(0), 222);
    EXPECT_EQ(View()->horizontalHeader()->visualIndex(1), 0);
}

TEST_F(GridLinkTest, TheGridLetsGoOfWhatIsDestroyed)
{
    Show();
    // Deleting the table empties the rows, but the declared columns stay.
    delete table;
    EXPECT_EQ(Model()->rowCount(), 0);
    EXPECT_EQ(grid->ColumnCount(), 2);
    // Deleting the link takes its model off the grid.
    delete link;
    EXPECT_EQ(grid->ColumnCount(), 0) << "the grid no longer shows the link's model";
    auto* l = new TLinkGridToDataSource(form);
    l->SetGridControl(grid);
    // Deleting the grid must clear the link's pointer to it.
    delete grid;
    EXPECT_EQ(l->GridControl(), nullptr);
}

TEST_F(GridLinkTest, AMillionRowsAreShownWithoutReadingThem)
{
    auto* big = new TFDMemTable(form);
    auto* f = new TIntegerField(big);
    f->FieldName = "n";
    f->SetDataSet(big);
    big->Open();
    for (int i = 0; i < 1000000; ++i) {
        big->Append();
        f->SetAsInteger(i);
        big->Post();
    }
    int cellReads = 0;
    // Set after the million appends, so the count holds only calculations done later, which the
    // grid's reads of the calculated column cause.
    big->OnCalcFields = [&](TDataSet*) { ++cellReads; };
    auto* calc = new TIntegerField(big);
    calc->FieldName = "c";
    calc->FieldKind = TFieldKind::fkCalculated;
    calc->SetDataSet(big);
    source->SetDataSet(big);
    link->Columns() = {{"n", 80, false, {}}, {"c", 80, true, {}}};
    Show();
    ProcessEvents();
    EXPECT_EQ(Model()->rowCount(), 1000000);
    EXPECT_GT(cellReads, 0);
    // Fewer than a thousand calculations for a million rows shows that the model reads only the
    // records it displays.
    EXPECT_LT(cellReads, 1000) << "only the rows on screen are read";
    big->Last();
    // Moving the dataset to its end brings the view to the last row, index 999999.
    EXPECT_EQ(ViewRow(), 999999);
    EXPECT_EQ(Cell(999999, 0), "999999");
}

}  // namespace
