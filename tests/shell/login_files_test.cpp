// The login dialog's files: the sound files fetched from a local HTTPS server
// when the dialog is shown, and the login memory file that remembers the
// company and user name (never the password).
#include "login_fixture.h"

#include "platform/net/httpclient.h"
#include "tests/fixtures/https_server.h"

#include <QDirIterator>

namespace {

using Fault = HttpsTestServer::Fault;

QString SoundPath(const char* name)
{
    return QStringLiteral("/vuxSounds/") + QString::fromLatin1(name);
}

// The rows of a memory file, read back by a table of the same description.
QList<QStringList> MemoryRows(const QString& path)
{
    TFDMemTable t;
    auto* company = new TWideStringField(&t);
    company->FieldName = "company";
    company->SetDataSet(&t);
    auto* user = new TWideStringField(&t);
    user->FieldName = "userName";
    user->SetDataSet(&t);
    t.LoadFromFile(path);
    QList<QStringList> rows;
    for (t.First(); !t.Eof(); t.Next())
        rows << QStringList{company->AsWideString(), user->AsWideString()};
    return rows;
}

void WriteMemoryFile(const QString& path, const QString& company, const QString& user)
{
    TFDMemTable t;
    auto* c = new TWideStringField(&t);
    c->FieldName = "company";
    c->Size = 200;
    c->SetDataSet(&t);
    auto* u = new TWideStringField(&t);
    u->FieldName = "userName";
    u->Size = 200;
    u->SetDataSet(&t);
    t.Open();
    t.Append();
    c->SetAsWideString(company);
    u->SetAsWideString(user);
    t.SaveToFile(path);
}

// --- sound files -------------------------------------------------------------------

class LoginSoundTest : public LoginTest {
public:
    void SetUp() override
    {
        LoginTest::SetUp();
        server.Start();
        UseSoundServer(server.HostAndPort(), server.CAFile());
        ServeAll();
    }
    void TearDown() override
    {
        server.Stop();
        LoginTest::TearDown();
    }
    void ServeAll()
    {
        server.ClearResponses();
        for (const char* s : kSounds)
            server.SetResponse(SoundPath(s), 200, Body(s));
    }
    static QByteArray Body(const char* name) { return QByteArray("ID3 sound of ") + name + QByteArray(3000, '\x7f'); }

