// The login road against the test server: the messages, the successful
// login with what it writes, what a failed attempt leaves in place, retries,
// and the connections one login opens.
#include "login_fixture.h"

#include "platform/bind/bindsource.h"
#include "platform/bind/controllink.h"
#include "platform/net/httpclient.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>
#include <functional>

namespace {

using Prepare = std::function<void()>;

// Converts a Latin-1 database name and a UTF-8 statement to QString for testdb::Exec, so that the
// case tables can hold plain character pointers.
void Sql(const char* db, const char* sql)
{
    testdb::Exec(QString::fromLatin1(db), QString::fromUtf8(sql));
}

// --- the declaration ------------------------------------------------------------

TEST_F(LoginTest, TheDialogIsDeclaredWithItsBoxesQueryAndBindings)
{
    // The program is only created and never shown, so the show handler does not run and no sound
    // files are needed for these checks.
    CreateProgram();
    EXPECT_EQ(mLogin->Caption(), "mLogin");
    EXPECT_EQ(mLogin->ClientWidth(), 415);
    EXPECT_EQ(mLogin->ClientHeight(), 196);
    EXPECT_EQ(mLogin->Left(), 0);
    EXPECT_EQ(mLogin->Top(), 0);
    // The password box is the declared active control even though the button and the company box
    // come before it in tab order.
    EXPECT_EQ(mLogin->ActiveControl(), mLogin->Edit3);
    EXPECT_EQ(mLogin->Label1->Text(), "Company");
    EXPECT_EQ(mLogin->Label2->Text(), "UserName");
    EXPECT_TRUE(mLogin->Edit3->Password());
    EXPECT_EQ(mLogin->Edit3->TextPrompt(), "password");
    EXPECT_EQ(mLogin->Button1->Text(), "Login");
    EXPECT_TRUE(mLogin->Button1->Default());
    // Declared as mrCancel; a successful login sets the button to mrOk, and a failed one leaves it
    // at mrCancel.
    EXPECT_EQ(mLogin->Button1->ModalResult(), mrCancel);
    EXPECT_EQ(mLogin->Button1->TabOrder(), 0);
    EXPECT_EQ(mLogin->Edit1->TabOrder(), 1);
    EXPECT_EQ(mLogin->Edit3->TabOrder(), 3);
    EXPECT_EQ(mLogin->Button1->PressedFontColor(), TAlphaColors::Tomato);
    EXPECT_NE(mLogin->FindComponent("LinkControlToField1"), nullptr);
    EXPECT_EQ(mLogin->LinkControlToField1->Control(), mLogin->Edit1);
    EXPECT_EQ(mLogin->LinkControlToField1->FieldName(), "company");
    EXPECT_EQ(mLogin->LinkControlToField2->Control(), mLogin->Edit2);
    EXPECT_EQ(mLogin->LinkControlToField2->FieldName(), "userName");
    EXPECT_FALSE(mLogin->LinkControlToField1->Track);
    EXPECT_EQ(mLogin->BindSourceDB1->DataSet(), mLogin->dsLogin);

    // The bound login query is still closed when the dialog is created; the bindings exist without
    // an open dataset.
    EXPECT_FALSE(mLogin->dsLogin->Active());
    EXPECT_EQ(mLogin->dsLogincompany->Size, 200);
    EXPECT_EQ(mLogin->dsLoginuserName->FieldName, "userName");

    EXPECT_EQ(mLogin->dsVuxMobil->Connection(), dmCon->conVuxMob) << "attached when dmCon was created";
    // The SQL lines are joined with line breaks, so the check covers their layout and the lone
    // closing semicolon as well as the text.
    EXPECT_EQ(mLogin->dsVuxMobil->SQL().join("\n"), "select *\nfrom m_firma\nwhere nume_firma = :pNumeFirma\n;");
    EXPECT_EQ(mLogin->dsVuxMobil->ParamByName("pNumeFirma").DataType, ftString);
    EXPECT_TRUE(mLogin->dsVuxMobilnume_firma->Required);
    EXPECT_EQ(mLogin->dsVuxMobilnume_firma->Size, 200);
    QStringList fields;
    for (TField* f : mLogin->dsVuxMobil->Fields())
        fields << f->FieldName;
    // An exact list comparison, so both the field order and the field count are part of what is
    // checked.
    EXPECT_EQ(fields, QStringList({"nume_firma", "ip", "port", "db_name", "activ"}));
    EXPECT_EQ(mLogin->NetHTTPClient1->UserAgent, "vOdoDodizo HTTP Client/1.0");
}

// --- the messages and who logs in ----------------------------------------------

struct LoginCase {
    const char* name;
    // Sets the application title: the title is derived from this name, and so are the
    // title-dependent messages and the application row the road looks for.
    const char* exe;          // the executable's file name
    // Only read when prepareSql is not null.
    const char* prepareDb;    // where prepareSql runs
    const char* prepareSql;   // nullptr: the seeded databases
    const char* company;
    const char* user;
    const char* password;
    // An empty message means the attempt must log in: the test then expects mrOk, one more log row
    // and an emptied password box.
    const char* message;      // "" = logs in
    // Empty for every refused attempt, because a refusal never sets the role.
    const char* role;         // glUserRol after the attempt
};

// Each case runs on a fresh fixture. Company names must match exactly ("firma unu" and "Firma Unu
// " are refused), and user names are case-sensitive. Title spelling carries into messages:
// "vOdoDodizo" gives "vodododizo", but "VODODODIZO" gives "Vodododizo". The inserted application
// row 'VODODODIZO2' serves the title vodododizo2, and under that title a user without a role row
// logs in. The directory's activ flag is not consulted. When two directory rows match, the first
// is used, because the second points at a missing database.
const LoginCase kLoginCases[] = {
    {"unknown company", "vOdoDodizo", nullptr, nullptr, "Firma Trei", "admin", "admin123", "Companie inexistenta", ""},
    {"company in another letter case", "vOdoDodizo", nullptr, nullptr, "firma unu", "admin", "admin123",
     "Companie inexistenta", ""},
    {"company with a trailing blank", "vOdoDodizo", nullptr, nullptr, "Firma Unu ", "admin", "admin123",
     "Companie inexistenta", ""},
    {"wrong password", "vOdoDodizo", nullptr, nullptr, "Firma Unu", "admin", "admin124", "User, Password eronate", ""},
    {"user in another letter case", "vOdoDodizo", nullptr, nullptr, "Firma Unu", "Admin", "admin123",
     "User, Password eronate", ""},
    {"inactive application", "vOdoDodizo", "vux1", "update aplicatie_mob set activ = false", "Firma Unu", "admin",
     "admin123", "Aplicatia vodododizo nu este disponibila", ""},
    {"user without a role row", "vOdoDodizo", nullptr, nullptr, "Firma Unu", "ana", "ana2024",
     "Aplicatia vodododizo, emitent ana, nu are rol definit.", ""},
    {"user with an empty role", "vOdoDodizo", "vux1", "insert into aplicatie_mob_emitent values ('vodododizo', 'ana', '')",
     "Firma Unu", "ana", "ana2024", "Aplicatia vodododizo, emitent ana, nu are rol definit.", ""},
    {"title in capitals is this program too", "VODODODIZO", nullptr, nullptr, "Firma Unu", "ana", "ana2024",
     "Aplicatia Vodododizo, emitent ana, nu are rol definit.", ""},
    {"another title without its application", "vOdoDodizo2", nullptr, nullptr, "Firma Unu", "admin", "admin123",
     "Aplicatia vodododizo2 nu este disponibila", ""},
    {"another title logs in without a role", "vOdoDodizo2", "vux1",
     "insert into aplicatie_mob (aplicatie_mob, activ) values ('VODODODIZO2', true)", "Firma Unu", "ana", "ana2024", "",
     ""},
    {"a role other than config logs in", "vOdoDodizo", nullptr, nullptr, "Firma Unu", "ion", "parola1", "", "operator"},
    {"a config user logs in", "vOdoDodizo", nullptr, nullptr, "Firma Unu", "admin", "admin123", "", "config"},
    {"an inactive directory row still logs in", "vOdoDodizo", "vux_mob",
     "update m_firma set activ = false where nume_firma = 'Firma Doi'", "Firma Doi", "admin", "admin123", "", "config"},
    {"the first of two directory rows wins", "vOdoDodizo", "vux_mob",
     "insert into m_firma select 'Firma Unu', ip, port, 'vux_missing', true from m_firma limit 1", "Firma Unu", "admin",
     "admin123", "", "config"},
};

TEST_F(LoginTest, EachAttemptGivesItsMessageOrLogsIn)
{
    for (const LoginCase& c : kLoginCases) {
        SCOPED_TRACE(c.name);
        // The first case runs on the fixture's own SetUp; each later case tears down and sets up
        // again to get freshly seeded databases and a new program, since prepareSql changes the
        // seed.
        if (&c != &kLoginCases[0]) {
            TearDown();
            SetUp();
        }
        // The change is made before the program is created and shown, so the attempt reads the
        // altered rows.
        if (c.prepareSql)
            Sql(c.prepareDb, c.prepareSql);
        OpenDialog(QString::fromLatin1(c.exe));
        // Both company databases are counted, because a case does not say which one conVux ends up
        // pointing at.
        const int logRows = Count("vux1", "super_login_log_apl") + Count("vux2", "super_login_log_apl");

        EXPECT_EQ(Attempt(QString::fromUtf8(c.company), QString::fromUtf8(c.user), QString::fromUtf8(c.password)),
                  QString::fromUtf8(c.message));
        const bool loggedIn = QString::fromUtf8(c.message).isEmpty();
        EXPECT_EQ(mLogin->ModalResult(), loggedIn ? mrOk : mrNone);
        EXPECT_EQ(dmCon->glUserRol, QString::fromUtf8(c.role));
        // A successful login writes exactly one log row, and a refusal writes none.
        EXPECT_EQ(Count("vux1", "super_login_log_apl") + Count("vux2", "super_login_log_apl"), logRows + (loggedIn ? 1 : 0));
        // A success empties the password box; a refusal keeps the typed password for another try.
        EXPECT_EQ(mLogin->Edit3->Text(), loggedIn ? QString() : QString::fromUtf8(c.password));
    }
}

TEST_F(LoginTest, ASuccessfulLoginFillsTheUserFieldsLogsOnceAndClosesEverything)
{
    // The company typed differs from nothing stored: the menu shows it as typed.
    Sql("vux_mob", "insert into m_firma values ('FIRMA DOI SRL', '127.0.0.1', (select port from m_firma limit 1), 'vux2', true)");
    // Gives ion in vux2 values that differ from the seed, so the user fields below can only come
    // from this row.
    Sql("vux2", "update emitent set eu_punct_lucru = 'Punct 2', cod_casier_pos = 'P9', magazie_sursa_default = 'M9',"
                " da_nu_modif_data_listare = true, da_nu_fact_pe_calc = true where emitent = 'ion'");
    // This value contains 8080, so the report protocol is expected to be http.
    Sql("vux2", "update eu set jas_ip = '10.0.0.5:8080'");
    OpenDialog();
    // Before login, glUserPass holds the service password; the later inequality shows the login
    // replaced it.
    const QString service = dmCon->glUserPass;

    EXPECT_EQ(Attempt("FIRMA DOI SRL", "ion", "parola1"), QString());

    EXPECT_EQ(mLogin->ModalResult(), mrOk);
    EXPECT_EQ(mLogin->Button1->ModalResult(), mrOk);
    EXPECT_EQ(mLogin->Edit3->Text(), QString()) << "the password box is emptied";
    EXPECT_EQ(mLogin->Edit2->Text(), "ion");
    // conVuxGen gets the same SSL settings even though a login never opens it.
    for (TPgConnection* c : {dmCon->conVuxMob, dmCon->conVuxGen, dmCon->conVux}) {
        EXPECT_EQ(c->SSLOptions.Mode, smVerifyFull) << c->Name().toStdString();
        EXPECT_EQ(c->SSLOptions.RootCertFile, testdb::Server().caFile) << "the settings' [Database] CAFile";
    }
    // conVux now points at the directory row's host, port and database, while it keeps the service
    // login.
    EXPECT_EQ(dmCon->conVux->Server(), "127.0.0.1");
    EXPECT_EQ(dmCon->conVux->Port(), testdb::Server().port);
    EXPECT_EQ(dmCon->conVux->Database(), "vux2");
    EXPECT_EQ(dmCon->conVux->Username(), "vux") << "the service account stays";

    EXPECT_EQ(dmCon->glNumeFirma, "FIRMA DOI SRL");
    EXPECT_EQ(dmCon->glDozor_company, "FIRMA DOI SRL");
    EXPECT_EQ(dmCon->glEuPL, "Punct 2");
    EXPECT_EQ(dmCon->glEuPOS, "P9");
    EXPECT_EQ(dmCon->glEuMagSursaDefault, "M9");
    EXPECT_TRUE(dmCon->glEuDaNuModifDataListare);
    EXPECT_TRUE(dmCon->glDaNuEmisCalculator);
    EXPECT_EQ(dmCon->glUserRol, "operator");
    EXPECT_EQ(dmCon->glDozor_userName, "ion");
    EXPECT_EQ(dmCon->glUser, "ion");
    EXPECT_EQ(dmCon->glUserPass, "parola1");
    EXPECT_NE(dmCon->glUserPass, service);
    EXPECT_EQ(dmCon->glJasIP, "10.0.0.5:8080");
    EXPECT_EQ(dmCon->glJasProtocol, "http");

    // The log row goes only to the company's own database, vux2, and not to vux1, where conVux
    // pointed before the login; aplic is the title derived from "vOdoDodizo".
    const auto rows = testdb::QueryRows("vux2", "select utiliz, aplic, actiune from super_login_log_apl");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], QStringList({"ion", "vodododizo", "in"}));
    EXPECT_EQ(Count("vux1", "super_login_log_apl"), 0);

    // Every query the road opened is closed again after success, including the log query that
    // posted its row.
    for (TDataSet* ds : std::initializer_list<TDataSet*>{mLogin->dsVuxMobil, dmCon->dsEmitent, dmCon->dsAplicatieMob,
                                                         dmCon->dsAplicatieMobEmitent, dmCon->dsEu, dmCon->dsSuperLoginLogApl})
        EXPECT_FALSE(ds->Active()) << ds->Name().toStdString();
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(LoginTest, TheLogRowCarriesTheTitleAsTheExecutableGivesIt)
{
    // The title is cut at the first full stop: "Vodododizo" for this file name.
    OpenDialog("VodoDodizo.Bin.exe");
    // The cut happens at the first full stop, and the result has one capital: the first letter
    // keeps its case and the rest are lowercased, as "vOdoDodizo" becomes "vodododizo" elsewhere.
    EXPECT_EQ(Application->Title(), "Vodododizo");
    EXPECT_EQ(Attempt("Firma Unu", "ion", "parola1"), QString());
    // The log row stores the title exactly as the application has it, initial capital included.
    EXPECT_EQ(testdb::QueryValue("vux1", "select aplic from super_login_log_apl"), "Vodododizo");
}

