// Controls: the parent chain, layout, and the change events of edit boxes,
// combo boxes and date boxes, which the program's writes run synchronously.
#include "platform/ui/grid.h"
#include "platform/ui/stdctrls.h"
#include "ui_fixture.h"
#include "tests/fixtures/gui/keyboard.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// Each test gets a 400 by 300 form built at once, outside Run, so the controls it adds can be
// driven directly.
class ControlTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = CreateFormInstance<TForm>(Application);
        form->SetName("wLogCron");
        form->SetClientWidth(400);
        form->SetClientHeight(300);
    }
    // Shorthands for the keyboard fixture's helpers.
    static void Type(QWidget* w, const QString& text) { keyboard::Type(w, text); }
    static void Key(QWidget* w, int key) { keyboard::Key(w, key); }

    TForm* form = nullptr;
};

TEST_F(ControlTest, TheParentChainEndsAtTheForm)
{
    auto* layout = form->Add<TLayout>("Layout1");
    auto* button = form->Add<TButton>("ButtonFilter", layout);
    QString key = button->Name();
    // Walks up from the button, appending each parent's name, and the walk stops at the form,
    // which has no parent.
    for (TFmxObject* p = button; p->HasParent();) {
        p = p->Parent();
        key += p->Name();
    }
    EXPECT_EQ(key, "ButtonFilterLayout1wLogCron");
    EXPECT_FALSE(form->HasParent());
    EXPECT_EQ(button->ParentForm(), form);
    EXPECT_EQ(button->Widget()->window(), form->Window());
    // A form cannot be given a parent, and trying throws EInvalidOperation.
    EXPECT_THROW(form->SetParent(layout), EInvalidOperation);
}

// --- TEdit -------------------------------------------------------------------

TEST_F(ControlTest, EditChangeTrackingRunsOnEveryDifferentWrite)
{
    auto* edit = form->Add<TEdit>("EditFilter");
    QStringList seen;
    edit->OnChangeTracking = [&](TObject* sender) { seen << static_cast<TEdit*>(sender)->Text(); };

    edit->SetText("ab");
    EXPECT_EQ(seen, QStringList{"ab"}) << "runs before the write returns";
    edit->SetText("ab");
    EXPECT_EQ(seen, QStringList{"ab"}) << "the same text runs nothing";
    edit->SetText("");
    EXPECT_EQ(seen, QStringList({"ab", ""}));

    // Detached and attached again at run time, as a restoring handler does.
    TNotifyEvent saved = edit->OnChangeTracking;
    // While detached, a write changes the text but records nothing, and attaching the handler
    // again does not replay that write.
    edit->OnChangeTracking = nullptr;
    edit->SetText("restored");
    edit->OnChangeTracking = saved;
    EXPECT_EQ(seen, QStringList({"ab", ""}));
    edit->SetText("x");
    EXPECT_EQ(seen, QStringList({"ab", "", "x"}));
}

TEST_F(ControlTest, AnExceptionFromChangeTrackingGoesBackToTheWriter)
{
    auto* edit = form->Add<TEdit>("EditFilter");
    edit->OnChangeTracking = [](TObject*) { throw Exception("Field 'x' not found"); };
    // The handler's exception comes out of SetText, yet the new text is already in place.
    EXPECT_THROW(edit->SetText("a"), Exception);
    EXPECT_EQ(edit->Text(), "a");
    EXPECT_TRUE(shown.isEmpty()) << "the writer's own event shows it, not the write";
}

TEST_F(ControlTest, TypingRunsChangeTrackingAndEnterCompletesTheEdit)
{
    auto* edit = form->Add<TEdit>("Edit1");
    QStringList tracked;
    QStringList changed;
    // Throws on the third keystroke to show that, while typing, the exception is presented instead
    // of propagated.
    edit->OnChangeTracking = [&](TObject*) {
        tracked << edit->Text();
        if (edit->Text() == "abc")
            throw Exception("typed c");
    };
    edit->OnChange = [&](TObject*) { changed << edit->Text(); };
    form->Show();
    edit->SetFocus();

    Type(edit->LineEdit(), "abc");
    // Each keystroke runs OnChangeTracking with the text typed so far.
    EXPECT_EQ(tracked, QStringList({"a", "ab", "abc"}));
    EXPECT_EQ(shown, QStringList{"typed c"}) << "a typed change is an event of the loop";
    EXPECT_TRUE(changed.isEmpty());
    Key(edit->LineEdit(), Qt::Key_Return);
    // Return completes the edit and runs OnChange once with the final text.
    EXPECT_EQ(changed, QStringList{"abc"});
    Key(edit->LineEdit(), Qt::Key_Return);
    EXPECT_EQ(changed, QStringList{"abc"}) << "nothing new to complete";

    edit->SetText("program");
    Key(edit->LineEdit(), Qt::Key_Return);
    EXPECT_EQ(changed, QStringList{"abc"}) << "a program write is no user edit";
}

