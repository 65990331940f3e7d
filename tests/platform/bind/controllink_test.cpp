// Edit boxes bound to fields: what the box shows, when typed text reaches the
// field (Track off), and the login road's case of Enter followed by the
// form's default button.
#include "bind_fixture.h"
#include "platform/bind/controllink.h"
#include "platform/ui/stdctrls.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

// Each test starts from BindTest's fresh form and its recorders. The exception texts end up in
// shown, which several tests require to stay empty.
class ControlLinkTest : public BindTest {
protected:
    // The login dialog's arrangement: a one-row memory table with two boxes
    // bound to it, an unbound password box and a default button.
    void SetUp() override
    {
        // The base set-up runs first because it creates the form that owns every component added
        // below.
        BindTest::SetUp();
        // The table is created open but with no rows, so the first typing into a bound box starts
        // an insert.
        table = Table("dsLogin", {"company", "userName"});
        source = form->Add<TBindSourceDB>("BindSourceDB1");
        source->SetDataSet(table);
        list = form->Add<TBindingsList>("BindingsList1");
        edit1 = form->Add<TEdit>("Edit1");
        edit1->SetBounds(128, 16, 193, 32);
        edit2 = form->Add<TEdit>("Edit2");
        edit2->SetBounds(128, 56, 193, 32);
        edit3 = form->Add<TEdit>("Edit3");
        edit3->SetBounds(128, 96, 193, 32);
        // The password box gets no link, so nothing typed in it can reach the table or its saved
        // file.
        edit3->SetPassword(true);
        button = form->Add<TButton>("Button1");
        button->SetBounds(24, 88, 81, 49);
        // As the default button, it is clicked when Enter is pressed in a box, which the Enter
        // test relies on.
        button->SetDefault(true);
        link1 = Bind(edit1, "company");
        link2 = Bind(edit2, "userName");
    }
    // The link belongs to the bindings list. Here it gets its source, its field and then its
    // control; the late-source test sets them in the reverse order.
    TLinkControlToField* Bind(TEdit* e, const QString& field)
    {
        auto* l = new TLinkControlToField(list);
        l->SetDataSource(source);
        l->SetFieldName(field);
        l->SetControl(e);
        return l;
    }
    void ShowAndFocus(TEdit* e)
    {
        form->Show();
        // Events are processed after showing and after focusing, so the box is visible and holds
        // focus before any keys are sent.
        ProcessEvents();
        e->SetFocus();
        ProcessEvents();
    }
    // These read the table's current record, not the boxes, to tell written values from text only
    // typed.
    QString Company() const { return table->FieldByName("company")->AsWideString(); }
    QString User() const { return table->FieldByName("userName")->AsWideString(); }

    TFDMemTable* table = nullptr;
    TBindSourceDB* source = nullptr;
    TBindingsList* list = nullptr;
    TEdit *edit1 = nullptr, *edit2 = nullptr, *edit3 = nullptr;
    TButton* button = nullptr;
    TLinkControlToField *link1 = nullptr, *link2 = nullptr;
};

TEST_F(ControlLinkTest, TheBoxShowsTheFieldWhenTheDataSetOpensMovesOrItsRecordChanges)
{
    table->Close();
    // Text left in the box while the table is closed must be replaced when the table opens.
    edit1->SetText("left over");
    table->Open();
    EXPECT_EQ(edit1->Text(), "") << "an empty table shows nothing";

    table->Append();
    table->FieldByName("company")->SetAsWideString("Firma Unu");
    // The box follows a field change at once, before Post.
    EXPECT_EQ(edit1->Text(), "Firma Unu") << "a change of the record";
    table->FieldByName("userName")->SetAsWideString("ion");
    table->Post();
    table->Append();
    table->FieldByName("company")->SetAsWideString("Firma Doi");
    table->Post();
    EXPECT_EQ(edit1->Text(), "Firma Doi");
    table->First();
    EXPECT_EQ(edit1->Text(), "Firma Unu") << "a move";
    EXPECT_EQ(edit2->Text(), "ion");

    table->Close();
    EXPECT_EQ(edit1->Text(), "") << "a closed dataset shows nothing";
    EXPECT_EQ(edit2->Text(), "");
}

