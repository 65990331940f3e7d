// The main menu on the running program: before login, the login dialog's
// result, the two screens it opens, and failures inside its handlers.
#include "shell_fixture.h"

#include "platform/rtl/sysutils.h"
#include "tests/fixtures/https_server.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

bool OnScreen(TControl* c)
{
    return c->Widget()->isVisibleTo(c->Widget()->window());
}

void PressEnter(TForm* f)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(f->Window(), &press);
}

class MenuTest : public ShellTest {
protected:
    // Counts the showings of the login dialog, running its own show handler.
    void CountLoginShowings()
    {
        TNotifyEvent original = mLogin->OnShow;
        mLogin->OnShow = [this, original](TObject* sender) {
            ++loginShowings;
            if (original)
                original(sender);
        };
    }
    // The two screens without their own show handlers (no database): only
    // the showings are counted.
    void CountScreenShowings()
    {
        wSmsNrMobil->OnShow = [this](TObject*) { ++nrMobilShowings; };
        wLogCron->OnShow = [this](TObject*) { ++logCronShowings; };
    }
    // Logs in through the menu, the dialog ending with OK for `company`.
    void LogIn(const QString& company)
    {
        NextLoginEndsWith(mrOk, company);
        wMenuSmsDravon->ButtonLogin->Click();
    }
    void ExpectBeforeLogin()
    {
        TwMenuSmsDravon* m = wMenuSmsDravon;
        EXPECT_TRUE(OnScreen(m->ButtonLogin));
        EXPECT_TRUE(OnScreen(m->LabelVersiune1));
        EXPECT_FALSE(m->LayoutMeniu->Visible());
        for (TControl* c : std::initializer_list<TControl*>{m->ButtonNrTel, m->ButtonLogSms, m->LabelNumeFirma})
            EXPECT_FALSE(OnScreen(c)) << c->Name().toStdString();
        EXPECT_EQ(m->LabelNumeFirma->Text(), "Nume firma");
    }

    int loginShowings = 0;
    int nrMobilShowings = 0;
    int logCronShowings = 0;
};

TEST_F(MenuTest, BeforeLoginOffersOnlyLoginAndTheVersion)
{
    RunProgram([this] {
        TwMenuSmsDravon* m = wMenuSmsDravon;
        EXPECT_EQ(m->Caption(), "wMenuSmsDravon");
        EXPECT_EQ(m->ClientWidth(), 349);
        EXPECT_EQ(m->ClientHeight(), 479);
        EXPECT_EQ(m->ButtonLogin->Text(), "Login");
        EXPECT_EQ(m->LabelVersiune1->Text(), "smsDravon  v. 2022-06-22");
        ExpectBeforeLogin();

        // Neither screen can be reached.
        CountScreenShowings();
        m->ButtonNrTel->Click();
        m->ButtonLogSms->Click();
        EXPECT_EQ(nrMobilShowings + logCronShowings, 0);
        EXPECT_FALSE(wSmsNrMobil->Visible());
        EXPECT_FALSE(wLogCron->Visible());
    });
    EXPECT_TRUE(shown.isEmpty()) << shown.join(" | ").toStdString();
}

TEST_F(MenuTest, EnterInTheMenuOpensTheLoginDialog)
{
    RunProgram([this] {
        CountLoginShowings();
        NextLoginEndsWith(mrCancel);
        PressEnter(wMenuSmsDravon);
        EXPECT_EQ(loginShowings, 1);
        EXPECT_FALSE(mLogin->Visible());
        ExpectBeforeLogin();
    });
}

