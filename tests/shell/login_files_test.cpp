// The login dialog's files: the sound files fetched from a local HTTPS server
// when the dialog is shown, and the login memory file that remembers the
// company and user name (never the password).
#include "login_fixture.h"

#include "platform/net/httpclient.h"
#include "tests/fixtures/https_server.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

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

// The file server's answer is kept whatever its status: a "not found" page
// becomes the file and is never fetched again; nothing is raised.
TEST_F(LoginSoundTest, AnErrorAnswerIsKeptAsTheFile)
{
    WriteMemoryFile(MemoryFile(), "Firma Unu", "admin");
    server.SetResponse(SoundPath("beepERR.mp3"), 404, "<html>Not Found</html>");
    server.SetResponse(SoundPath("beepOK.mp3"), 500, "oops");
    CreateProgram();
    EXPECT_EQ(ShowDialog(), QString());
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
    EXPECT_EQ(server.RequestPaths(), Paths({"beepERR.mp3", "beepOK.mp3", "beepGata.mp3"}));
    EXPECT_EQ(ReadFile(HomeFile("beepERR.mp3")), "<html>Not Found</html>");
    EXPECT_EQ(ReadFile(HomeFile("beepOK.mp3")), "oops");
    EXPECT_EQ(ReadFile(HomeFile("beepGata.mp3")), Body("beepGata.mp3"));
    EXPECT_EQ(mLogin->Edit1->Text(), "Firma Unu");

    HideDialog();
    server.ClearRequests();
    EXPECT_EQ(ShowDialog(), QString());
    EXPECT_TRUE(server.RequestPaths().isEmpty());
}

// A failed download costs one showing: the operator reads why and the dialog
// opens all the same; the file created for it stays, empty or partial, and
// counts as present later; the third file is not fetched and the memory file
// is not read in this showing. The next showing fetches only the third file.
TEST_F(LoginSoundTest, AFailureOnTheSecondFileCostsOneShowingAndItsFileStays)
{
    struct Case {
        const char* name;
        std::function<void(HttpsTestServer&)> fail;  // on beepOK.mp3
        bool partial;                                // part of the body arrives
    } cases[] = {
        {"connection refused",
         [](HttpsTestServer& s) { s.SetRedirect(SoundPath("beepOK.mp3"), "https://127.0.0.1:1/x"); }, false},
        {"connection reset", [](HttpsTestServer& s) { s.SetFault(SoundPath("beepOK.mp3"), Fault::CloseBeforeResponse); },
         false},
        {"cut in the middle of the body",
         [](HttpsTestServer& s) { s.SetFault(SoundPath("beepOK.mp3"), Fault::CloseMidBody, QByteArray(50000, 'b')); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        shown.clear();
        WriteMemoryFile(MemoryFile(), "Firma Doi", "ion");
        c.fail(server);
        CreateProgram();

        EXPECT_EQ(ShowDialog(), QString()) << "nothing leaves the show handler";
        EXPECT_TRUE(mLogin->Visible());
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains("beepOK.mp3")) << shown[0].toStdString();
        EXPECT_EQ(ReadFile(HomeFile("beepERR.mp3")), Body("beepERR.mp3")) << "the first file is whole";
        EXPECT_EQ(HomeEntries(), QStringList({"beepERR.mp3", "beepOK.mp3", "vuxmob.json"})) << "no third file";
        const QByteArray second = ReadFile(HomeFile("beepOK.mp3"));
        EXPECT_EQ(second.isEmpty(), !c.partial);
        EXPECT_FALSE(mLogin->dsLogin->Active());
        EXPECT_EQ(mLogin->Edit1->Text(), QString());

        HideDialog();
        ServeAll();
        server.ClearRequests();
        EXPECT_EQ(ShowDialog(), QString());
        EXPECT_EQ(shown.size(), 1);
        EXPECT_EQ(server.RequestPaths(), Paths({"beepGata.mp3"}));
        EXPECT_EQ(ReadFile(HomeFile("beepOK.mp3")), second) << "present: kept as it is";
        EXPECT_EQ(ReadFile(HomeFile("beepGata.mp3")), Body("beepGata.mp3"));
        EXPECT_EQ(mLogin->Edit1->Text(), "Firma Doi");
        EXPECT_EQ(mLogin->Edit2->Text(), "ion");
    }
}

// Sound files are small: a server that trickles bytes or sends far too much
// is cut off at the time or size limit. The file keeps what arrived, the
// operator reads why, and the dialog opens.
TEST_F(LoginSoundTest, AServerThatTricklesOrSendsTooMuchIsCutOffAndTheDialogOpens)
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
         "did not finish within the time limit of"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        shown.clear();
        server.ClearRequests();
        c.serve();
        CreateProgram();
        EXPECT_EQ(mLogin->NetHTTPClient1->TotalTimeout, 20000);
        EXPECT_EQ(mLogin->NetHTTPClient1->MaxResponseSize, 1024 * 1024);
        if (c.totalTimeout)
            mLogin->NetHTTPClient1->TotalTimeout = c.totalTimeout;

        EXPECT_EQ(ShowDialog(), QString());
        EXPECT_TRUE(mLogin->Visible());
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains(QLatin1String(c.inMessage))) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains("beepERR.mp3")) << shown[0].toStdString();
        EXPECT_EQ(HomeEntries(), QStringList({"beepERR.mp3"}));
        EXPECT_LE(ReadFile(HomeFile("beepERR.mp3")).size(), 1024 * 1024);
        EXPECT_EQ(server.RequestPaths(), Paths({"beepERR.mp3"}));
        EXPECT_FALSE(mLogin->dsLogin->Active());

        HideDialog();
        ServeAll();
        server.ClearRequests();
        EXPECT_EQ(ShowDialog(), QString());
        EXPECT_EQ(server.RequestPaths(), Paths({"beepOK.mp3", "beepGata.mp3"}));
    }
}