// Each case changes only vux1's eu row; Firma Unu lives there.
TEST_F(LoginTest, TheReportProtocolFollowsJasIp)
{
    struct Case {
        const char* name;
        const char* sql;  // on vux1
        const char* ip;
        const char* protocol;
    } cases[] = {
        {"8080 anywhere", "update eu set jas_ip = 'http://rapoarte:8080/jasper'", "http://rapoarte:8080/jasper", "http"},
        {"8080 as part of a longer number", "update eu set jas_ip = '10.8.0.1:18080'", "10.8.0.1:18080", "http"},
        {"another port", "update eu set jas_ip = 'rapoarte:8443'", "rapoarte:8443", "https"},
        {"the seeded host", "select 1", "rapoarte.firma.test", "https"},
        {"empty", "update eu set jas_ip = ''", "", "https"},
        {"null", "update eu set jas_ip = null", "", "https"},
        {"no eu row", "delete from eu", "", "https"},
    };
    // glJasProtocol is http whenever jas_ip contains "8080", even as part of 18080. Any other
    // value gets https, and so do an empty value, a null value and a missing eu row, all of which
    // also leave glJasIP empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        // "select 1" changes nothing, so that case sees the seeded jas_ip.
        Sql("vux1", c.sql);
        OpenDialog();
        EXPECT_EQ(Attempt("Firma Unu", "admin", "admin123"), QString());
        EXPECT_EQ(dmCon->glJasIP, QString::fromLatin1(c.ip));
        EXPECT_EQ(dmCon->glJasProtocol, QString::fromLatin1(c.protocol));
    }
}

