// Forms: showing, modal showing with a result procedure, buttons that hand a
// modal result, the default button, activation and the active control.
#include "platform/ui/stdctrls.h"
#include "ui_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

namespace {

// A small dialog: an edit box, an OK button (modal result 1) and a default
// button with a handler chosen by the test.
class TmDialog : public TForm {
public:
    // Builds the dialog in code: two edit boxes, ButtonOk with mrOk, and ButtonLogin as the
    // default button declaring mrCancel. OnClick and OnShow count their calls before running the
    // test's optional handler, so a handler that throws is still counted.
    explicit TmDialog(TComponent* owner) : TForm(owner)
    {
        SetCaption("mDialog");
        SetClientWidth(300);
        SetClientHeight(150);
        Edit1 = new TEdit(this);
        Edit1->SetName("Edit1");
        Edit1->SetParent(this);
        Edit1->SetBounds(10, 10, 150, 25);
        Edit2 = new TEdit(this);
        Edit2->SetName("Edit2");
        Edit2->SetParent(this);
        Edit2->SetBounds(10, 40, 150, 25);
        ButtonOk = new TButton(this);
        ButtonOk->SetName("ButtonOk");
        ButtonOk->SetParent(this);
        ButtonOk->SetBounds(10, 100, 80, 25);
        ButtonOk->SetText("OK");
        ButtonOk->SetModalResult(mrOk);
        ButtonLogin = new TButton(this);
        ButtonLogin->SetName("ButtonLogin");
        ButtonLogin->SetParent(this);
        ButtonLogin->SetBounds(100, 100, 80, 25);
        ButtonLogin->SetText("Login");
        ButtonLogin->SetDefault(true);
        ButtonLogin->SetModalResult(mrCancel);  // declared; the handler sets OK when it succeeds
        // The click is counted before the handler runs. When the handler throws, loginClicks still
        // shows the attempt.
        ButtonLogin->OnClick = [this](TObject*) {
            ++loginClicks;
            if (loginHandler)
                loginHandler();
        };
        // The counter goes up before the handler, so a handler that throws still leaves `shows`
        // counted.
        OnShow = [this](TObject*) {
            ++shows;
            if (showHandler)
                showHandler();
        };
    }
    TEdit* Edit1;
    TEdit* Edit2;
    TButton* ButtonOk;
    TButton* ButtonLogin;
    // Counts OnShow calls; tests use it to tell a real hidden-to-visible change from a repeated
    // Show.
    int shows = 0;
    int loginClicks = 0;
    // Both handlers are empty by default, and an empty handler is skipped, so a test sets only the
    // one it needs.
    std::function<void()> showHandler;
    std::function<void()> loginHandler;
};

class FormTest : public UiTest {
protected:
    void SetUp() override
    {
        // Must run first: it resets Application and installs the exception recorder that the
        // dialog created next is expected to use.
        UiTest::SetUp();
        dialog = CreateFormInstance<TmDialog>(Application);
    }
    // Shows the dialog modally and records each call of the result procedure
    // with the dialog's visibility at that moment.
    void ShowModalRecording(std::function<void(TModalResult)> extra = nullptr)
    {
        // Records the result and visibility before calling `extra`, so a throwing `extra` still
        // leaves its call in `results`. The raising-procedure test depends on this.
        dialog->ShowModal([this, extra](TModalResult r) {
            results.push_back(r);
            visibleInProc.push_back(dialog->Visible());
            if (extra)
                extra(r);
        });
    }
    static void PressEnter(QWidget* target)
    {
        // sendEvent delivers the key synchronously, so the handling is finished when PressEnter
        // returns. The PostKey helper below only queues its event.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
    }

    TmDialog* dialog = nullptr;
    // Parallel to visibleInProc: entry i of each belongs to the same call of the result procedure.
    std::vector<TModalResult> results;
    std::vector<bool> visibleInProc;
};

TEST_F(FormTest, ShowingAVisibleFormOnlyBringsItToTheFront)
{
    // Counted before any Show, so equality at the end means neither the first Show nor the
    // repeated ones added a top-level window.
    const int windowsBefore = int(QApplication::topLevelWidgets().size());
    dialog->Show();
    EXPECT_TRUE(dialog->Visible());
    EXPECT_EQ(dialog->shows, 1);
    dialog->Show();
    // SetVisible(true) on a form that is already visible must not run OnShow again either.
    dialog->SetVisible(true);
    EXPECT_EQ(dialog->shows, 1);
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), windowsBefore);

    dialog->Hide();
    dialog->Show();
    EXPECT_EQ(dialog->shows, 2) << "hidden to visible runs OnShow again";
}