TEST_F(ControlLinkTest, TypingStartsAnEditAndTheTextReachesTheFieldWhenEditingCompletes)
{
    struct Case {
        const char* name;
        bool existingRow;
    } cases[] = {{"an empty table gets its first row", false}, {"the current row is edited", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closing and reopening empties the memory table, so each case starts from nothing. The
        // existing-row case therefore ends with one record, not two.
        table->Close();
        table->Open();
        if (c.existingRow) {
            table->Append();
            table->FieldByName("company")->SetAsWideString("Firma Unu");
            table->Post();
        }
        ShowAndFocus(edit1);
        // Selecting all makes the typed text replace "Firma Unu" instead of being added to it.
        edit1->LineEdit()->selectAll();
        Type(edit1->LineEdit(), "Firma Doi");
        // The first keystroke puts the table into edit on a row, or into insert on an empty table.
        EXPECT_EQ(table->State(), c.existingRow ? TDataSetState::dsEdit : TDataSetState::dsInsert);
        EXPECT_EQ(edit1->Text(), "Firma Doi") << "the typed text stays in the box";
        EXPECT_EQ(Company(), c.existingRow ? "Firma Unu" : "") << "Track off: nothing written per keystroke";
        Key(edit1->LineEdit(), Qt::Key_Tab);  // focus loss completes the edit
        ProcessEvents();
        EXPECT_EQ(Company(), "Firma Doi");
        // Focus loss only writes the field; the record stays unposted until Post.
        EXPECT_NE(table->State(), TDataSetState::dsBrowse) << "written, not posted";
        table->Post();
        EXPECT_EQ(table->RecordCount(), 1);
        EXPECT_EQ(Company(), "Firma Doi");
        EXPECT_TRUE(shown.isEmpty()) << shown.join("|").toStdString();
    }
}

TEST_F(ControlLinkTest, APostOrSaveTakesTheTextStillBeingTyped)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("vuxmob.json");
    ShowAndFocus(edit2);
    Type(edit2->LineEdit(), "maria");
    EXPECT_EQ(User(), "");
    // Afterwards the state must be dsBrowse, so the pending text was both written and posted.
    table->SaveToFile(path);  // ends the pending edit first
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(User(), "maria");
    EXPECT_EQ(edit2->Text(), "maria");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("maria"));
}

TEST_F(ControlLinkTest, EnterThenTheDefaultButtonFindsTheTypedTextInTheTable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("vuxmob.json");
    QStringList seenByClick;
    // The handler captures by reference and records what the table holds at the moment of the
    // click, after its own save.
    button->OnClick = [&](TObject*) {
        table->SaveToFile(path);  // the login road's first step
        seenByClick << Company() << User() << edit3->Text();
    };
    ShowAndFocus(edit1);
    Type(edit1->LineEdit(), "Firma Unu");
    edit2->SetFocus();
    ProcessEvents();
    Type(edit2->LineEdit(), "ion");
    edit3->SetFocus();
    ProcessEvents();
    Type(edit3->LineEdit(), "secret");
    // Focus comes back to the user box. "ion" was already written when the box lost focus, and "x"
    // is added without a selection, giving "ionx". Enter must write that pending text before the
    // button's click reads it.
    edit2->SetFocus();
    ProcessEvents();
    Type(edit2->LineEdit(), "x");
    Key(edit2->LineEdit(), Qt::Key_Return);  // Enter in the box: the form clicks its default button

    EXPECT_EQ(seenByClick, QStringList({"Firma Unu", "ionx", "secret"}));
    EXPECT_TRUE(shown.isEmpty()) << shown.join("|").toStdString();
    EXPECT_EQ(edit3->Text(), "secret") << "the password box is never touched";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    EXPECT_TRUE(saved.contains("Firma Unu"));
    EXPECT_TRUE(saved.contains("ionx"));
    // The saved file holds only the table's fields, and the password box has no field.
    EXPECT_FALSE(saved.contains("secret")) << "no password is ever stored";

    // The next showing of the dialog reloads the file into the boxes.
    edit1->SetText("");
    edit2->SetText("");
    // Loading refills the two bound boxes. The password box keeps its text because no field drives
    // it.
    table->LoadFromFile(path);
    EXPECT_EQ(edit1->Text(), "Firma Unu");
    EXPECT_EQ(edit2->Text(), "ionx");
    EXPECT_EQ(edit3->Text(), "secret");
}