TEST_F(LoginTest, EnterInTheDialogLogsInAndTheMenuProcedureReceivesOk)
{
    PutSoundFiles();
    CreateProgram();
    std::vector<TModalResult> results;
    bool visibleInProc = false;
    // The timer fires from the event loop that ShowModal runs, so the input reaches a dialog that
    // is already shown modally; ShowModal returns only after the dialog closes.
    QTimer::singleShot(0, mLogin->Window(), [this] {
        mLogin->Edit1->SetText("Firma Unu");
        mLogin->Edit2->SetText("admin");
        // Only the password is typed key by key. Enter in that box then triggers Button1, the
        // default button.
        Type(mLogin->Edit3, "admin123");
        PressEnter(mLogin->Edit3);
    });
    // The procedure receives the modal result, and the visibility recorded there shows whether it
    // runs before the dialog hides.
    mLogin->ShowModal([&](TModalResult r) {
        results.push_back(r);
        visibleInProc = mLogin->Visible();
    });
    EXPECT_EQ(results, std::vector<TModalResult>{mrOk});
    EXPECT_TRUE(visibleInProc) << "the procedure runs before the dialog is hidden";
    EXPECT_FALSE(mLogin->Visible());
    EXPECT_EQ(dmCon->glNumeFirma, "Firma Unu");
    EXPECT_TRUE(shown.isEmpty()) << shown.join(" | ").toStdString();
}

