// The application object: start-up, main form, references between modules,
// the title, and the handling of exceptions from handlers and from start-up.
#include "platform/ui/stdctrls.h"
#include "ui_fixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>

namespace {

// Global and shared by every test module below, so the tests that compare it clear it first.
QStringList journal;  // what the test modules did, in order

// Logs its constructor and its OnCreate separately, so the journal shows that OnCreate runs after
// the constructor has returned.
class TdmFirst : public TDataModule {
public:
    explicit TdmFirst(TComponent* owner) : TDataModule(owner)
    {
        journal << "construct dmFirst";
        conA = new TComponent(this);
        conA->SetName("conA");
        OnCreate = [](TObject*) { journal << "create dmFirst"; };
    }
    TComponent* conA;
};

class TwMain : public TForm {
public:
    explicit TwMain(TComponent* owner) : TForm(owner)
    {
        journal << "construct wMain";
        SetCaption("wMain");
        SetClientWidth(200);
        SetClientHeight(120);
        ComboBox1 = new TComboBox(this);
        ComboBox1->SetName("ComboBox1");
        ComboBox1->SetParent(this);
        ComboBox1->OnChange = [](TObject*) { journal << "ComboBox1 change"; };
        ComboBox1->Items.Append("a");
        ComboBox1->Items.Append("b");
        ComboBox1->SetItemIndex(0);  // part of the declaration: no change event
        // FormCreate runs after construction, so it still sees item 0, and its own change to 1
        // runs OnChange, which gives the journal line ComboBox1 change.
        OnCreate = MethodEvent(this, &TwMain::FormCreate);
        OnShow = [](TObject*) { journal << "show wMain"; };
    }
    void FormCreate(TObject*)
    {
        journal << QString("create wMain, item %1").arg(ComboBox1->ItemIndex());
        ComboBox1->SetItemIndex(1);
    }
    TComboBox* ComboBox1;
};

class TwSecond : public TForm {
public:
    explicit TwSecond(TComponent* owner) : TForm(owner)
    {
        journal << "construct wSecond";
        Label1 = new TLabel(this);
        Label1->SetParent(this);
        OnCreate = [](TObject*) { journal << "create wSecond"; };
        OnShow = [](TObject*) { journal << "show wSecond"; };
    }
    TLabel* Label1;
};

// CreateForm takes these pointers and fills them when Run builds each module, and ResetApplication
// sets them back to null.
TdmFirst* dmFirst = nullptr;
TwMain* wMain = nullptr;
TwSecond* wSecond = nullptr;

using ApplicationTest = UiTest;

TEST_F(ApplicationTest, RunCreatesInRegistrationOrderAndShowsTheFirstForm)
{
    journal.clear();
    Application->Initialize();
    Application->CreateForm(dmFirst);
    Application->CreateForm(wMain);
    Application->CreateForm(wSecond);
    EXPECT_EQ(dmFirst, nullptr) << "registration creates nothing";

    bool mainVisible = false, secondVisible = true;
    // Later's lambda runs inside Run, as these checks rely on, and Terminate makes Run return.
    Later([&] {
        mainVisible = wMain->Visible();
        secondVisible = wSecond->Visible();
        Application->Terminate();
    });
    EXPECT_EQ(Application->Run(), 0);

    // Modules are built, each with its OnCreate, one at a time in CreateForm order, and only the
    // first form, the main form, is shown, after all are created.
    const QStringList expected{"construct dmFirst", "create dmFirst",     "construct wMain",
                               "create wMain, item 0", "ComboBox1 change", "construct wSecond",
                               "create wSecond",    "show wMain"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(Application->MainForm(), wMain);
    EXPECT_TRUE(mainVisible);
    // Forms after the first are created hidden.
    EXPECT_FALSE(secondVisible);
    EXPECT_EQ(dmFirst->Owner(), Application.Get());
    EXPECT_EQ(wMain->Name(), "wMain") << "an instance is named after its class";
    // Nothing reached the exception presenter during start-up.
    EXPECT_TRUE(shown.isEmpty());

    ResetApplication();
    EXPECT_EQ(dmFirst, nullptr);
    EXPECT_EQ(wMain, nullptr);
    EXPECT_EQ(wSecond, nullptr);
}

TEST_F(ApplicationTest, ClosingAnotherFormHidesItAndClosingTheMainFormEndsTheProgram)
{
    journal.clear();
    Application->CreateForm(wMain);
    Application->CreateForm(wSecond);
    bool secondVisibleAfterClose = true, stillRunning = false;
    QString labelAfterReshow;
    Later([&] {
        wSecond->Show();
        wSecond->Label1->SetText("kept");
        // Close on a form other than the main one only hides it, so the loop keeps running and the
        // form keeps its state for the next Show.
        wSecond->Close();
        secondVisibleAfterClose = wSecond->Visible();
        stillRunning = !Application->Terminated();
        wSecond->Show();
        labelAfterReshow = wSecond->Label1->Text();
        // Closing the main form makes Run return 0 without a call to Terminate.
        wMain->Close();
    });
    EXPECT_EQ(Application->Run(), 0);
    EXPECT_FALSE(secondVisibleAfterClose);
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(labelAfterReshow, "kept");
    EXPECT_EQ(journal.count("show wSecond"), 2) << "each showing of a hidden form runs OnShow";
    EXPECT_TRUE(Application->Terminated());
}

// --- references between modules ---------------------------------------------

class TdmLater : public TDataModule {
public:
    explicit TdmLater(TComponent* owner) : TDataModule(owner)
    {
        conB = new TComponent(this);
        conB->SetName("conB");
        OnCreate = [](TObject*) { journal << "create dmLater"; };
    }
    TComponent* conB;
};

// Module and component names that TwUser asks for; the failure test changes them and sets these
// values back at its end.
QString referenceModule = "dmLater";
QString referenceComponent = "conB";

class TwUser : public TForm {
public:
    explicit TwUser(TComponent* owner) : TForm(owner)
    {
        // The callback receives the component once the named module exists, either at once or when
        // that module is created, as the tests below show.
        Application->RequireReference(referenceModule, referenceComponent, [this](TComponent* c) {
            journal << "attach " + c->Name();
            connection = c;
        });
    }
    TComponent* connection = nullptr;
};

TdmLater* dmLater = nullptr;
TwUser* wUser = nullptr;

TEST_F(ApplicationTest, AReferenceToALaterModuleIsAttachedBeforeTheLoopStarts)
{
    journal.clear();
    Application->CreateForm(wUser);
    Application->CreateForm(dmLater);
    TComponent* seenInLoop = nullptr;
    Later([&] {
        seenInLoop = wUser->connection;
        Application->Terminate();
    });
    EXPECT_EQ(Application->Run(), 0);
    EXPECT_EQ(seenInLoop, dmLater->conB);
    // dmLater's OnCreate runs before the attachment, and both come before the loop starts, even
    // though wUser was registered first.
    EXPECT_EQ(journal, QStringList({"create dmLater", "attach conB"}));
}

TEST_F(ApplicationTest, AReferenceToAnExistingModuleIsAttachedAtOnce)
{
    journal.clear();
    // CreateFormInstance builds a module at once, outside Run, so the reference is resolved inside
    // TwUser's constructor.
    auto* dm = CreateFormInstance<TdmLater>(Application);
    auto* user = CreateFormInstance<TwUser>(Application);
    EXPECT_EQ(user->connection, dm->conB);

    // The other way round, the module's creation attaches it.
    ResetApplication();
    auto* user2 = CreateFormInstance<TwUser>(Application);
    EXPECT_EQ(user2->connection, nullptr);
    auto* dm2 = CreateFormInstance<TdmLater>(Application);
    EXPECT_EQ(user2->connection, dm2->conB);
}

TEST_F(ApplicationTest, AnUnresolvedReferenceIsAStartUpFailure)
{
    struct Case {
        const char* module;
        const char* component;
        bool createModule;
        const char* shown;
    };
    // A missing module and a missing component in an existing module give different EReadError
    // texts, each shown as class name, colon and message.
    const Case cases[] = {
        {"dmMissing", "conB", true, "EReadError: Unresolved reference to dmMissing.conB"},
        {"dmLater", "conZ", true, "EReadError: Component dmLater.conZ not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ResetApplication();
        shown.clear();
        Application->SetExceptionPresenter([this](const QString& t) { shown << t; });
        referenceModule = c.module;
        referenceComponent = c.component;
        Application->CreateForm(wUser);
        if (c.createModule)
            Application->CreateForm(dmLater);
        // A failed start makes Run return 1 and presents the error exactly once.
        EXPECT_EQ(Application->Run(), 1);
        EXPECT_EQ(shown, QStringList{c.shown});
        EXPECT_FALSE(wUser->Visible()) << "the main form is not shown after a failed start";
    }
    referenceModule = "dmLater";
    referenceComponent = "conB";
}

class TwTypedUser : public TForm {
public:
    explicit TwTypedUser(TComponent* owner) : TForm(owner)
    {
        // The typed form also checks the component's class, and conB is a plain TComponent, so the
        // callback never runs and start-up fails.
        Application->RequireReference<TLabel>("dmLater", "conB", [this](TLabel* l) { label = l; });
    }
    TLabel* label = nullptr;
};

TwTypedUser* wTypedUser = nullptr;

TEST_F(ApplicationTest, AReferenceOfAnotherClassIsAStartUpFailure)
{
    shown.clear();
    Application->CreateForm(wTypedUser);
    Application->CreateForm(dmLater);
    EXPECT_EQ(Application->Run(), 1);
    EXPECT_EQ(shown, QStringList{"EReadError: Component dmLater.conB is a TComponent, not a TLabel"});
    EXPECT_EQ(wTypedUser->label, nullptr);
}

// --- start-up failures -----------------------------------------------------

std::function<void()> failInCreate;
// Hooks that the failing modules call; they are set for each case and cleared after the loop, so
// later tests build these modules without failures.
std::function<void()> failInConstructor;

class TdmFailing : public TDataModule {
public:
    explicit TdmFailing(TComponent* owner) : TDataModule(owner)
    {
        OnCreate = [](TObject*) {
            if (failInCreate)
                failInCreate();
        };
    }
};

class TwFailing : public TForm {
public:
    explicit TwFailing(TComponent* owner) : TForm(owner)
    {
        auto* l = new TLabel(this);
        l->SetParent(this);
        if (failInConstructor)
            failInConstructor();
    }
};

TdmFailing* dmFailing = nullptr;
TwFailing* wFailing = nullptr;

TEST_F(ApplicationTest, AStartUpExceptionIsShownWithItsClassAndExitCodeOne)
{
    struct Case {
        const char* name;
        std::function<void()> inCreate;
        std::function<void()> inConstructor;
        const char* shown;
    };
    // An RTL exception keeps its own class name whether it comes from OnCreate or from a
    // constructor, while a standard exception is shown under the class name Exception with its
    // what() text.
    const Case cases[] = {
        {"OnCreate raises", [] { throw EConvertError("Valoare gresita"); }, nullptr,
         "EConvertError: Valoare gresita"},
        {"declaration raises", nullptr, [] { throw Exception("Declaratie"); }, "Exception: Declaratie"},
        {"foreign exception", nullptr, [] { throw std::runtime_error("runtime"); }, "Exception: runtime"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetApplication();
        shown.clear();
        Application->SetExceptionPresenter([this](const QString& t) { shown << t; });
        failInCreate = c.inCreate;
        failInConstructor = c.inConstructor;
        Application->CreateForm(dmFailing);
        Application->CreateForm(wFailing);
        EXPECT_EQ(Application->Run(), 1);
        EXPECT_EQ(shown, QStringList{c.shown});
    }
    failInCreate = nullptr;
    failInConstructor = nullptr;
}

TEST_F(ApplicationTest, AFailingUnitInitializationIsReportedLikeAnyStartUpFailure)
{
    int code = 0;
    try {
        throw EInOutError("Fisier lipsa");
    } catch (...) {
        // Takes a captured exception, presents it as class and message like any start-up failure,
        // and returns exit code 1.
        code = Application->HandleStartupException(std::current_exception());
    }
    EXPECT_EQ(code, 1);
    EXPECT_EQ(shown, QStringList{"EInOutError: Fisier lipsa"});
}

// --- exceptions from event handlers ----------------------------------------

class TwButtons : public TForm {
public:
    explicit TwButtons(TComponent* owner) : TForm(owner)
    {
        ButtonRtl = new TButton(this);
        ButtonRtl->SetParent(this);
        ButtonRtl->OnClick = [](TObject*) { throw Exception("Companie inexistenta"); };
        ButtonStd = new TButton(this);
        ButtonStd->SetParent(this);
        ButtonStd->SetPosition(0, 40);
        ButtonStd->OnClick = [](TObject*) { throw std::runtime_error("std failure"); };
        ButtonOk = new TButton(this);
        ButtonOk->SetParent(this);
        ButtonOk->SetPosition(0, 80);
        ButtonOk->OnClick = [this](TObject*) { ++okClicks; };
    }
    TButton* ButtonRtl;
    TButton* ButtonStd;
    TButton* ButtonOk;
    int okClicks = 0;
};

TwButtons* wButtons = nullptr;

TEST_F(ApplicationTest, AnExceptionInAHandlerIsShownAndTheLoopGoesOn)
{
    Application->CreateForm(wButtons);
    Later([&] {
        // Each click's exception goes to the presenter and control comes back to the lambda, so
        // both messages are recorded, in order.
        wButtons->ButtonRtl->Click();
        wButtons->ButtonStd->Click();
        // The nested Later shows that the loop still dispatches after the two failures.
        Later([&] {
            wButtons->ButtonOk->Click();
            Application->Terminate();
        });
    });
    EXPECT_EQ(Application->Run(), 0);
    // Handler exceptions are shown by message only, unlike start-up failures, which add the class
    // name.
    EXPECT_EQ(shown, QStringList({"Companie inexistenta", "std failure"}));
    EXPECT_EQ(wButtons->okClicks, 1);
}

// --- title -------------------------------------------------------------------

TEST(ApplicationTitle, IsDerivedFromTheExecutableFileName)
{
    // The title is the file name up to its first dot, with its first character kept and the rest
    // lowercased, so an all-capitals name keeps only its capital first letter; dots in directories
    // do not count, and a name that starts with a dot gives an empty title.
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"/opt/x/vOdoDodizo", "vodododizo"},
        {"vOdoDodizo", "vodododizo"},
        {"/usr/local/bin/VODODODIZO", "Vodododizo"},
        {"/opt/x/vOdoDodizo2", "vodododizo2"},
        {"/opt/x/wSmsDravon.exe", "wsmsdravon"},
        {"/opt/x.y/a.b.c", "a"},
        {"/opt/x/.hidden", ""},
        {"/opt/x/ÄÖÜ.bin", "Äöü"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TApplication::TitleFromExeName(QString::fromUtf8(c.path)), QString::fromUtf8(c.title)) << c.path;
}

TEST_F(ApplicationTest, TitleFollowsTheExecutablePath)
{
    EXPECT_FALSE(Application->Title().isEmpty());
    EXPECT_EQ(Application->Title(), TApplication::TitleFromExeName(Application->ExeName()));
    // Setting the exe name recomputes the title from it.
    Application->SetExeName("/opt/vux/vOdoDodizo");
    EXPECT_EQ(Application->Title(), "vodododizo");
}

// A redeployment replaces the program file while the program runs; the title
// stays the one it started with. A copy of this test program, named
// vOdoDodizo, removes its own file, puts another in its place and reports its
// title (the part of this test after the first branch).
TEST(ApplicationTitle, StaysWhenTheProgramFileIsReplacedWhileItRuns)
{
    // Set only in the copy that the parent starts, and its value is the copy's own path.
    const char* const kChild = "VDZ_TITLE_TEST_PROGRAM";
    if (qEnvironmentVariableIsSet(kChild)) {
        const QString self = qEnvironmentVariable(kChild);
        // Removes the running program file and writes a different file at the same path.
        ASSERT_TRUE(QFile::remove(self));
        QFile replacement(self);
        ASSERT_TRUE(replacement.open(QIODevice::WriteOnly));
        replacement.write("the next version");
        replacement.close();
        // /proc/self/exe now names a deleted file, which proves the process runs from a program
        // that has been replaced.
        ASSERT_TRUE(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")).endsWith(QLatin1String(" (deleted)")));
        // The application built here must report the copy's plain path and its title, not the
        // deleted suffix, and the parent checks this in the printed line.
        ResetApplication();
        std::printf("title=[%s] exe=[%s]\n", qPrintable(Application->Title()), qPrintable(Application->ExeName()));
        // Reset again so the child leaves no application state behind.
        ResetApplication();
        return;
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("vOdoDodizo"));
    // Copies the running test binary under the new name, so the copy's title is derived from that
    // name.
    ASSERT_TRUE(QFile::copy(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")), copy));
    ASSERT_TRUE(QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ExeOwner));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChild), copy);
    child.setProcessEnvironment(env);
    // The filter runs only this test in the child, and the environment variable sends it into the
    // first branch.
    child.start(copy, {QStringLiteral("--gtest_filter=ApplicationTitle.StaysWhenTheProgramFileIsReplacedWhileItRuns")});
    // Waits up to 120 seconds for the child.
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray out = child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << out.constData() << child.readAllStandardError().constData();
    // Exit code 0 means the child's assertions passed, and the printed title and exe must match
    // the copy's name and path.
    EXPECT_TRUE(out.contains("title=[vodododizo] exe=[" + copy.toUtf8() + "]\n")) << out.constData();
}

}  // namespace