TEST_F(ControlLinkTest, CancelPutsTheFieldBackIntoTheBox)
{
    table->Append();
    table->FieldByName("company")->SetAsWideString("Firma Unu");
    table->Post();
    ShowAndFocus(edit1);
    edit1->LineEdit()->selectAll();
    Type(edit1->LineEdit(), "typo");
    // Cancel drops the typed text and clears the link's pending state. The Enter afterwards
    // therefore has nothing to write and must not start an edit.
    table->Cancel();
    EXPECT_EQ(edit1->Text(), "Firma Unu");
    EXPECT_FALSE(link1->Pending());
    Key(edit1->LineEdit(), Qt::Key_Return);
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse) << "nothing left to write";
}

TEST_F(ControlLinkTest, TextTypedInOneBoxSurvivesAChangeOfAnotherField)
{
    ShowAndFocus(edit1);
    Type(edit1->LineEdit(), "Firma Unu");
    // Writing another field refreshes every link. The first box must keep its pending text instead
    // of being reset to the still-empty company field.
    table->FieldByName("userName")->SetAsWideString("ion");  // the program writes another field
    EXPECT_EQ(edit2->Text(), "ion");
    EXPECT_EQ(edit1->Text(), "Firma Unu");
    table->Post();
    EXPECT_EQ(Company(), "Firma Unu");
    EXPECT_EQ(User(), "ion");
}

TEST_F(ControlLinkTest, TypingIntoABoxOverAClosedDataSetChangesNothing)
{
    table->Close();
    ShowAndFocus(edit1);
    // With no open dataset there is nothing to edit. The text stays in the box and no exception
    // reaches the presenter.
    Type(edit1->LineEdit(), "abc");
    Key(edit1->LineEdit(), Qt::Key_Return);
    EXPECT_EQ(edit1->Text(), "abc");
    EXPECT_FALSE(table->Active());
    EXPECT_TRUE(shown.isEmpty()) << shown.join("|").toStdString();
    table->Open();
    EXPECT_EQ(edit1->Text(), "") << "the opened table is shown";
}

TEST_F(ControlLinkTest, TrackOnWritesEveryKeystroke)
{
    // With Track on, each keystroke is written. After "ab" the field holds "ab", and the table is
    // in insert because it started empty.
    link1->Track = true;
    ShowAndFocus(edit1);
    Type(edit1->LineEdit(), "ab");
    EXPECT_EQ(Company(), "ab");
    EXPECT_EQ(table->State(), TDataSetState::dsInsert);
}

TEST_F(ControlLinkTest, ABindSourceGivenItsDataSetLateIsFollowed)
{
    table->Append();
    table->FieldByName("company")->SetAsWideString("Firma Unu");
    table->Post();
    auto* late = form->Add<TBindSourceDB>("BindSourceLate");
    auto* box = form->Add<TEdit>("EditLate");
    // Control, field and source are set in the reverse of Bind's order, and the source still has
    // no dataset.
    auto* link = new TLinkControlToField(list);
    link->SetControl(box);
    link->SetFieldName("company");
    link->SetDataSource(late);
    // A source without a dataset shows nothing.
    EXPECT_EQ(box->Text(), "");
    late->SetDataSet(table);  // a reference attached at start-up
    EXPECT_EQ(box->Text(), "Firma Unu");
    // Detaching the dataset empties the box again.
    late->SetDataSet(nullptr);
    EXPECT_EQ(box->Text(), "");
}

TEST_F(ControlLinkTest, EitherSideMayBeDestroyedFirst)
{
    table->Append();
    table->FieldByName("company")->SetAsWideString("Firma Unu");
    table->Post();
    // Each deletion below must leave the remaining objects holding null instead of the deleted
    // one, and nothing may reach the exception presenter.
    delete table;  // the dataset goes first: source and links let go of it
    EXPECT_EQ(source->DataSet(), nullptr);
    EXPECT_EQ(edit1->Text(), "");
    // Typing into a box whose source has lost its dataset must change nothing and raise nothing.
    Type(edit1->LineEdit(), "x");
    delete edit2;  // a box goes before its link
    EXPECT_EQ(link2->Control(), nullptr);
    delete source;  // the source goes before its links
    EXPECT_EQ(link1->DataSource(), nullptr);
    // The last link is deleted after its box's source is already gone.
    delete link1;
    EXPECT_TRUE(shown.isEmpty()) << shown.join("|").toStdString();
}

}  // namespace