    // Everything in the home folder, hidden files included.
    QStringList HomeEntries() const
    {
        QStringList l = QDir(homeDir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        l.sort();
        return l;
    }
    static QStringList Paths(std::initializer_list<const char*> names)
    {
        QStringList l;
        for (const char* n : names)
            l << SoundPath(n);
        return l;
    }

    HttpsTestServer server;
};

TEST_F(LoginSoundTest, TheFirstShowingFetchesTheThreeFilesInOrderThenOpensAnEmptyMemory)
{
    CreateProgram();
    EXPECT_EQ(mLogin->NetHTTPClient1->CAFile, server.CAFile()) << "the CA file of the settings";
    EXPECT_EQ(ShowDialog(), QString());
    EXPECT_EQ(server.RequestPaths(), Paths({"beepERR.mp3", "beepOK.mp3", "beepGata.mp3"}));
    for (const char* s : kSounds)
        EXPECT_EQ(ReadFile(HomeFile(s)), Body(s)) << s;
    EXPECT_EQ(HomeEntries(), QStringList({"beepERR.mp3", "beepGata.mp3", "beepOK.mp3"})) << "no temporary file left";
    EXPECT_TRUE(mLogin->dsLogin->Active());
    EXPECT_EQ(mLogin->dsLogin->RecordCount(), 0);
    EXPECT_EQ(mLogin->Edit1->Text(), QString());
    EXPECT_EQ(mLogin->Edit2->Text(), QString());
}

TEST_F(LoginSoundTest, FilesThatArePresentAreNeverFetchedWhateverTheirSize)
{
    WriteFile(HomeFile("beepERR.mp3"), QByteArray());
    WriteFile(HomeFile("beepOK.mp3"), "x");
    WriteFile(HomeFile("beepGata.mp3"), QByteArray(100000, 'g'));
    server.Stop();  // any request would fail
    CreateProgram();
    EXPECT_EQ(ShowDialog(), QString());
    EXPECT_TRUE(server.RequestPaths().isEmpty());
    EXPECT_EQ(ReadFile(HomeFile("beepOK.mp3")), "x");
    EXPECT_EQ(ReadFile(HomeFile("beepERR.mp3")), QByteArray());
    EXPECT_TRUE(mLogin->dsLogin->Active());
}

TEST_F(LoginSoundTest, AnErrorAnswerLeavesNoFileAndEndsTheShowing)
{
    WriteMemoryFile(MemoryFile(), "Firma Unu", "admin");
    server.SetResponse(SoundPath("beepERR.mp3"), 404, "<html>Not Found</html>");
    CreateProgram();
    const QString message = ShowDialog();
    EXPECT_TRUE(message.contains("beepERR.mp3")) << message.toStdString();
    EXPECT_TRUE(message.contains("404")) << message.toStdString();
    EXPECT_EQ(server.RequestPaths(), Paths({"beepERR.mp3"}));
    EXPECT_FALSE(QFile::exists(HomeFile("beepERR.mp3")));
    EXPECT_EQ(HomeEntries(), QStringList({"vuxmob.json"}));
    EXPECT_FALSE(mLogin->dsLogin->Active()) << "the memory is not loaded in this showing";
    EXPECT_EQ(mLogin->Edit1->Text(), QString());
}

TEST_F(LoginSoundTest, AFailureOnTheSecondFileKeepsTheFirstAndTheNextShowingFetchesOnlyWhatIsMissing)
{
    struct Case {
        const char* name;
        std::function<void(HttpsTestServer&)> fail;  // on beepOK.mp3
        const char* inMessage;
    } cases[] = {
        {"connection refused", [](HttpsTestServer& s) { s.SetRedirect(SoundPath("beepOK.mp3"), "https://127.0.0.1:1/x"); },
         "beepOK.mp3"},
        {"connection reset", [](HttpsTestServer& s) { s.SetFault(SoundPath("beepOK.mp3"), Fault::CloseBeforeResponse); },
         "beepOK.mp3"},
        {"cut in the middle of the body",
         [](HttpsTestServer& s) { s.SetFault(SoundPath("beepOK.mp3"), Fault::CloseMidBody, QByteArray(50000, 'b')); },
         "beepOK.mp3"},
        {"server error", [](HttpsTestServer& s) { s.SetResponse(SoundPath("beepOK.mp3"), 500, "oops"); }, "500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        WriteMemoryFile(MemoryFile(), "Firma Doi", "ion");
        c.fail(server);
        CreateProgram();

        const QString message = ShowDialog();
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.inMessage))) << message.toStdString();
        EXPECT_EQ(ReadFile(HomeFile("beepERR.mp3")), Body("beepERR.mp3")) << "the first file is whole";
        EXPECT_EQ(HomeEntries(), QStringList({"beepERR.mp3", "vuxmob.json"})) << "no second or third file";
        EXPECT_FALSE(mLogin->dsLogin->Active());

        HideDialog();
        ServeAll();
        server.ClearRequests();
        EXPECT_EQ(ShowDialog(), QString());
        EXPECT_EQ(server.RequestPaths(), Paths({"beepOK.mp3", "beepGata.mp3"}));
        EXPECT_EQ(ReadFile(HomeFile("beepOK.mp3")), Body("beepOK.mp3"));
        EXPECT_EQ(ReadFile(HomeFile("beepGata.mp3")), Body("beepGata.mp3"));
        EXPECT_EQ(mLogin->Edit1->Text(), "Firma Doi");
        EXPECT_EQ(mLogin->Edit2->Text(), "ion");
    }
}