TEST_F(FormTest, AnExceptionFromOnShowLeavesShowWithTheFormAsTheHandlerLeftIt)
{
    // The pattern of a screen that refuses itself: hide, then raise.
    dialog->showHandler = [this] {
        dialog->SetVisible(false);
        // The message text is not checked here; only that Show lets the exception out and keeps
        // the hidden state the handler set.
        throw Exception("Rolul \"x\" nu poate accesa acest meniu. ");
    };
    EXPECT_THROW(dialog->Show(), Exception);
    EXPECT_FALSE(dialog->Visible());
}

TEST_F(FormTest, AButtonWithAModalResultClosesTheModalFormAfterTheProcedureRan)
{
    // Scheduled before ShowModal because ShowModal returns only once the form closes. The zero
    // timer fires inside its event loop.
    Later([this] { dialog->ButtonOk->Click(); });
    ShowModalRecording();
    EXPECT_EQ(results, std::vector<TModalResult>{mrOk});
    EXPECT_EQ(visibleInProc, std::vector<bool>{true}) << "the procedure runs before the form is hidden";
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(dialog->ModalResult(), mrOk);
    EXPECT_FALSE(dialog->IsModal());
    EXPECT_EQ(dialog->shows, 1);
}

TEST_F(FormTest, TheCloseBoxOfAModalFormGivesCancel)
{
    // Closes the Qt window directly, as the title bar's close box does, bypassing the form's
    // Close.
    Later([this] { dialog->Window()->close(); });
    ShowModalRecording();
    EXPECT_EQ(results, std::vector<TModalResult>{mrCancel});
    EXPECT_EQ(visibleInProc, std::vector<bool>{true});
    EXPECT_FALSE(dialog->Visible());
}

TEST_F(FormTest, ARaisingResultProcedureKeepsTheFormOpenWithNoResult)
{
    bool visibleAfterFailure = false;
    // Starts at -1 so the check against mrNone proves the value was actually read inside the loop.
    TModalResult resultAfterFailure = -1;
    Later([&] {
        dialog->ButtonOk->Click();
        // Scheduled from inside the first callback, so it runs only after the click and the failed
        // result procedure have been handled.
        Later([&] {
            visibleAfterFailure = dialog->Visible();
            resultAfterFailure = dialog->ModalResult();
            dialog->Window()->close();
        });
    });
    int calls = 0;
    ShowModalRecording([&](TModalResult) {
        if (++calls == 1)
            throw Exception("Dataset not in edit or insert mode");
    });
    // Call 1 records mrOk and throws, so the form stays open; call 2 records the mrCancel from the
    // close box and succeeds.
    EXPECT_EQ(results, std::vector<TModalResult>({mrOk, mrCancel}));
    EXPECT_EQ(shown, QStringList{"Dataset not in edit or insert mode"});
    EXPECT_TRUE(visibleAfterFailure);
    EXPECT_EQ(resultAfterFailure, mrNone);
    EXPECT_FALSE(dialog->Visible());
}

TEST_F(FormTest, AnExceptionFromOnShowLeavesShowModalAfterTheFormIsHidden)
{
    dialog->showHandler = [] { throw Exception("Nu pot descarca beepOK.mp3"); };
    try {
        ShowModalRecording();
        // Reached only if ShowModal returns instead of letting the OnShow exception out.
        ADD_FAILURE() << "ShowModal returned normally";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Nu pot descarca beepOK.mp3");
    }
    EXPECT_FALSE(dialog->Visible());
    EXPECT_FALSE(dialog->IsModal());
    EXPECT_TRUE(results.empty());

    // The form can be shown modally again afterwards.
    dialog->showHandler = nullptr;
    // A second modal run after the failed one must work normally, which shows the modal state was
    // reset.
    Later([this] { dialog->ButtonOk->Click(); });
    ShowModalRecording();
    EXPECT_EQ(results, std::vector<TModalResult>{mrOk});
}

TEST_F(FormTest, TheButtonHandsItsModalResultOnlyWhenItsHandlerReturns)
{
    int attempt = 0;
    dialog->loginHandler = [&] {
        if (++attempt == 1)
            throw Exception("User, Password eronate");
        // Setting the result inside the handler takes effect on this same click, because the
        // button hands over its result only after the handler returns.
        dialog->ButtonLogin->SetModalResult(mrOk);
    };
    bool openAfterFailure = false;
    // Starts at -1 so the mrNone check proves the value was actually read inside the loop.
    TModalResult resultAfterFailure = -1;
    Later([&] {
        dialog->ButtonLogin->Click();
        Later([&] {
            openAfterFailure = dialog->Visible();
            resultAfterFailure = dialog->ModalResult();
            dialog->ButtonLogin->Click();
        });
    });
    ShowModalRecording();
    EXPECT_TRUE(openAfterFailure);
    EXPECT_EQ(resultAfterFailure, mrNone) << "the declared Cancel never reaches the form";
    EXPECT_EQ(shown, QStringList{"User, Password eronate"});
    EXPECT_EQ(results, std::vector<TModalResult>{mrOk});
}