TEST_F(MenuTest, AnOkResultShowsTheMenuWithTheCompanyAsTyped)
{
    RunProgram([this] {
        CountLoginShowings();
        LogIn("firma UNU ");
        EXPECT_EQ(loginShowings, 1);
        EXPECT_FALSE(mLogin->Visible());

        TwMenuSmsDravon* m = wMenuSmsDravon;
        EXPECT_FALSE(m->LayoutLogin->Visible());
        EXPECT_TRUE(m->LayoutMeniu->Visible());
        EXPECT_EQ(m->LabelNumeFirma->Text(), "firma UNU ");
        for (TControl* c : std::initializer_list<TControl*>{m->LabelNumeFirma, m->LabelVersiune2, m->ButtonNrTel,
                                                            m->ButtonLogSms})
            EXPECT_TRUE(OnScreen(c)) << c->Name().toStdString();
        EXPECT_EQ(m->ButtonNrTel->Text(), "Numere de tefefon");
        EXPECT_EQ(m->ButtonLogSms->Text(), "Log SMS-uri");
        EXPECT_EQ(m->LabelVersiune2->Text(), "smsDravon  v. 2022-06-22");
        EXPECT_FALSE(OnScreen(m->ButtonLogin));
    });
    EXPECT_TRUE(shown.isEmpty()) << shown.join(" | ").toStdString();
}

// Every way of leaving the dialog without OK leaves the menu before login,
// even when the company name was already stored, and "Login" works again.
struct NotOk {
    const char* name;
    std::function<void()> leave;
    friend void PrintTo(const NotOk& c, std::ostream* os) { *os << c.name; }
};

class MenuNotOkTest : public MenuTest, public ::testing::WithParamInterface<NotOk> {};