TEST_F(ControlTest, LeavingTheBoxCompletesTheEdit)
{
    auto* edit = form->Add<TEdit>("Edit1");
    auto* other = form->Add<TEdit>("Edit2");
    QStringList changed;
    edit->OnChange = [&](TObject*) { changed << edit->Text(); };
    form->Show();
    ProcessEvents();
    edit->SetFocus();
    Type(edit->LineEdit(), "firma");
    // Moving focus to another box completes the edit, and ProcessEvents delivers the focus change
    // before the check.
    other->SetFocus();
    ProcessEvents();
    EXPECT_EQ(changed, QStringList{"firma"});
}

TEST_F(ControlTest, APasswordBoxMasksItsTextAndShowsItsPromptWhileEmpty)
{
    auto* edit = form->Add<TEdit>("Edit3");
    edit->SetPassword(true);
    edit->SetTextPrompt("password");
    edit->SetText("secret");
    EXPECT_EQ(edit->Text(), "secret");
    EXPECT_NE(edit->LineEdit()->displayText(), "secret");
    // The display shows one mask character for each character of the text, six for secret.
    EXPECT_EQ(edit->LineEdit()->displayText().size(), 6);
    EXPECT_EQ(edit->LineEdit()->placeholderText(), "password");
}

// --- TComboBox ---------------------------------------------------------------

TEST_F(ControlTest, ComboBoxListChangesRunNoChangeEventButPositionWritesDo)
{
    auto* combo = form->Add<TComboBox>("ComboBoxFilter");
    QList<int> changes;
    combo->OnChange = [&](TObject*) { changes << combo->ItemIndex(); };

    for (const char* name : {"data_log", "aplic", "tip_mesaj", "mesaj"})
        combo->Items.Append(name);
    EXPECT_EQ(combo->Items.Count(), 4);
    EXPECT_EQ(combo->Items[2], "tip_mesaj");
    EXPECT_EQ(combo->ItemIndex(), -1) << "appending selects nothing";
    EXPECT_EQ(combo->Selected(), nullptr);

    combo->SetItemIndex(1);
    EXPECT_EQ(changes, QList<int>{1}) << "runs before the write returns";
    ASSERT_NE(combo->Selected(), nullptr);
    EXPECT_EQ(combo->Selected()->Text(), "aplic");
    EXPECT_EQ(combo->Selected()->Index(), 1);
    combo->SetItemIndex(1);
    EXPECT_EQ(changes, QList<int>{1}) << "the same position runs nothing";

    combo->Clear();
    EXPECT_EQ(changes, QList<int>{1}) << "Clear runs no change event";
    EXPECT_EQ(combo->Count(), 0);
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Selected(), nullptr);

    combo->Items.Append("data_log");
    combo->SetItemIndex(0);
    EXPECT_EQ(changes, QList<int>({1, 0})) << "after Clear, position 0 is a change";
    // On a one-item list, 5 gives -1, and because the position moved from 0 to -1, OnChange runs
    // with -1.
    combo->SetItemIndex(5);
    EXPECT_EQ(combo->ItemIndex(), -1) << "a position outside the list selects nothing";
    EXPECT_EQ(changes, QList<int>({1, 0, -1}));
}

TEST_F(ControlTest, AChoiceOfTheUserRunsTheComboBoxChangeEvent)
{
    auto* combo = form->Add<TComboBox>("ComboBoxFilter");
    combo->Items.Append("a");
    combo->Items.Append("b");
    // Selected() already holds the new item when the event runs, and the exception goes to the
    // presenter because a user choice is a loop event, not a program write.
    combo->OnChange = [&](TObject*) { throw Exception("chose " + combo->Selected()->Text()); };
    combo->ComboBoxWidget()->setCurrentIndex(1);  // what a choice in the drop-down list does
    EXPECT_EQ(shown, QStringList{"chose b"});
}

// --- TGroupBox -----------------------------------------------------------------

TEST_F(ControlTest, ADisabledGroupBoxDisablesEveryControlInIt)
{
    auto* group = form->Add<TGroupBox>("GroupBox1");
    group->SetText("Filter by");
    auto* inner = form->Add<TLayout>("Inner", group);
    // The button sits two levels down, in a layout inside the group, while the edit sits directly
    // in the group.
    auto* button = form->Add<TButton>("ButtonIsNull", inner);
    auto* edit = form->Add<TEdit>("EditFilter", group);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    form->Show();

    group->SetEnabled(false);
    EXPECT_TRUE(button->Enabled()) << "the control's own state stays";
    // AbsoluteEnabled is false while an enclosing control is disabled, even though the control's
    // own Enabled is still true.
    EXPECT_FALSE(button->AbsoluteEnabled());
    EXPECT_FALSE(button->Widget()->isEnabled());
    EXPECT_FALSE(edit->Widget()->isEnabled());
    // Click on a control disabled through its group runs no OnClick.
    button->Click();
    EXPECT_EQ(clicks, 0);

    group->SetEnabled(true);
    EXPECT_TRUE(button->AbsoluteEnabled());
    button->Click();
    EXPECT_EQ(clicks, 1);
}