// A quick double Enter or a double click on "Login" with good credentials:
// the second press is already waiting when the first login completes, and it
// must not run the road again (no second log row, no "User, Password
// eronate" because the password box has just been cleared).
TEST_F(LoginTest, ADoublePressOfLoginLogsInOnce)
{
    // Events are posted rather than sent, so both presses are queued before either is handled; the
    // second one is waiting while the first login runs.
    auto post = [](QWidget* target, QEvent* e) { QCoreApplication::postEvent(target, e); };
    auto enterTwice = [post] {
        for (int i = 0; i < 2; ++i)
            post(mLogin->Edit3->LineEdit(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    };
    auto doubleClick = [post] {
        QWidget* b = mLogin->Button1->Widget();
        const QPointF at(10, 10);
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                               QEvent::MouseButtonRelease}) {
            // Press and double-click events report the left button as held, and releases report no
            // button, as with a real double click.
            const Qt::MouseButtons held = t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            post(b, new QMouseEvent(t, at, b->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier));
        }
    };
    // In the empty-password cases the second press would find a box that the first login just
    // cleared, and ion's empty password would then log in again; only the log-row count can show
    // such a second run.
    const struct {
        const char* name;
        const char* user;
        const char* password;
        const char* prepareSql;
        std::function<void()> press;
    } cases[] = {
        {"double Enter", "admin", "admin123", nullptr, enterTwice},
        {"double click", "admin", "admin123", nullptr, doubleClick},
        {"double Enter, empty password", "ion", "", "update emitent set operator_parola = '' where emitent = 'ion'",
         enterTwice},
        {"double click, empty password", "ion", "", "update emitent set operator_parola = '' where emitent = 'ion'",
         doubleClick},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        if (c.prepareSql)
            Sql("vux1", c.prepareSql);
        PutSoundFiles();
        CreateProgram();
        std::vector<TModalResult> results;
        // Captures c and results by reference; this works because ShowModal blocks until the
        // dialog is closed, before the loop moves on.
        QTimer::singleShot(0, mLogin->Window(), [&] {
            mLogin->Edit1->SetText("Firma Unu");
            mLogin->Edit2->SetText(QString::fromLatin1(c.user));
            mLogin->Edit3->SetText(QString::fromLatin1(c.password));
            mLogin->Edit3->SetFocus();
            c.press();
        });
        mLogin->ShowModal([&](TModalResult r) { results.push_back(r); });
        // Drains any press still queued after the dialog closed, so that a late second run of the
        // road shows in the checks below.
        QCoreApplication::processEvents();  // anything still waiting
        EXPECT_EQ(results, std::vector<TModalResult>{mrOk});
        EXPECT_TRUE(shown.isEmpty()) << shown.join(" | ").toStdString();
        // Exactly one row means the road ran once, whichever of the two presses reached it.
        EXPECT_EQ(Count("vux1", "super_login_log_apl"), 1);
        EXPECT_EQ(dmCon->glUser, QString::fromLatin1(c.user));
    }
}