TEST_P(MenuNotOkTest, LeavesTheMenuBeforeLoginAndLoginWorksAgain)
{
    RunProgram([this] {
        CountLoginShowings();
        Later([this] {
            dmCon->glNumeFirma = "Firma Unu";  // what a refused attempt leaves behind
            GetParam().leave();
        });
        wMenuSmsDravon->ButtonLogin->Click();
        EXPECT_EQ(loginShowings, 1);
        EXPECT_FALSE(mLogin->Visible());
        ExpectBeforeLogin();

        LogIn("Firma Doi");
        EXPECT_EQ(loginShowings, 2);
        EXPECT_EQ(wMenuSmsDravon->LabelNumeFirma->Text(), "Firma Doi");
        EXPECT_TRUE(wMenuSmsDravon->LayoutMeniu->Visible());
    });
    EXPECT_TRUE(shown.isEmpty()) << shown.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Results, MenuNotOkTest,
                         ::testing::Values(NotOk{"Cancel", [] { mLogin->SetModalResult(mrCancel); }},
                                           NotOk{"CloseBox", [] { mLogin->Close(); }},
                                           NotOk{"OtherResult", [] { mLogin->SetModalResult(7); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, LoginCannotBeReachedAfterOk)
{
    RunProgram([this] {
        CountLoginShowings();
        LogIn("Firma Unu");
        ASSERT_EQ(loginShowings, 1);

        // Should the dialog open all the same, this closes it again.
        auto closeIfShown = [] {
            if (mLogin->IsModal())
                mLogin->SetModalResult(mrCancel);
        };
        Later(closeIfShown);
        wMenuSmsDravon->ButtonLogin->Click();
        Later(closeIfShown);
        PressEnter(wMenuSmsDravon);
        ProcessEvents();
        EXPECT_EQ(loginShowings, 1);
        EXPECT_EQ(wMenuSmsDravon->LabelNumeFirma->Text(), "Firma Unu");
        EXPECT_TRUE(wMenuSmsDravon->LayoutMeniu->Visible());
    });
}

// The menu's two entries and the screens they show.
struct Entry {
    const char* name;
    TButton* TwMenuSmsDravon::*button;
    TForm* (*screen)();
    friend void PrintTo(const Entry& e, std::ostream* os) { *os << e.name; }
};

class MenuEntryTest : public MenuTest, public ::testing::WithParamInterface<Entry> {
protected:
    int Showings() const { return GetParam().screen() == wSmsNrMobil ? nrMobilShowings : logCronShowings; }
    void Press() { (wMenuSmsDravon->*GetParam().button)->Click(); }
};

TEST_P(MenuEntryTest, ShowsItsScreenOnceAndOnlyBringsAVisibleOneToTheFront)
{
    RunProgram([this] {
        LogIn("Firma Unu");
        CountScreenShowings();
        TForm* screen = GetParam().screen();

        Press();
        ProcessEvents();
        EXPECT_TRUE(screen->Visible());
        EXPECT_TRUE(screen->Active());
        EXPECT_FALSE(screen->IsModal());
        EXPECT_EQ(Showings(), 1);

        // The menu stays usable; pressing again only brings the screen back
        // to the front: no show handler, no second window.
        wMenuSmsDravon->Show();
        ProcessEvents();
        ASSERT_FALSE(screen->Active());
        Press();
        ProcessEvents();
        EXPECT_TRUE(screen->Active());
        EXPECT_EQ(Showings(), 1);
        EXPECT_EQ(Application->Components().size(), 8u);

        // Closed, it is only hidden; the next press shows it again.
        screen->Close();
        ProcessEvents();
        EXPECT_FALSE(screen->Visible());
        EXPECT_TRUE(wMenuSmsDravon->Visible());
        EXPECT_FALSE(Application->Terminated());
        Press();
        EXPECT_TRUE(screen->Visible());
        EXPECT_EQ(Showings(), 2);
        EXPECT_EQ(screen, GetParam().screen());
    });
    EXPECT_TRUE(shown.isEmpty()) << shown.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Entries, MenuEntryTest,
                         ::testing::Values(Entry{"NumereDeTelefon", &TwMenuSmsDravon::ButtonNrTel,
                                                 [] { return static_cast<TForm*>(wSmsNrMobil); }},
                                           Entry{"LogSms", &TwMenuSmsDravon::ButtonLogSms,
                                                 [] { return static_cast<TForm*>(wLogCron); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, AScreenThatRefusesItselfIsReportedAndTheProgramGoesOn)
{
    const QString refusal = QStringLiteral("Rolul \"operator\" nu poate accesa acest meniu. ");
    RunProgram([&] {
        LogIn("Firma Unu");
        CountScreenShowings();
        wSmsNrMobil->OnShow = [&](TObject*) {
            wSmsNrMobil->SetVisible(false);
            throw Exception(refusal);
        };
        wMenuSmsDravon->ButtonNrTel->Click();
        EXPECT_EQ(shown, QStringList{refusal});
        EXPECT_FALSE(wSmsNrMobil->Visible());
        EXPECT_TRUE(wMenuSmsDravon->LayoutMeniu->Visible());
        EXPECT_EQ(wMenuSmsDravon->LabelNumeFirma->Text(), "Firma Unu");

        // The program goes on: the other entry works, and the refused one
        // runs its handler again at the next press.
        wMenuSmsDravon->ButtonLogSms->Click();
        EXPECT_TRUE(wLogCron->Visible());
        wMenuSmsDravon->ButtonNrTel->Click();
        EXPECT_EQ(shown, QStringList({refusal, refusal}));
    });
}

// The dialog's show handler fails (a sound file cannot be fetched): the text
// is shown, the dialog is gone and the menu stays before login.
TEST_F(MenuTest, ALoginDialogThatCannotBeShownLeavesTheMenuBeforeLogin)
{
    HttpsTestServer files;
    files.Start();
    files.SetResponse("/vuxSounds/beepERR.mp3", 200, "ID3");
    files.SetFault("/vuxSounds/beepOK.mp3", HttpsTestServer::Fault::CloseBeforeResponse);
    files.SetResponse("/vuxSounds/beepGata.mp3", 200, "ID3");
    UseSettings(WriteSettings(files.HostAndPort(), files.CAFile()));
    RemoveSoundFiles();

    RunProgram([&] {
        CountLoginShowings();
        Later([] {
            if (mLogin->IsModal())
                mLogin->SetModalResult(mrCancel);
        });
        wMenuSmsDravon->ButtonLogin->Click();
        EXPECT_EQ(loginShowings, 1);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains("beepOK.mp3")) << shown[0].toStdString();
        EXPECT_FALSE(mLogin->IsModal());
        EXPECT_FALSE(mLogin->Visible());
        ExpectBeforeLogin();

        // Once the file server answers, "Login" opens the dialog.
        files.SetResponse("/vuxSounds/beepOK.mp3", 200, "ID3");
        NextLoginEndsWith(mrCancel);
        wMenuSmsDravon->ButtonLogin->Click();
        EXPECT_EQ(loginShowings, 2);
        EXPECT_EQ(shown.size(), 1);
    });
}

// The whole road with the real dialog against the test server: the operator
// types into the dialog and presses its "Login".
class MenuLoginTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        testdb::ResetDirectory();
        testdb::ResetBusiness(QStringLiteral("vux1"));
    }
    static void Type(const QString& company, const QString& user, const QString& password)
    {
        mLogin->Edit1->SetText(company);
        mLogin->Edit2->SetText(user);
        mLogin->Edit3->SetText(password);
    }
    // Runs the program as an executable of this name.
    void RunAs(const QString& exe, const std::function<void()>& whileRunning)
    {
        Application->SetExeName(exe);
        RunProgram(whileRunning);
    }
};

TEST_F(MenuLoginTest, AConfigUserReachesBothScreens)
{
    RunAs("/opt/vOdoDodizo/bin/vOdoDodizo", [this] {
        Later([] {
            Type("Firma Unu", "admin", "admin123");
            mLogin->Button1->Click();
        });
        wMenuSmsDravon->ButtonLogin->Click();
        ASSERT_TRUE(wMenuSmsDravon->LayoutMeniu->Visible()) << shown.join(" | ").toStdString();
        EXPECT_EQ(wMenuSmsDravon->LabelNumeFirma->Text(), "Firma Unu");
        EXPECT_FALSE(mLogin->Visible());

        wMenuSmsDravon->ButtonNrTel->Click();
        EXPECT_TRUE(wSmsNrMobil->Visible());
        wMenuSmsDravon->ButtonLogSms->Click();
        EXPECT_TRUE(wLogCron->Visible());
        EXPECT_TRUE(wSmsNrMobil->Visible());
    });
    EXPECT_TRUE(shown.isEmpty()) << shown.join(" | ").toStdString();
}

TEST_F(MenuLoginTest, AnOperatorIsRefusedTheRecipientsButReadsTheLog)
{
    RunAs("/opt/vOdoDodizo/bin/vOdoDodizo", [this] {
        Later([] {
            Type("Firma Unu", "ion", "parola1");
            mLogin->Button1->Click();
        });
        wMenuSmsDravon->ButtonLogin->Click();
        ASSERT_TRUE(wMenuSmsDravon->LayoutMeniu->Visible()) << shown.join(" | ").toStdString();

        wMenuSmsDravon->ButtonNrTel->Click();
        EXPECT_EQ(shown, QStringList{"Rolul \"operator\" nu poate accesa acest meniu. "});
        EXPECT_FALSE(wSmsNrMobil->Visible());
        wMenuSmsDravon->ButtonLogSms->Click();
        EXPECT_TRUE(wLogCron->Visible());
        EXPECT_EQ(shown.size(), 1);
    });
}

// A refused attempt keeps the dialog open; closing it then leaves the menu
// as it was, though the typed company name is already stored.
TEST_F(MenuLoginTest, ARefusedAttemptThenTheCloseBoxLeavesTheMenuBeforeLogin)
{
    RunAs("/opt/vOdoDodizo/bin/vOdoDodizo", [this] {
        Later([this] {
            Type("Firma Unu", "admin", "wrong");
            mLogin->Button1->Click();
            EXPECT_EQ(shown, QStringList{"User, Password eronate"});
            EXPECT_TRUE(mLogin->IsModal());
            mLogin->Close();
        });
        wMenuSmsDravon->ButtonLogin->Click();
        EXPECT_FALSE(mLogin->Visible());
        EXPECT_EQ(dmCon->glNumeFirma, "Firma Unu");
        ExpectBeforeLogin();
    });
}

// The executable's name is the application the login asks the company's
// database for.
TEST_F(MenuLoginTest, UnderAnotherExecutableNameTheApplicationIsNotAvailable)
{
    RunAs("/usr/bin/wsmsDravon.exe", [this] {
        Later([this] {
            Type("Firma Unu", "admin", "admin123");
            mLogin->Button1->Click();
            EXPECT_EQ(shown, QStringList{"Aplicatia wsmsdravon nu este disponibila"});
            mLogin->Close();
        });
        wMenuSmsDravon->ButtonLogin->Click();
        ExpectBeforeLogin();
    });
}

}  // namespace