// Sound files are small: each download has a time limit and a size limit, so
// a server that trickles bytes or sends far too much cannot hold up the
// dialog for long, and leaves no file behind.
TEST_F(LoginSoundTest, ASoundFileServerThatTricklesOrSendsTooMuchEndsTheShowingWithoutAFile)
{
    const struct {
        const char* name;
        std::function<void()> serve;
        int totalTimeout;  // 0: as declared
        const char* inMessage;
    } cases[] = {
        {"too much", [this] { server.SetResponse(SoundPath("beepERR.mp3"), 200, QByteArray(1024 * 1024 + 1, 's')); }, 0,
         "larger than the limit of 1048576 bytes"},
        // One byte every 100 ms would take five minutes; the limit is shortened
        // for the test.
        {"trickling", [this] { server.SetFault(SoundPath("beepERR.mp3"), Fault::Trickle, Body("beepERR.mp3")); }, 1000,
         "time limit of 1 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        server.ClearRequests();
        c.serve();
        CreateProgram();
        EXPECT_EQ(mLogin->NetHTTPClient1->TotalTimeout, 20000);
        EXPECT_EQ(mLogin->NetHTTPClient1->MaxResponseSize, 1024 * 1024);
        if (c.totalTimeout)
            mLogin->NetHTTPClient1->TotalTimeout = c.totalTimeout;

        const QString message = ShowDialog();
        EXPECT_TRUE(message.contains(QLatin1String(c.inMessage))) << message.toStdString();
        EXPECT_TRUE(message.contains("beepERR.mp3")) << message.toStdString();
        EXPECT_TRUE(HomeEntries().isEmpty()) << HomeEntries().join(',').toStdString();
        EXPECT_EQ(server.RequestPaths(), Paths({"beepERR.mp3"}));
        EXPECT_FALSE(mLogin->dsLogin->Active());
    }
}

TEST_F(LoginSoundTest, WithoutAFileServerSettingAMissingFileIsAClearError)
{
    UseSoundServer("", "");
    WriteFile(HomeFile("beepERR.mp3"), "e");
    CreateProgram();
    const QString message = ShowDialog();
    EXPECT_TRUE(message.contains("beepOK.mp3")) << message.toStdString();
    EXPECT_TRUE(message.contains("[Sounds] Host")) << message.toStdString();
    EXPECT_TRUE(server.RequestPaths().isEmpty());
    EXPECT_EQ(HomeEntries(), QStringList({"beepERR.mp3"}));
    EXPECT_FALSE(mLogin->dsLogin->Active());

    // With every file present the setting is not needed.
    HideDialog();
    PutSoundFiles();
    EXPECT_EQ(ShowDialog(), QString());
    EXPECT_TRUE(mLogin->dsLogin->Active());
}

TEST_F(LoginSoundTest, AFailedShowingThroughTheModalCallLeavesTheMenuTheException)
{
    server.SetResponse(SoundPath("beepERR.mp3"), 404, "missing");
    CreateProgram();
    bool procCalled = false;
    try {
        mLogin->ShowModal([&](TModalResult) { procCalled = true; });
        ADD_FAILURE() << "the modal call should raise";
    } catch (const ENetHTTPClientException& e) {
        EXPECT_TRUE(e.Message().contains("beepERR.mp3"));
    }
    EXPECT_FALSE(procCalled);
    EXPECT_FALSE(mLogin->Visible());
    EXPECT_FALSE(mLogin->IsModal());
}

// --- the login memory file -----------------------------------------------------------

TEST_F(LoginTest, TypedNamesAreRememberedAcrossShowingsAndRunsButNeverThePassword)
{
    const QString password = QStringLiteral("Secret-Pa55word");
    OpenDialog();
    Type(mLogin->Edit1, "Firma Trei");
    Type(mLogin->Edit2, "ion");
    Type(mLogin->Edit3, password);
    EXPECT_EQ(Click(), "Companie inexistenta");

    const QByteArray raw = ReadFile(MemoryFile());
    EXPECT_TRUE(raw.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(raw.contains("\"FDBS\""));
    EXPECT_EQ(MemoryRows(MemoryFile()), QList<QStringList>{QStringList({"Firma Trei", "ion"})});

    // The next showing fills the boxes from the file.
    HideDialog();
    mLogin->Edit1->SetText("changed by the program");
    EXPECT_EQ(ShowDialog(), QString());
    EXPECT_EQ(mLogin->Edit1->Text(), "Firma Trei");
    EXPECT_EQ(mLogin->Edit2->Text(), "ion");

    // The next run too; the password box starts empty.
    CreateProgram();
    EXPECT_EQ(ShowDialog(), QString());
    EXPECT_EQ(mLogin->Edit1->Text(), "Firma Trei");
    EXPECT_EQ(mLogin->Edit2->Text(), "ion");
    EXPECT_EQ(mLogin->Edit3->Text(), QString());

    // The password reached no file of the home folder.
    QDirIterator it(homeDir->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        EXPECT_FALSE(ReadFile(f).contains(password.toUtf8())) << f.toStdString();
    }
}

TEST_F(LoginTest, AFirstAttemptWithoutTypingWritesATableWithoutRows)
{
    OpenDialog();
    EXPECT_EQ(Click(), "Companie inexistenta");
    EXPECT_TRUE(FileExists(MemoryFile()));
    EXPECT_TRUE(MemoryRows(MemoryFile()).isEmpty());

    HideDialog();
    EXPECT_EQ(ShowDialog(), QString());
    EXPECT_EQ(mLogin->dsLogin->RecordCount(), 0);
    EXPECT_EQ(mLogin->Edit1->Text(), QString());
    EXPECT_EQ(mLogin->Edit2->Text(), QString());
}

TEST_F(LoginTest, TheRememberedRowIsEditedInPlaceAndASuccessfulLoginKeepsIt)
{
    WriteMemoryFile(MemoryFile(), "Firma Unu", "ion");
    OpenDialog();
    EXPECT_EQ(mLogin->Edit1->Text(), "Firma Unu");
    mLogin->Edit2->SetFocus();
    mLogin->Edit2->LineEdit()->selectAll();
    Type(mLogin->Edit2, "admin");
    Type(mLogin->Edit3, "admin123");
    EXPECT_EQ(Click(), QString());
    EXPECT_EQ(MemoryRows(MemoryFile()), QList<QStringList>{QStringList({"Firma Unu", "admin"})});
    EXPECT_EQ(dmCon->glUser, "admin");
}

TEST_F(LoginTest, OnlyTheUserNameTypedIntoAnEmptyMemoryMakesItsOneRow)
{
    OpenDialog();
    Type(mLogin->Edit2, "ion");
    EXPECT_EQ(Click(), "Companie inexistenta");
    EXPECT_EQ(MemoryRows(MemoryFile()), QList<QStringList>{QStringList({"", "ion"})});
    Type(mLogin->Edit1, "Firma Trei");
    EXPECT_EQ(Click(), "Companie inexistenta");
    EXPECT_EQ(MemoryRows(MemoryFile()), QList<QStringList>{QStringList({"Firma Trei", "ion"})});
}

TEST_F(LoginTest, AnUnreadableMemoryFileEndsTheShowingWithTheDataLayersError)
{
    PutSoundFiles();
    WriteFile(MemoryFile(), "{\"FDBS\": ");
    CreateProgram();
    const QString message = ShowDialog();
    EXPECT_TRUE(message.contains("vuxmob.json")) << message.toStdString();
    EXPECT_FALSE(mLogin->dsLogin->Active());
}

}  // namespace