// The time limit is one budget for the showing's downloads together: three
// slow files that each fit the limit do not hold the dialog for three times
// as long.
TEST_F(LoginSoundTest, OneTimeBudgetCoversAllTheDownloadsOfAShowing)
{
    const QByteArray slowBody(8, 's');  // 0.8 s each at one byte every 100 ms
    for (const char* s : kSounds)
        server.SetFault(SoundPath(s), Fault::Trickle, slowBody);
    CreateProgram();
    mLogin->NetHTTPClient1->TotalTimeout = 1500;

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(ShowDialog(), QString());
    const qint64 took = clock.elapsed();

    EXPECT_LT(took, 1500 + 1000) << "the budget and some slack";
    EXPECT_EQ(ReadFile(HomeFile("beepERR.mp3")), slowBody) << "one file fits the budget";
    EXPECT_NE(ReadFile(HomeFile("beepGata.mp3")), slowBody) << "three do not";
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("time limit")) << shown[0].toStdString();
    EXPECT_TRUE(mLogin->Visible());
}

TEST_F(LoginSoundTest, WithoutAFileServerSettingAMissingFileIsAClearError)
{
    UseSoundServer("", "");
    WriteFile(HomeFile("beepERR.mp3"), "e");
    CreateProgram();
    EXPECT_EQ(ShowDialog(), QString());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("beepOK.mp3")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("[Sounds] Host")) << shown[0].toStdString();
    EXPECT_TRUE(mLogin->Visible());
    EXPECT_TRUE(server.RequestPaths().isEmpty());
    EXPECT_EQ(HomeEntries(), QStringList({"beepERR.mp3"}));
    EXPECT_FALSE(mLogin->dsLogin->Active());

    // With every file present the setting is not needed.
    HideDialog();
    PutSoundFiles();
    EXPECT_EQ(ShowDialog(), QString());
    EXPECT_TRUE(mLogin->dsLogin->Active());
}