TEST_F(FormTest, EnterInTheFormClicksTheDefaultButton)
{
    // The handler turns the declared Cancel into OK, so a successful click closes the form with
    // mrOk.
    dialog->loginHandler = [this] { dialog->ButtonLogin->SetModalResult(mrOk); };
    Later([this] {
        dialog->Edit2->SetFocus();
        PressEnter(dialog->Edit2->LineEdit());  // the edit box passes Enter on to its form
    });
    ShowModalRecording();
    EXPECT_EQ(dialog->loginClicks, 1);
    EXPECT_EQ(results, std::vector<TModalResult>{mrOk});
}

// Input that is already waiting when a modal result is set, as from a quick
// double Enter or a double click, does not reach the form any more: the
// handler runs once and the result procedure sees the one result.
namespace {
using InputSequence = std::function<void(TmDialog*)>;

void PostKey(QWidget* target, QEvent::Type type)
{
    // postEvent only queues the key, so it is still waiting in the queue while the first event's
    // handling sets the modal result.
    QCoreApplication::postEvent(target, new QKeyEvent(type, Qt::Key_Return, Qt::NoModifier));
}

void PostMouse(QWidget* target, QEvent::Type type)
{
    const QPointF at(5, 5);
    // The held buttons follow a real mouse: the left button is held during press and double-click,
    // and none after release.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QCoreApplication::postEvent(
        target, new QMouseEvent(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier));
}

// Each case posts a burst that would click the default button twice, or click it and then close
// the form, if every event reached the form.
const struct {
    const char* name;
    InputSequence post;
} kQueuedInput[] = {
    {"double Enter",
     [](TmDialog* d) {
         // Two full press and release pairs, as from Enter typed twice quickly.
         for (int i = 0; i < 2; ++i) {
             PostKey(d->Edit2->LineEdit(), QEvent::KeyPress);
             PostKey(d->Edit2->LineEdit(), QEvent::KeyRelease);
         }
     }},
    {"double click",
     [](TmDialog* d) {
         QWidget* b = d->ButtonLogin->Widget();
         // Press, release, double-click, release is the event order Qt delivers for a double
         // click.
         for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                QEvent::MouseButtonRelease})
             PostMouse(b, t);
     }},
    {"Enter, then the close box",
     [](TmDialog* d) {
         PostKey(d->Edit2->LineEdit(), QEvent::KeyPress);
         // The Close is queued as well, so it waits behind the key press instead of running now.
         QMetaObject::invokeMethod(qApp, [d] { d->Close(); }, Qt::QueuedConnection);
     }},
};
}  // namespace

TEST_F(FormTest, OnceAModalResultIsSetQueuedInputIsDropped)
{
    for (const auto& c : kQueuedInput) {
        SCOPED_TRACE(c.name);
        // The same dialog serves every case, so the state the previous case left behind is reset
        // here.
        results.clear();
        dialog->loginClicks = 0;
        // The previous case's handler changed the button to mrOk, so each case starts again from
        // the declared Cancel.
        dialog->ButtonLogin->SetModalResult(mrCancel);
        dialog->loginHandler = [this] { dialog->ButtonLogin->SetModalResult(mrOk); };
        Later([this, &c] {
            dialog->Edit2->SetFocus();
            c.post(dialog);
        });
        ShowModalRecording();
        ProcessEvents();  // whatever was still queued
        // Exactly one click and one result for each burst; any extra event that got through would
        // raise the count or add a second result.
        EXPECT_EQ(dialog->loginClicks, 1);
        EXPECT_EQ(results, std::vector<TModalResult>{mrOk});
        EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
    }
}

// Input the window system delivers only after the form has closed (a second
// Enter typed before the first one was handled, as the window system queues
// it behind the form's own close) does not reach the closed form.
TEST_F(FormTest, InputArrivingAfterTheFormClosedIsDropped)
{
    // First closes the form normally with one synchronous Enter, so all later input meets a closed
    // form.
    dialog->loginHandler = [this] { dialog->ButtonLogin->SetModalResult(mrOk); };
    Later([this] {
        dialog->Edit2->SetFocus();
        PressEnter(dialog->Edit2->LineEdit());
    });
    ShowModalRecording();
    ASSERT_EQ(dialog->loginClicks, 1);
    ASSERT_FALSE(dialog->Visible());
    // Each burst is posted to the hidden form and its events are handled at once, without a modal
    // loop running.
    for (const auto& c : kQueuedInput) {
        SCOPED_TRACE(c.name);
        c.post(dialog);
        ProcessEvents();
    }
    // A synchronous Enter on the closed form must also leave the click count at 1.
    PressEnter(dialog->Edit2->LineEdit());
    EXPECT_EQ(dialog->loginClicks, 1);
    EXPECT_EQ(results, std::vector<TModalResult>{mrOk});
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
}

