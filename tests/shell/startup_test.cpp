// The program's start-up: what exists when the event loop begins, that
// nothing reaches a database or the network before "Login", and the title.
#include "shell_fixture.h"

#include "platform/bind/bindsource.h"
#include "platform/data/pgquery.h"
#include "platform/soap/invokeregistry.h"
#include "platform/soap/typeregistry.h"
#include "tests/fixtures/https_server.h"

namespace {

using StartupTest = ShellTest;

// RunProgram runs the lambda once the event loop is up, so this is the state right after start-up.
TEST_F(StartupTest, CreatesTheEightInstancesInOrderAndShowsOnlyTheMenu)
{
    const int code = RunProgram([] {
        // The list is in creation order; the menu comes first and becomes the main form.
        EXPECT_EQ(InstanceNames(), QStringList({"wMenuSmsDravon", "mLogin", "dmCon", "wSmsNrMobil", "wSmsTipMesaj",
                                                "wLogCron", "dmVux_cl", "mFilterDs"}));
        // Each global holds the instance created for it.
        const std::vector<TComponent*> globals = {wMenuSmsDravon, mLogin,   dmCon,    wSmsNrMobil,
                                                  wSmsTipMesaj,   wLogCron, dmVux_cl, mFilterDs};
        // Checked before indexing. If it fails, the lambda returns and RunProgram still terminates
        // the program.
        ASSERT_EQ(Application->Components().size(), globals.size());
        for (size_t i = 0; i < globals.size(); ++i)
            EXPECT_EQ(Application->Components()[i], globals[i]) << i;

        EXPECT_EQ(Application->MainForm(), wMenuSmsDravon);
        EXPECT_TRUE(wMenuSmsDravon->Visible());
        for (TForm* f : std::initializer_list<TForm*>{mLogin, wSmsNrMobil, wSmsTipMesaj, wLogCron, mFilterDs})
            EXPECT_FALSE(f->Visible()) << f->Name().toStdString();
        // Until login, the menu shows only its login layout.
        EXPECT_TRUE(wMenuSmsDravon->LayoutLogin->Visible());
        EXPECT_FALSE(wMenuSmsDravon->LayoutMeniu->Visible());

        // References to modules created later are in place: every query has
        // its connection and every bind source its dataset.
        EXPECT_EQ(mLogin->dsVuxMobil->Connection(), dmCon->conVuxMob);
        for (TComponent* module : Application->Components())
            for (TComponent* c : module->Components()) {
                // Failures name the component as module.component.
                const std::string where = (module->Name() + QLatin1Char('.') + c->Name()).toStdString();
                if (auto* q = dynamic_cast<TPgQuery*>(c)) {
                    EXPECT_NE(q->Connection(), nullptr) << where;
                }
                if (auto* b = dynamic_cast<TBindSourceDB*>(c)) {
                    EXPECT_NE(b->DataSet(), nullptr) << where;
                }
            }
    });
    EXPECT_EQ(code, 0);
    // An empty list means no exception reached the presenter during the whole run.
    EXPECT_TRUE(shown.isEmpty()) << shown.join(" | ").toStdString();
}

TEST_F(StartupTest, ClosingTheMenuEndsTheProgram)
{
    // Without RunProgram's Terminate, closing the main form alone must end Run with 0.
    RegisterProgram();
    Later([] { wMenuSmsDravon->Close(); });
    EXPECT_EQ(Application->Run(), 0);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(shown.isEmpty()) << shown.join(" | ").toStdString();
}

// The start-up runs the unit initializations first: the report service's
// interface and its six types are in the SOAP runtime's registries.
TEST_F(StartupTest, RegistersTheReportServiceWithTheSoapRuntime)
{
    // Registering is enough to fill the registries; the event loop need not run.
    RegisterProgram();
    const QString ns = QStringLiteral("http://vuxWebReport/");
    const std::optional<TIntfEntry> service = InvRegistry().FindInterface(QStringLiteral("VuxWebReport"));
    ASSERT_TRUE(service.has_value()) << "the unit initializations did not run";
    EXPECT_EQ(service->Namespace, ns);
    EXPECT_EQ(service->Methods.size(), 10u);
    QStringList types;
    for (const TRemRegEntry& e : RemClassRegistry().Entries())
        if (e.URI == ns)
            types << e.Name;
    // The six types, expected in registration order.
    EXPECT_EQ(types, QStringList({"parametersClass", "accessClass", "parametersClassListaDocCuData", "paramDataList",
                                  "Exception2", "Exception"}));
}

// The sound files are missing and their file server is reachable, so any
// request would arrive there; the database server logs every connection.
TEST_F(StartupTest, NothingReachesADatabaseOrTheNetworkBeforeLogin)
{
    HttpsTestServer files;
    files.Start();
    // Each sound answers 200 with a tiny body, so a fetch would succeed and be recorded.
    for (const QString& name : SoundFiles())
        files.SetResponse("/vuxSounds/" + name, 200, "ID3");
    UseSettings(WriteSettings(files.HostAndPort(), files.CAFile()));
    // With the files gone, only a fetch could supply them.
    RemoveSoundFiles();
    // Only connections logged after this mark are counted.
    const qint64 mark = testdb::LogMark();

    RunProgram([&] {
        // Deferred start-up work runs first, so it is covered by the checks.
        ProcessEvents();
        const std::vector<TPgConnection*> connections = AllConnections();
        EXPECT_EQ(connections.size(), 3u);
        for (TPgConnection* c : connections) {
            EXPECT_FALSE(c->Connected()) << c->Name().toStdString();
        }
        EXPECT_EQ(testdb::ConnectionsSince(mark), 0);
        EXPECT_TRUE(files.RequestPaths().isEmpty()) << files.RequestPaths().join(" ").toStdString();

        // "Login" is the first thing that fetches: the dialog's showing.
        NextLoginEndsWith(mrCancel);
        // The scheduled result fires inside the dialog's modal loop. The requests come in the
        // order of SoundFiles.
        wMenuSmsDravon->ButtonLogin->Click();
        EXPECT_EQ(files.RequestPaths(),
                  QStringList({"/vuxSounds/beepERR.mp3", "/vuxSounds/beepOK.mp3", "/vuxSounds/beepGata.mp3"}));
        EXPECT_EQ(testdb::ConnectionsSince(mark), 0);  // a cancelled dialog queries nothing
    });
    EXPECT_TRUE(shown.isEmpty()) << shown.join(" | ").toStdString();
}

struct TitleCase {
    const char* name;
    const char* exe;
    const char* title;
    // Lets gtest print a failing case as exe -> "title".
    friend void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.exe << " -> \"" << c.title << '"'; }
};