// --- layout --------------------------------------------------------------------

QRect Geometry(TControl* c)
{
    return c->Widget()->geometry();
}

TEST_F(ControlTest, AlignedAndAnchoredControlsFollowTheirParentsSize)
{
    auto* top = form->Add<TLayout>("LayoutTop");
    top->SetAlign(TAlignLayout::Top);
    top->SetHeight(50);
    auto* client = form->Add<TLayout>("LayoutClient");
    client->SetAlign(TAlignLayout::Client);
    auto* bottom = form->Add<TLayout>("LayoutBottom");
    bottom->SetAlign(TAlignLayout::Bottom);
    bottom->SetHeight(51);
    auto* version = form->Add<TLabel>("LabelVersiune", top);
    version->SetBounds(212, 8, 180, 23);
    version->SetAnchors(TAnchorKind::akTop | TAnchorKind::akRight);
    auto* ok = form->Add<TButton>("ButtonOk", bottom);
    ok->SetBounds(300, 16, 80, 25);
    ok->SetAnchors(TAnchorKind::akRight | TAnchorKind::akBottom);
    auto* wide = form->Add<TEdit>("EditWide", client);
    wide->SetBounds(10, 10, 380, 25);
    wide->SetAnchors(TAnchorKind::akLeft | TAnchorKind::akTop | TAnchorKind::akRight);
    auto* fixed = form->Add<TButton>("ButtonFixed", client);
    fixed->SetBounds(10, 40, 80, 25);

    // The Top and Bottom bands take the full width at their set heights, and Client fills the
    // rest: 300 - 50 - 51 = 199.
    EXPECT_EQ(Geometry(top), QRect(0, 0, 400, 50));
    EXPECT_EQ(Geometry(bottom), QRect(0, 249, 400, 51));
    EXPECT_EQ(Geometry(client), QRect(0, 50, 400, 199));

    form->SetClientWidth(500);
    form->SetClientHeight(400);
    EXPECT_EQ(Geometry(top), QRect(0, 0, 500, 50));
    EXPECT_EQ(Geometry(bottom), QRect(0, 349, 500, 51));
    EXPECT_EQ(Geometry(client), QRect(0, 50, 500, 299));
    // Anchored to the right only, the label moves by the width change: 212 + 100 = 312.
    EXPECT_EQ(Geometry(version), QRect(312, 8, 180, 23)) << "right edge stays 8 from the parent's";
    EXPECT_EQ(Geometry(ok), QRect(400, 16, 80, 25)) << "bottom band keeps its height";
    EXPECT_EQ(Geometry(wide), QRect(10, 10, 480, 25)) << "anchored left and right, it stretches";
    // With no anchors set, the button keeps its bounds.
    EXPECT_EQ(Geometry(fixed), QRect(10, 40, 80, 25));

    // The user resizes the window.
    form->Show();
    // At 300 by 200 the client is 200 - 50 - 51 = 99 high, the label moves to 212 - 100 = 112, and
    // the edit shrinks to 380 - 100 = 280.
    form->Window()->resize(300, 200);
    ProcessEvents();
    EXPECT_EQ(Geometry(client), QRect(0, 50, 300, 99));
    EXPECT_EQ(Geometry(version), QRect(112, 8, 180, 23));
    EXPECT_EQ(Geometry(wide), QRect(10, 10, 280, 25));

    // A hidden band takes no room.
    top->SetVisible(false);
    // With the top band hidden, the client starts at 0 and is 200 - 51 = 149 high.
    EXPECT_EQ(Geometry(client), QRect(0, 0, 300, 149));
    top->SetVisible(true);
    EXPECT_EQ(Geometry(client), QRect(0, 50, 300, 99));
}

TEST_F(ControlTest, AHiddenLayoutHidesEverythingOnIt)
{
    auto* layout = form->Add<TLayout>("LayoutMeniu");
    auto* button = form->Add<TButton>("ButtonNrTel", layout);
    form->Show();
    EXPECT_TRUE(button->Widget()->isVisible());
    layout->SetVisible(false);
    // The button's own Visible stays true, and only its widget is hidden along with the layout.
    EXPECT_TRUE(button->Visible());
    EXPECT_FALSE(button->Widget()->isVisible());
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    button->Click();
    EXPECT_EQ(clicks, 0) << "the user cannot reach a hidden button";
}