// While the result procedure refuses the result, the form stays open and
// takes input again.
TEST_F(FormTest, AfterARefusedResultTheFormTakesInputAgain)
{
    dialog->loginHandler = [this] { dialog->ButtonLogin->SetModalResult(mrOk); };
    Later([this] {
        dialog->Edit2->SetFocus();
        // The first key is queued now and clicks the default button once the modal loop handles
        // it.
        PostKey(dialog->Edit2->LineEdit(), QEvent::KeyPress);
        // Posted from a zero timer, the second key enters the queue only after the first result
        // was refused. Posted directly, it would already be waiting when the result was set and
        // would be dropped.
        QTimer::singleShot(0, [this] { PostKey(dialog->Edit2->LineEdit(), QEvent::KeyPress); });
    });
    int calls = 0;
    ShowModalRecording([&](TModalResult) {
        if (++calls == 1)
            throw Exception("not yet");
    });
    // The refused result is reported through the presenter, and the form stays open, so the second
    // Enter clicks again and this time the result is accepted.
    EXPECT_EQ(dialog->loginClicks, 2);
    EXPECT_EQ(results, std::vector<TModalResult>({mrOk, mrOk}));
    EXPECT_EQ(shown, QStringList{"not yet"});
}

TEST_F(FormTest, EnterDoesNothingWhenTheDefaultButtonIsDisabled)
{
    // Shown without a modal loop: PressEnter is synchronous, so each check follows its key press
    // directly.
    dialog->Show();
    dialog->ButtonLogin->SetEnabled(false);
    PressEnter(dialog->Edit1->LineEdit());
    EXPECT_EQ(dialog->loginClicks, 0);
    dialog->ButtonLogin->SetEnabled(true);
    PressEnter(dialog->Edit1->LineEdit());
    EXPECT_EQ(dialog->loginClicks, 1);
}

TEST_F(FormTest, TheActiveControlHasTheFocusWhenTheFormIsShown)
{
    // Set before Show; the form is expected to focus it when it appears.
    dialog->SetActiveControl(dialog->Edit2);
    dialog->Show();
    // Lets the window system's activation and focus events arrive before focus is checked.
    ProcessEvents();
    EXPECT_TRUE(dialog->Edit2->IsFocused());
    EXPECT_FALSE(dialog->Edit1->IsFocused());
}

TEST_F(FormTest, ActivationAndDeactivationFollowTheWindowSystem)
{
    QStringList events;
    // A second form, so the two can take activation from each other.
    auto* other = CreateFormInstance<TmDialog>(Application);
    dialog->OnActivate = [&](TObject*) { events << "dialog activated"; };
    dialog->OnDeactivate = [&](TObject*) { events << "dialog deactivated"; };
    other->OnActivate = [&](TObject*) { events << "other activated"; };
    other->OnDeactivate = [&](TObject*) { events << "other deactivated"; };

    dialog->Show();
    ProcessEvents();
    ASSERT_TRUE(dialog->Active());
    other->Show();
    ProcessEvents();
    dialog->Show();  // already visible: brought to the front and activated
    ProcessEvents();
    // Showing `other` deactivates the dialog before activating `other`. Bringing the dialog back
    // reverses the order.
    EXPECT_EQ(events, QStringList({"dialog activated", "dialog deactivated", "other activated",
                                   "other deactivated", "dialog activated"}));
    // Re-showing the already visible dialog activates it but does not run OnShow again.
    EXPECT_EQ(dialog->shows, 1);
}

TEST_F(FormTest, ClosingTheActiveFormDeactivatesIt)
{
    int deactivations = 0;
    dialog->OnDeactivate = [&](TObject*) { ++deactivations; };
    dialog->Show();
    ProcessEvents();
    ASSERT_TRUE(dialog->Active());
    dialog->Close();
    // Close deactivates synchronously, once.
    EXPECT_EQ(deactivations, 1);
    ProcessEvents();
    // Window events processed later must not deliver a second deactivation for the same close.
    EXPECT_EQ(deactivations, 1);
    EXPECT_FALSE(dialog->Active());
}

TEST_F(FormTest, AnExceptionInAnActivationHandlerIsShown)
{
    dialog->OnActivate = [](TObject*) { throw Exception("Invalid class typecast"); };
    dialog->Show();
    ProcessEvents();
    // The exception from OnActivate goes to the presenter instead of escaping, and the form stays
    // visible.
    EXPECT_EQ(shown, QStringList{"Invalid class typecast"});
    EXPECT_TRUE(dialog->Visible());
}

}  // namespace