class TitleTest : public ::testing::TestWithParam<TitleCase> {
protected:
    // Each case resets the application, so the changed executable name does not leak into other
    // tests.
    void SetUp() override { ResetApplication(); }
    void TearDown() override { ResetApplication(); }
};

TEST_P(TitleTest, ComesFromTheExecutablesFileName)
{
    Application->SetExeName(QString::fromUtf8(GetParam().exe));
    EXPECT_EQ(Application->Title(), QString::fromUtf8(GetParam().title));
}

// The title is the file name up to its first full stop, with the first character kept as is and
// the rest lowercased. For example, VODODODIZO2 becomes Vodododizo2, and .hidden leaves nothing.
INSTANTIATE_TEST_SUITE_P(
    ExecutableNames, TitleTest,
    ::testing::Values(TitleCase{"FullPath", "/usr/local/bin/vOdoDodizo", "vodododizo"},
                      TitleCase{"NameOnly", "vOdoDodizo", "vodododizo"},
                      TitleCase{"CapitalsAndDigits", "/opt/vOdoDodizo2/VODODODIZO2", "Vodododizo2"},
                      TitleCase{"CutAtTheFirstFullStop", "/home/ana/v1.2/vOdoDodizo.bin.old", "vodododizo"},
                      TitleCase{"FullStopInAFolder", "./build.demo/shell/wsmsDravon", "wsmsdravon"},
                      TitleCase{"NonAsciiLetters", "/srv/ÄPFEL.Exe", "Äpfel"},
                      TitleCase{"HiddenFile", "/tmp/.hidden", ""}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

TEST(TitleOfThisProgram, IsTheRunningExecutablesName)
{
    ResetApplication();
    // The name of the running test executable.
    EXPECT_EQ(Application->Title(), "test_shell");
    ResetApplication();
}

}  // namespace