// While the file server is down, the menu's "Login" opens the dialog every
// time, and the operator can log in. The memory file, not read in such a
// showing, keeps what it held when a login is tried there.
TEST_F(LoginSoundTest, WhileTheFileServerIsDownTheModalDialogOpensAndTheLoginWorks)
{
    WriteMemoryFile(MemoryFile(), "Firma Doi", "ion");
    server.Stop();
    CreateProgram();
    for (int press = 1; press <= 4; ++press) {
        SCOPED_TRACE(press);
        const qsizetype before = shown.size();
        bool wasOpen = false;
        TModalResult result = mrNone;
        QTimer::singleShot(0, [&] {
            wasOpen = mLogin->Visible() && mLogin->IsModal();
            if (press == 1) {
                EXPECT_EQ(Attempt("Firma Trei", "ion", "x"), "Companie inexistenta");
                EXPECT_EQ(MemoryRows(MemoryFile()), QList<QStringList>{QStringList({"Firma Doi", "ion"})});
            }
            if (press < 4) {
                mLogin->Close();
                return;
            }
            EXPECT_EQ(mLogin->Edit1->Text(), "Firma Doi");
            Attempt("Firma Unu", "admin", "admin123");
        });
        EXPECT_NO_THROW(mLogin->ShowModal([&](TModalResult r) { result = r; }));
        EXPECT_TRUE(wasOpen);
        EXPECT_EQ(result, press < 4 ? mrCancel : mrOk);
        if (press < 4) {
            ASSERT_GT(shown.size(), before);
            EXPECT_TRUE(shown[before].contains(QString::fromLatin1(kSounds[press - 1]))) << shown[before].toStdString();
        } else {
            EXPECT_EQ(shown.size(), before) << shown.join('\n').toStdString();
        }
    }
    EXPECT_EQ(dmCon->glUser, "admin");
    for (const char* s : kSounds)
        EXPECT_EQ(ReadFile(HomeFile(s)), QByteArray()) << s;
}

// A symbolic link planted in the folder never carries a write outside it:
// a sound file is created in place of a dangling link, a link to a file
// counts as a present file, and the memory file replaces its link.
TEST_F(LoginSoundTest, LinksInTheFolderNeverCarryAWriteOutsideIt)
{
    QTemporaryDir outside;
    const QString soundTarget = outside.filePath("not-yet.mp3");
    const QString presentTarget = outside.filePath("present.mp3");
    const QString memoryTarget = outside.filePath("memory.json");
    WriteFile(presentTarget, "outside sound");
    WriteMemoryFile(memoryTarget, "Firma Unu", "ion");
    const QByteArray memoryBefore = ReadFile(memoryTarget);
    ASSERT_TRUE(QFile::link(soundTarget, HomeFile("beepOK.mp3")));
    ASSERT_TRUE(QFile::link(presentTarget, HomeFile("beepGata.mp3")));
    ASSERT_TRUE(QFile::link(memoryTarget, MemoryFile()));

    CreateProgram();
    EXPECT_EQ(ShowDialog(), QString());
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
    EXPECT_EQ(server.RequestPaths(), Paths({"beepERR.mp3", "beepOK.mp3"}));
    EXPECT_FALSE(QFile::exists(soundTarget));
    EXPECT_FALSE(QFileInfo(HomeFile("beepOK.mp3")).isSymLink());
    EXPECT_EQ(ReadFile(HomeFile("beepOK.mp3")), Body("beepOK.mp3"));
    EXPECT_EQ(ReadFile(presentTarget), "outside sound");
    EXPECT_EQ(mLogin->Edit1->Text(), "Firma Unu") << "read through the link";

    EXPECT_EQ(Attempt("Firma Trei", "admin", "x"), "Companie inexistenta");
    EXPECT_EQ(ReadFile(memoryTarget), memoryBefore);
    EXPECT_FALSE(QFileInfo(MemoryFile()).isSymLink());
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"memory.json", "present.mp3"}));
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