TEST_F(LoginTest, ARefusedAttemptKeepsTheModalDialogOpen)
{
    PutSoundFiles();
    CreateProgram();
    std::vector<TModalResult> results;
    bool openAfterRefusal = false;
    QTimer::singleShot(0, mLogin->Window(), [&] {
        // The attempt runs inside the modal loop, as a click would.
        Attempt("Firma Unu", "admin", "wrong");
        // Lets anything the refusal queued run before the dialog's state is read.
        QCoreApplication::processEvents();
        openAfterRefusal = mLogin->Visible() && mLogin->IsModal();
        // Closing the dialog this way ends the modal loop with mrCancel, the result checked below.
        mLogin->Close();  // the close box
    });
    mLogin->ShowModal([&](TModalResult r) { results.push_back(r); });
    EXPECT_TRUE(openAfterRefusal);
    // Exactly one message: the refusal, and nothing raised by closing.
    EXPECT_EQ(shown, QStringList{"User, Password eronate"});
    EXPECT_EQ(results, std::vector<TModalResult>{mrCancel});
}

// --- what a failed attempt leaves in place ---------------------------------------

// Failing attempts on "Firma Doi" (vux2), so a re-pointed conVux shows.
struct FailureCase {
    const char* name;
    // Steps numbered as in Check: 4 is the directory row, 5 points conVux at the company database,
    // 6 connects and reads the user, 7 checks the application, 8 and 9 read the role, 10 fills the
    // user fields, 11 reads eu, 12 posts the log row.
    int failsAt;  // the step of the road that fails
    std::function<void(LoginTest*)> prepare;
    const char* user;
    const char* password;
    const char* company;
    // Compared with contains, so platform texts need only match in part.
    const char* message;  // the message, or a part of the platform's text
    // Only the missing-database case overrides this, with the name its directory row was given.
    const char* database = "vux2";  // where conVux points once step 5 has run
};

// Check asserts, for the case's failsAt, which fields and connections the road had already changed
// and which it had not yet reached.
class LoginFailureTest : public LoginTest {
public:
    void Check(const FailureCase& c)
    {
        // The service password that glUserPass keeps until step 10 runs.
        const QString service = TSettings::Instance().LoginServicePassword();
        const QString typedCompany = QString::fromUtf8(c.company);
        // A step counts as passed when the failure comes later. For failsAt 6, passed(4) is true,
        // so conVux was re-pointed, and passed(6) is false, so the user fields stay empty.
        auto passed = [&](int step) { return c.failsAt > step; };

        // Step 1: the memory file.
        EXPECT_EQ(FileExists(MemoryFile()), passed(1));
        // Step 2: the SSL modes.
        for (TPgConnection* con : {dmCon->conVuxMob, dmCon->conVuxGen, dmCon->conVux})
            EXPECT_EQ(con->SSLOptions.Mode, passed(1) ? smVerifyFull : smDisable) << con->Name().toStdString();
        // Step 3.
        EXPECT_EQ(dmCon->glNumeFirma, passed(1) ? typedCompany : QString());
        // Step 5: conVux re-pointed.
        EXPECT_EQ(dmCon->conVux->Database(), passed(4) ? QString::fromLatin1(c.database) : QString("vux1"));
        // Step 6: the five user fields of ion in vux2.
        EXPECT_EQ(dmCon->glEuPL, passed(6) ? "Depozit" : "");
        EXPECT_EQ(dmCon->glEuPOS, passed(6) ? "POS2" : "");
        EXPECT_EQ(dmCon->glEuMagSursaDefault, passed(6) ? "M02" : "");
        // Expected false whether or not step 6 ran.
        EXPECT_FALSE(dmCon->glEuDaNuModifDataListare);
        EXPECT_EQ(dmCon->glDaNuEmisCalculator, passed(6));
        // Step 8: the role.
        EXPECT_EQ(dmCon->glUserRol, passed(8) && c.failsAt != 9 ? "operator" : "");
        // Step 10.
        EXPECT_EQ(dmCon->glDozor_company, passed(10) ? "Firma Doi" : "");
        EXPECT_EQ(dmCon->glDozor_userName, passed(10) ? QString::fromUtf8(c.user) : QString());
        // Before step 10, glUser keeps the value it had before any login.
        EXPECT_EQ(dmCon->glUser, passed(10) ? QString::fromUtf8(c.user) : QString("B2B"));
        EXPECT_EQ(dmCon->glUserPass, passed(10) ? QString::fromUtf8(c.password) : service);
        // Step 11.
        EXPECT_EQ(dmCon->glJasIP, passed(11) ? "rapoarte.firma.test" : "");
        EXPECT_EQ(dmCon->glJasProtocol, passed(11) ? "https" : "");

        // The closing block closed what the road opened; only a log row that
        // could not be posted keeps its query open.
        for (TDataSet* ds : std::initializer_list<TDataSet*>{mLogin->dsVuxMobil, dmCon->dsEmitent, dmCon->dsAplicatieMob,
                                                             dmCon->dsAplicatieMobEmitent, dmCon->dsEu})
            EXPECT_FALSE(ds->Active()) << ds->Name().toStdString();
        // Only a log row that fails to post (step 12) leaves its query open, still in insert state
        // with the unposted row.
        EXPECT_EQ(dmCon->dsSuperLoginLogApl->Active(), c.failsAt == 12);
        if (c.failsAt == 12) {
            EXPECT_EQ(dmCon->dsSuperLoginLogApl->State(), TDataSetState::dsInsert);
        }

        EXPECT_EQ(mLogin->Edit3->Text(), QString::fromUtf8(c.password)) << "the password box keeps the password";
        EXPECT_EQ(mLogin->ModalResult(), mrNone);
        // The button's modal result changes only on success.
        EXPECT_EQ(mLogin->Button1->ModalResult(), mrCancel);
        // No failure case leaves a log row in the company database.
        EXPECT_EQ(Count("vux2", "super_login_log_apl"), 0);
    }
};