TEST_F(ControlTest, TabOrderDecidesTheFocusSequence)
{
    auto* e1 = form->Add<TEdit>("Edit1");
    auto* e2 = form->Add<TEdit>("Edit2");
    auto* b = form->Add<TButton>("Button1");
    // The tab order values, not the order of creation, decide the sequence: button 0, Edit1 1,
    // Edit2 2, then back to the button.
    e1->SetTabOrder(1);
    e2->SetTabOrder(2);
    b->SetTabOrder(0);
    form->Show();
    ProcessEvents();
    b->SetFocus();
    Key(b->Widget(), Qt::Key_Tab);
    EXPECT_TRUE(e1->IsFocused());
    Key(e1->Widget(), Qt::Key_Tab);
    EXPECT_TRUE(e2->IsFocused());
    Key(e2->Widget(), Qt::Key_Tab);
    EXPECT_TRUE(b->IsFocused());
}

// --- TButton -------------------------------------------------------------------

TEST_F(ControlTest, AButtonTextTurnsTomatoWhilePressed)
{
    auto* button = form->Add<TButton>("ButtonLogin");
    button->SetPressedFontColor(TAlphaColors::Tomato);
    form->Show();
    const QColor normal = button->Widget()->palette().color(QPalette::ButtonText);
    const QPoint centre = button->Widget()->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(centre), QPointF(button->Widget()->mapToGlobal(centre)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Press and release are sent straight to the widget, and the text colour switches on the press
    // and reverts on the release.
    QCoreApplication::sendEvent(button->Widget(), &press);
    EXPECT_EQ(button->Widget()->palette().color(QPalette::ButtonText), QColor(0xFF, 0x63, 0x47));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(centre), QPointF(button->Widget()->mapToGlobal(centre)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button->Widget(), &release);
    EXPECT_EQ(button->Widget()->palette().color(QPalette::ButtonText), normal);
}

// --- TDateEdit -----------------------------------------------------------------

TEST_F(ControlTest, ADateBoxHoldsWholeDays)
{
    auto* date = form->Add<TDateEdit>("DateEdit1");
    const TDateTime day = DateToDateTime(QDate(2022, 6, 23));
    // Adding 0.75 of a day is dropped, because the box keeps only the date part.
    date->SetDate(day + 0.75);
    EXPECT_EQ(date->Date(), day);
    // A date seven days before today comes back unchanged.
    date->SetDate(::Date() - 7.0);
    EXPECT_EQ(date->Date(), ::Date() - 7.0);
}

TEST_F(ControlTest, ClosingTheCalendarRunsClosePickerWithOrWithoutANewDate)
{
    auto* date = form->Add<TDateEdit>("DateEditFilter");
    const TDateTime start = DateToDateTime(QDate(2021, 9, 30));
    date->SetDate(start);
    QList<TDateTime> seen;
    date->OnClosePicker = [&](TObject*) { seen << date->Date(); };
    form->Show();

    date->OpenPicker();
    ASSERT_TRUE(date->IsPickerOpen());
    // Closing with no choice still runs OnClosePicker, and the date is unchanged.
    date->ClosePicker();
    EXPECT_FALSE(date->IsPickerOpen());
    EXPECT_EQ(seen, QList<TDateTime>{start}) << "closed without a choice";

    const TDateTime picked = DateToDateTime(QDate(2022, 6, 23));
    // PickDate sets the date and closes the calendar before the event runs.
    date->PickDate(picked);
    EXPECT_FALSE(date->IsPickerOpen());
    EXPECT_EQ(seen, QList<TDateTime>({start, picked})) << "the new date is in place when the event runs";

    date->OnClosePicker = [](TObject*) { throw Exception("closed"); };
    date->OpenPicker();
    // The exception from OnClosePicker goes to the presenter, not out of ClosePicker.
    date->ClosePicker();
    EXPECT_EQ(shown, QStringList{"closed"});
}

// --- TGrid ---------------------------------------------------------------------

TEST_F(ControlTest, TheGridCountsTheColumnsOfItsModel)
{
    auto* grid = form->Add<TGrid>("Grid1");
    EXPECT_EQ(grid->ColumnCount(), 0);
    // A model with 3 rows and 4 columns; ColumnCount follows the model, and it is 0 when there is
    // none.
    QStandardItemModel model(3, 4);
    grid->View()->setModel(&model);
    EXPECT_EQ(grid->ColumnCount(), 4);
    // The model is local, so it is detached before it is destroyed at the end of the test.
    grid->View()->setModel(nullptr);
}

}  // namespace