// A memory file that cannot be read (cut short, not a memory file, larger
// than one can be) is set aside beside it, whole; the dialog opens with
// empty boxes and says so once.
TEST_F(LoginTest, ADamagedMemoryFileIsSetAsideAndTheDialogOpensEmpty)
{
    const QByteArray valid = [this] {
        WriteMemoryFile(MemoryFile(), "Firma Unu", "ion");
        return ReadFile(MemoryFile());
    }();
    const std::pair<const char*, QByteArray> cases[] = {
        {"cut short", valid.left(valid.size() / 2)},
        {"empty", QByteArray()},
        {"another file", "\xEF\xBB\xBF{\"name\": \"something else\"}"},
        {"larger than a memory file can be", valid + QByteArray(1024 * 1024, ' ')},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        QDir(homeDir->path()).removeRecursively();
        QDir().mkpath(homeDir->path());
        shown.clear();
        PutSoundFiles();
        WriteFile(MemoryFile(), content);
        CreateProgram();

        EXPECT_EQ(ShowDialog(), QString());
        EXPECT_TRUE(mLogin->Visible());
        EXPECT_TRUE(mLogin->dsLogin->Active());
        EXPECT_EQ(mLogin->dsLogin->RecordCount(), 0);
        EXPECT_EQ(mLogin->Edit1->Text(), QString());
        EXPECT_EQ(mLogin->Edit2->Text(), QString());
        ASSERT_EQ(shown.size(), 1);
        EXPECT_FALSE(FileExists(MemoryFile()));
        const QStringList aside = QDir(homeDir->path()).entryList({"vuxmob.json.damaged-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(ReadFile(HomeFile(aside[0])), content) << "nothing of it is lost";
        EXPECT_TRUE(shown[0].contains(HomeFile(aside[0]))) << shown[0].toStdString();

        // Said once: the next showing is quiet, and the next save writes a
        // good file again.
        HideDialog();
        EXPECT_EQ(ShowDialog(), QString());
        EXPECT_EQ(shown.size(), 1);
        Type(mLogin->Edit1, "Firma Trei");
        Type(mLogin->Edit2, "ion");
        EXPECT_EQ(Click(), "Companie inexistenta");
        EXPECT_EQ(MemoryRows(MemoryFile()), QList<QStringList>{QStringList({"Firma Trei", "ion"})});
    }
}

// Remembering the names only spares typing: a memory file that cannot be
// written (here a folder stands in its place, as a full disk would refuse it)
// is told once per attempt, and the login goes on and succeeds.
TEST_F(LoginTest, AMemoryFileThatCannotBeWrittenNeverStopsTheLogin)
{
    ASSERT_TRUE(QDir().mkpath(MemoryFile()));
    WriteFile(QDir(MemoryFile()).filePath("kept.txt"), "kept");
    OpenDialog();
    EXPECT_TRUE(shown.isEmpty());

    Attempt("Firma Unu", "admin", "admin123");
    ASSERT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown[0].contains("cannot be remembered")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(MemoryFile())) << shown[0].toStdString();
    EXPECT_EQ(mLogin->Button1->ModalResult(), mrOk);
    EXPECT_EQ(dmCon->glUser, "admin");
    EXPECT_EQ(ReadFile(QDir(MemoryFile()).filePath("kept.txt")), "kept");
    EXPECT_EQ(QDir(homeDir->path()).entryList({"vuxmob.json*"}, QDir::AllEntries | QDir::Hidden), QStringList{"vuxmob.json"})
        << "no temporary file is left behind";
}

// A damaged file after a good one: the boxes do not keep the earlier names.
TEST_F(LoginTest, AMemoryFileDamagedBetweenShowingsEmptiesTheBoxes)
{
    PutSoundFiles();
    WriteMemoryFile(MemoryFile(), "Firma Unu", "ion");
    CreateProgram();
    EXPECT_EQ(ShowDialog(), QString());
    EXPECT_EQ(mLogin->Edit1->Text(), "Firma Unu");
    HideDialog();
    WriteFile(MemoryFile(), "{\"FDBS\": ");
    EXPECT_EQ(ShowDialog(), QString());
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(mLogin->Edit1->Text(), QString());
    EXPECT_EQ(mLogin->dsLogin->RecordCount(), 0);
}

}  // namespace