// (A memory file that cannot be written stops no attempt: the login goes on,
// see AMemoryFileThatCannotBeWrittenNeverStopsTheLogin.)
const FailureCase kFailureCases[] = {
    {"the directory cannot be reached", 4, [](LoginTest*) { dmCon->conVuxMob->SetPort(1); }, "ion", "parola1",
     "Firma Doi", "Cannot connect"},
    {"the directory's certificate is not trusted", 4,
     [](LoginTest*) { dmCon->conVuxMob->SSLOptions.RootCertFile = testdb::FixturePath("other-ca.crt"); }, "ion",
     "parola1", "Firma Doi", "certificate verify failed"},
    {"no directory row", 4, nullptr, "ion", "parola1", "Firma Trei", "Companie inexistenta"},
    {"the company's server is a socket folder", 6,
     [](LoginTest*) {
         // Replaces the server with the socket folder from the environment, passed as a bound
         // parameter.
         testdb::Exec("vux_mob", "update m_firma set ip = $1 where nume_firma = 'Firma Doi'",
                      {qEnvironmentVariable("VDZ_TEST_PGSOCKET")});
     },
     "ion", "parola1", "Firma Doi", "must be given as a host name or an IP address"},
    {"the company's server has another name than its certificate", 6,
     [](LoginTest*) { Sql("vux_mob", "update m_firma set ip = 'localhost' where nume_firma = 'Firma Doi'"); }, "ion",
     "parola1", "Firma Doi", "does not match host name \"localhost\""},
    {"wrong password", 6, nullptr, "ion", "parola2", "Firma Doi", "User, Password eronate"},
    {"the company database is missing", 6,
     [](LoginTest*) { Sql("vux_mob", "update m_firma set db_name = 'vux_nowhere' where nume_firma = 'Firma Doi'"); },
     "ion", "parola1", "Firma Doi", "vux_nowhere", "vux_nowhere"},
    {"the application is not active", 7, [](LoginTest*) { Sql("vux2", "update aplicatie_mob set activ = false"); },
     "ion", "parola1", "Firma Doi", "Aplicatia vodododizo nu este disponibila"},
    {"the role query fails", 8, [](LoginTest*) { Sql("vux2", "alter table aplicatie_mob_emitent drop column rol"); },
     "ion", "parola1", "Firma Doi", "rol"},
    {"no role", 9, [](LoginTest*) { Sql("vux2", "delete from aplicatie_mob_emitent where emitent = 'ion'"); }, "ion",
     "parola1", "Firma Doi", "Aplicatia vodododizo, emitent ion, nu are rol definit."},
    {"eu cannot be read", 11, [](LoginTest*) { Sql("vux2", "alter table eu drop column jas_ip"); }, "ion", "parola1",
     "Firma Doi", "jas_ip"},
    {"the log row is refused", 12,
     [](LoginTest*) {
         // The check constraint rejects the row the road inserts, so the failure comes only when
         // the log row is posted.
         Sql("vux2", "alter table super_login_log_apl add constraint no_logins check (actiune <> 'in')");
     },
     "ion", "parola1", "Firma Doi", "no_logins"},
};

TEST_F(LoginFailureTest, AFailedAttemptLeavesWhatTheStepsBeforeItSet)
{
    for (const FailureCase& c : kFailureCases) {
        SCOPED_TRACE(c.name);
        if (&c != &kFailureCases[0]) {
            TearDown();
            SetUp();
        }
        // The dialog is opened before prepare, because several prepares change dmCon's
        // connections, and those exist only once the program has been created.
        OpenDialog();
        if (c.prepare)
            c.prepare(this);
        const QString message = Attempt(QString::fromUtf8(c.company), c.user, c.password);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << message.toStdString();
        // No message may repeat the typed password, whichever step failed.
        EXPECT_FALSE(message.contains(QString::fromUtf8(c.password))) << "no password in a message";
        Check(c);
    }
}

TEST_F(LoginTest, ADirectoryRowWithoutPortPointsConVuxAtPortZero)
{
    Sql("vux_mob", "update m_firma set port = null where nume_firma = 'Firma Doi'");
    OpenDialog();
    const QString message = Attempt("Firma Doi", "ion", "parola1");
    EXPECT_FALSE(message.isEmpty());
    // A null port is taken as zero, and conVux is still re-pointed to the row's database before
    // the connection fails.
    EXPECT_EQ(dmCon->conVux->Port(), 0);
    EXPECT_EQ(dmCon->conVux->Database(), "vux2");
    EXPECT_EQ(mLogin->ModalResult(), mrNone);
}

TEST_F(LoginTest, ADatabaseNameThatReadsLikeAConnectionStringIsALiteralName)
{
    // The whole text is a database name; the error names all of it, and conVux's Database holds it
    // unchanged.
    Sql("vux_mob", "update m_firma set db_name = 'vux2 host=elsewhere.invalid sslmode=disable' "
                   "where nume_firma = 'Firma Doi'");
    Sql("vux_mob", "update m_firma set db_name = 'dbname=vux2' where nume_firma = 'Firma Unu'");
    OpenDialog();
    EXPECT_EQ(Attempt("Firma Doi", "ion", "parola1").contains(
                  "database \"vux2 host=elsewhere.invalid sslmode=disable\" does not exist"),
              true)
        << shown.join(" | ").toStdString();
    EXPECT_EQ(dmCon->conVux->Database(), "vux2 host=elsewhere.invalid sslmode=disable");
    // The second attempt reuses the same dialog; "dbname=vux2" is also looked up as a literal name
    // and is not found.
    EXPECT_TRUE(Attempt("Firma Unu", "ion", "parola1").contains("database \"dbname=vux2\" does not exist"))
        << shown.join(" | ").toStdString();
    // Neither name led to the real vux2, so it gets no log row.
    EXPECT_EQ(Count("vux2", "super_login_log_apl"), 0);
}

// --- retries ----------------------------------------------------------------------

TEST_F(LoginTest, ARetryStartsAgainAtTheFirstStep)
{
    OpenDialog();
    // Typed key by key into boxes that start empty, as an operator would.
    Type(mLogin->Edit1, "Firma Trei");
    Type(mLogin->Edit2, "ion");
    Type(mLogin->Edit3, "parola1");
    EXPECT_EQ(Click(), "Companie inexistenta");
    // The memory file records the typed company even though the directory lookup then refused it.
    EXPECT_TRUE(ReadFile(MemoryFile()).contains("Firma Trei"));

    // Whatever the first attempt set is set again by the second.
    for (TPgConnection* c : {dmCon->conVuxMob, dmCon->conVuxGen, dmCon->conVux})
        c->SSLOptions.Mode = smDisable;
    // Selecting all first makes the typed text replace "Firma Trei" instead of being appended to
    // it.
    mLogin->Edit1->SetFocus();
    mLogin->Edit1->LineEdit()->selectAll();
    Type(mLogin->Edit1, "Firma Doi");
    EXPECT_EQ(Click(), QString());
    EXPECT_TRUE(ReadFile(MemoryFile()).contains("Firma Doi"));
    // The memory file holds only the latest company.
    EXPECT_FALSE(ReadFile(MemoryFile()).contains("Firma Trei"));
    // The SSL modes were reset by hand, so finding them at verify-full again shows that the retry
    // went through the early steps once more.
    for (TPgConnection* c : {dmCon->conVuxMob, dmCon->conVuxGen, dmCon->conVux})
        EXPECT_EQ(c->SSLOptions.Mode, smVerifyFull) << c->Name().toStdString();
    EXPECT_EQ(dmCon->glNumeFirma, "Firma Doi");
    EXPECT_EQ(mLogin->ModalResult(), mrOk);
}

TEST_F(LoginTest, ARetryAfterAnUnpostedLogRowWritesOneRow)
{
    Sql("vux1", "alter table super_login_log_apl add constraint no_logins check (actiune <> 'in')");
    OpenDialog();
    EXPECT_TRUE(Attempt("Firma Unu", "ion", "parola1").contains("no_logins"));
    // The unposted ion row stays pending in the log query.
    EXPECT_EQ(dmCon->dsSuperLoginLogApl->State(), TDataSetState::dsInsert);

    Sql("vux1", "alter table super_login_log_apl drop constraint no_logins");
    EXPECT_EQ(Attempt("Firma Unu", "admin", "admin123"), QString());
    const auto rows = testdb::QueryRows("vux1", "select utiliz, aplic, actiune from super_login_log_apl");
    ASSERT_EQ(rows.size(), 1);
    // The one row written is admin's, so the row pending from ion's attempt was not posted along
    // with it.
    EXPECT_EQ(rows[0], QStringList({"admin", "vodododizo", "in"}));
    EXPECT_FALSE(dmCon->dsSuperLoginLogApl->Active());
}

// --- bad input ----------------------------------------------------------------------

TEST_F(LoginTest, HostileOrOddInputGetsTheRoadsMessageAndChangesNoTable)
{
    const QString injection = QStringLiteral("'; drop table emitent; --");
    const QString inputs[] = {
        QStringLiteral("O'Brien \"quoted\" \\ back"),
        injection,
        QStringLiteral("x' or '1'='1"),
        QString(10000, QLatin1Char('a')),
        QString::fromUtf8("Ştiinţă Äöü 北京"),
        QString::fromUtf8("😀🎉"),
        QStringLiteral("tab\there\nnewline"),
    };
    struct Where {
        const char* name;
        // Exactly one box receives the odd input; the other two keep working credentials.
        int box;  // 1 company, 2 user, 3 password
        const char* message;
    } boxes[] = {
        {"company", 1, "Companie inexistenta"},
        {"user", 2, "User, Password eronate"},
        {"password", 3, "User, Password eronate"},
    };
    OpenDialog();
    auto snapshot = [] {
        QStringList s;
        for (const char* db : {"vux1", "vux2"})
            for (const char* t : {"emitent", "aplicatie_mob", "aplicatie_mob_emitent", "eu", "super_login_log_apl"})
                s << QString::number(Count(db, t));
        s << QString::number(Count("vux_mob", "m_firma"));
        return s;
    };
    const QStringList before = snapshot();
    for (const Where& w : boxes) {
        for (const QString& input : inputs) {
            SCOPED_TRACE(std::string(w.name) + ": " + input.left(40).toStdString());
            const QString company = w.box == 1 ? input : QStringLiteral("Firma Unu");
            const QString user = w.box == 2 ? input : QStringLiteral("admin");
            const QString password = w.box == 3 ? input : QStringLiteral("admin123");
            const QString message = Attempt(company, user, password);
            // The exact message, so no database error text leaks through in place of the road's
            // refusal.
            EXPECT_EQ(message, QString::fromLatin1(w.message));
            EXPECT_EQ(mLogin->ModalResult(), mrNone);
            if (w.box == 1) {
                // glNumeFirma is set from the typed company before the lookup, so it holds the
                // input even when the lookup refuses it.
                EXPECT_EQ(dmCon->glNumeFirma, input) << "the typed company, unchanged";
            }
        }
    }
    // Row counts in every table the road touches are unchanged after all the attempts.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(LoginTest, ACompanyAndUserWithNonAsciiNamesLogIn)
{
    const QString company = QString::fromUtf8("Ştiinţă & Fiii 😀 'SRL'");
    const QString user = QString::fromUtf8("Ţugui'😀");
    // Names are passed as bound parameters, so quotes and emoji reach the tables unchanged.
    testdb::Exec("vux_mob", "insert into m_firma select $1, ip, port, 'vux2', true from m_firma where nume_firma = 'Firma Doi'",
                 {company});
    // The password contains a quote and non-ASCII letters.
    testdb::Exec("vux2", "insert into emitent (emitent, operator_parola, eu_punct_lucru, data_ins) "
                         "values ($1, $2, 'Sediu', '2024-01-01')",
                 {user, QString::fromUtf8("pă'rolă")});
    testdb::Exec("vux2", "insert into aplicatie_mob_emitent values ('vodododizo', $1, 'config')", {user});
    OpenDialog();
    EXPECT_EQ(Attempt(company, user, QString::fromUtf8("pă'rolă")), QString());
    EXPECT_EQ(dmCon->glNumeFirma, company);
    EXPECT_EQ(dmCon->glDozor_company, company);
    // The log row stores the user name byte for byte.
    EXPECT_EQ(testdb::QueryValue("vux2", "select utiliz from super_login_log_apl"), user);
}

// --- measure: connections of one login ----------------------------------------------

TEST_F(LoginTest, OneLoginOpensOnePhysicalConnectionPerDatabase)
{
    OpenDialog();
    // Marks the test server's log, so that only connections made after this point are counted.
    const qint64 mark = testdb::LogMark();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Attempt("Firma Unu", "admin", "admin123"), QString());
    const qint64 elapsed = clock.elapsed();
    EXPECT_EQ(testdb::ConnectionsSince(mark, "vux_mob"), 1);
    EXPECT_EQ(testdb::ConnectionsSince(mark, "vux1"), 1);
    // The total of two covers the directory and the one company database; the general connection
    // is never opened.
    EXPECT_EQ(testdb::ConnectionsSince(mark), 2) << "vux_gen is never opened";
    // The wall time is only recorded in the test report; no bound is asserted on it.
    RecordProperty("login_wall_ms", int(elapsed));
}

}  // namespace
