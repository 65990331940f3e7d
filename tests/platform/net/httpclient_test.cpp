#include "platform/net/httpclient.h"
#include "platform/rtl/busy.h"
#include "tests/fixtures/https_server.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

using Fault = HttpsTestServer::Fault;

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(data), data.size());
}

QByteArray BinaryBody(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + i / 251) & 0xff);
    return b;
}

class NetHTTPClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        server.Start();
        client.CAFile = server.CAFile();
    }

    QString Target(const QString& name = QStringLiteral("beepERR.mp3")) const { return dir.filePath(name); }

    // Everything in the download folder, hidden files included: a temporary
    // file left behind shows up here.
    QStringList Entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // Runs the download and returns the exception it raised.
    std::optional<ENetHTTPClientException> Failure(const QString& url, const QString& target)
    {
        try {
            client.GetToFile(url, target);
        } catch (const ENetHTTPClientException& e) {
            return e;
        }
        return std::nullopt;
    }

    QTemporaryDir dir;
    HttpsTestServer server;
    TNetHTTPClient client;
};

TEST_F(NetHTTPClientTest, DownloadsBodyExactlyWithTheExtraCA)
{
    struct Case {
        const char* name;
        QByteArray body;
    };
    const Case cases[] = {
        {"binary, several writes", BinaryBody(3 * 1024 * 1024 + 17)},
        {"empty", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.ClearRequests();
        server.SetResponse(QStringLiteral("/vuxSounds/beepOK.mp3"), 200, c.body);
        const QString target = Target(QStringLiteral("beepOK.mp3"));
        QFile::remove(target);
        client.UserAgent = QStringLiteral("Test Agent/2.0");

        client.GetToFile(server.Url(QStringLiteral("/vuxSounds/beepOK.mp3")), target);

        QFile f(target);
        ASSERT_TRUE(f.exists());
        EXPECT_EQ(ReadFile(target), c.body);
        EXPECT_EQ(Entries(), QStringList{QStringLiteral("beepOK.mp3")});
        ASSERT_EQ(server.RequestPaths(), QStringList{QStringLiteral("/vuxSounds/beepOK.mp3")});
        const HttpsTestServer::Request req = server.Requests().first();
        EXPECT_EQ(req.method, "GET");
        EXPECT_EQ(req.Header("User-Agent"), "Test Agent/2.0");
    }
}

TEST_F(NetHTTPClientTest, ServesFromAFolderAndNamesTheHostLocalhost)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("vuxSounds")));
    WriteFile(root.filePath(QStringLiteral("vuxSounds/beepGata.mp3")), "ID3 gata");
    server.ServeFolder(root.path());

    client.GetToFile(QStringLiteral("https://localhost:%1/vuxSounds/beepGata.mp3").arg(server.Port()),
                     Target(QStringLiteral("beepGata.mp3")));

    EXPECT_EQ(ReadFile(Target(QStringLiteral("beepGata.mp3"))), "ID3 gata");
}

TEST_F(NetHTTPClientTest, DefaultsOfTheComponent)
{
    TComponent owner;
    auto* c = new TNetHTTPClient(&owner);
    EXPECT_EQ(c->ClassName(), QStringLiteral("TNetHTTPClient"));
    EXPECT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(c->ConnectionTimeout, 60000);
    EXPECT_EQ(c->SendTimeout, 60000);
    EXPECT_EQ(c->ResponseTimeout, 60000);
    EXPECT_EQ(c->TotalTimeout, 0);
    EXPECT_EQ(c->MaxResponseSize, 0);
    EXPECT_TRUE(c->UserAgent.isEmpty());
    EXPECT_TRUE(c->CAFile.isEmpty());
}

// Certificates the client must not trust: each ends before any request and
// leaves no file.
TEST_F(NetHTTPClientTest, UntrustedServerIsRefused)
{
    HttpsTestServer otherCA;  // a CA of its own, not the one signing `server`
    HttpsTestServer wrongName("DNS:elsewhere.invalid");
    wrongName.Start();
    wrongName.SetResponse(QStringLiteral("/f"), 200, "body");
    server.SetResponse(QStringLiteral("/f"), 200, "body");

    struct Case {
        const char* name;
        HttpsTestServer* srv;
        QString caFile;
    };
    const Case cases[] = {
        {"system store only", &server, QString()},
        {"CA file of another CA", &server, otherCA.CAFile()},
        {"trusted chain, host not in the certificate", &wrongName, wrongName.CAFile()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.srv->ClearRequests();
        client.CAFile = c.caFile;
        const QString url = c.srv->Url(QStringLiteral("/f"));
        const auto e = Failure(url, Target());
        ASSERT_TRUE(e.has_value());
        EXPECT_TRUE(e->Message().contains(url)) << e->what();
        EXPECT_TRUE(e->Message().contains(Target())) << e->what();
        EXPECT_EQ(e->StatusCode(), 0);
        EXPECT_TRUE(Entries().isEmpty()) << Entries().join(',').toStdString();
        EXPECT_TRUE(c.srv->RequestPaths().isEmpty());
    }
}

// The extra CA serves the request it was given for, not the next ones.
TEST_F(NetHTTPClientTest, ExtraCADoesNotOutliveItsRequest)
{
    server.SetResponse(QStringLiteral("/f"), 200, "body");
    client.GetToFile(server.Url(QStringLiteral("/f")), Target());
    ASSERT_EQ(ReadFile(Target()), "body");

    client.CAFile.clear();
    EXPECT_TRUE(Failure(server.Url(QStringLiteral("/f")), Target(QStringLiteral("second"))).has_value());
    EXPECT_FALSE(QFile::exists(Target(QStringLiteral("second"))));
}

struct FailureCase {
    const char* name;
    int status;            // response status, 0 for a fault
    Fault fault;
    bool targetExists;     // an older file is in place before the download
    int expectedStatus;    // StatusCode() of the exception
    const char* expectedText;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class NetHTTPClientFailureTest : public NetHTTPClientTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(NetHTTPClientFailureTest, RaisesAndLeavesNoNewFile)
{
    const FailureCase& c = GetParam();
    const QString path = QStringLiteral("/vuxSounds/beepERR.mp3");
    if (c.fault == Fault::None)
        server.SetResponse(path, c.status, "<html>error page</html>");
    else
        server.SetFault(path, c.fault);
    // A stall must end by itself, through the client's own time-out.
    client.ResponseTimeout = 1000;
    client.SendTimeout = 1000;
    const QByteArray older = "older sound";
    if (c.targetExists)
        WriteFile(Target(), older);

    const QString url = server.Url(path);
    const auto e = Failure(url, Target());

    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->ClassName(), QStringLiteral("ENetHTTPClientException"));
    EXPECT_TRUE(e->Message().contains(url)) << e->what();
    EXPECT_TRUE(e->Message().contains(Target())) << e->what();
    EXPECT_TRUE(e->Message().contains(QLatin1String(c.expectedText), Qt::CaseInsensitive)) << e->what();
    if (c.expectedStatus >= 0) {
        EXPECT_EQ(e->StatusCode(), c.expectedStatus);
    }
    if (c.targetExists) {
        EXPECT_EQ(Entries(), QStringList{QStringLiteral("beepERR.mp3")});
        EXPECT_EQ(ReadFile(Target()), older);
    } else {
        EXPECT_TRUE(Entries().isEmpty()) << Entries().join(',').toStdString();
    }
    EXPECT_EQ(server.RequestPaths(), QStringList{path});
}

// expectedStatus -1: not checked (a broken transfer may or may not have
// delivered its status line before it ended).
INSTANTIATE_TEST_SUITE_P(
    Cases, NetHTTPClientFailureTest,
    ::testing::Values(
        FailureCase{"NotFound", 404, Fault::None, false, 404, "HTTP status 404"},
        FailureCase{"NotFoundOverExistingFile", 404, Fault::None, true, 404, "HTTP status 404"},
        FailureCase{"ServerError", 500, Fault::None, false, 500, "HTTP status 500"},
        FailureCase{"NotModified", 304, Fault::None, false, 304, "HTTP status 304"},
        FailureCase{"ClosedBeforeResponse", 0, Fault::CloseBeforeResponse, false, 0, "failed:"},
        FailureCase{"ClosedMidBody", 0, Fault::CloseMidBody, false, -1, "failed:"},
        FailureCase{"ClosedMidBodyOverExistingFile", 0, Fault::CloseMidBody, true, -1, "failed:"},
        FailureCase{"StalledBeforeResponse", 0, Fault::StallBeforeResponse, false, 0, "failed:"},
        FailureCase{"StalledMidBodyOverExistingFile", 0, Fault::StallMidBody, true, -1, "failed:"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The limits of one download: a server that trickles bytes or sends too much
// ends the download with a message that names the limit, and no file stays
// (an older file stays as it was). Within the limits the file arrives whole.
TEST_F(NetHTTPClientTest, TimeAndSizeLimitsEndTheDownload)
{
    struct Case {
        const char* name;
        Fault fault;
        bool contentLength;
        int bodySize;
        int totalTimeout;
        qint64 maxSize;
        const char* expected;  // "" = downloads
    } cases[] = {
        {"trickling server", Fault::Trickle, true, 100, 1500, 0, "did not finish within the time limit of 1.5 s"},
        {"trickling server, no length", Fault::Trickle, false, 100, 1000, 0, "time limit of 1 s"},
        {"too large, length announced", Fault::None, true, 4097, 0, 4096, "larger than the limit of 4096 bytes"},
        {"too large, no length", Fault::None, false, 300000, 0, 4096, "larger than the limit of 4096 bytes"},
        {"too large while trickling", Fault::Trickle, false, 10, 5000, 4, "larger than the limit of 4 bytes"},
        {"at the size limit", Fault::None, false, 4096, 5000, 4096, ""},
        {"trickling within the time limit", Fault::Trickle, true, 5, 5000, 5, ""},
    };
    const QByteArray older = "older sound";
    for (const Case& c : cases) {
        for (const bool targetExists : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (targetExists ? ", over an older file" : ""));
            QFile::remove(Target());
            if (targetExists)
                WriteFile(Target(), older);
            HttpsTestServer::Response r;
            r.body = BinaryBody(c.bodySize);
            r.fault = c.fault;
            r.contentLength = c.contentLength;
            server.SetResponse(QStringLiteral("/vuxSounds/beepOK.mp3"), r);
            client.TotalTimeout = c.totalTimeout;
            client.MaxResponseSize = c.maxSize;

            const auto e = Failure(server.Url(QStringLiteral("/vuxSounds/beepOK.mp3")), Target());

            if (!*c.expected) {
                EXPECT_FALSE(e.has_value()) << e->what();
                EXPECT_EQ(ReadFile(Target()), r.body);
                continue;
            }
            ASSERT_TRUE(e.has_value());
            EXPECT_TRUE(e->Message().contains(QLatin1String(c.expected))) << e->what();
            EXPECT_TRUE(e->Message().contains(Target())) << e->what();
            if (targetExists) {
                EXPECT_EQ(ReadFile(Target()), older);
            }
            EXPECT_EQ(Entries(), targetExists ? QStringList{QStringLiteral("beepERR.mp3")} : QStringList{})
                << Entries().join(',').toStdString();
        }
    }
}

TEST_F(NetHTTPClientTest, ExistingTargetIsReplacedOnSuccess)
{
    WriteFile(Target(), QByteArray(10000, 'o'));
    server.SetResponse(QStringLiteral("/new"), 200, "new");

    client.GetToFile(server.Url(QStringLiteral("/new")), Target());

    EXPECT_EQ(ReadFile(Target()), "new");
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("beepERR.mp3")});
}

TEST_F(NetHTTPClientTest, RedirectsAreFollowedOverHttpsOnly)
{
    server.SetResponse(QStringLiteral("/vuxSounds/real.mp3"), 200, "real");
    server.SetRedirect(QStringLiteral("/relative"), QStringLiteral("/vuxSounds/real.mp3"));
    server.SetRedirect(QStringLiteral("/absolute"), server.Url(QStringLiteral("/relative")), 301);

    client.GetToFile(server.Url(QStringLiteral("/absolute")), Target());
    EXPECT_EQ(ReadFile(Target()), "real");
    EXPECT_EQ(server.RequestPaths(),
              (QStringList{QStringLiteral("/absolute"), QStringLiteral("/relative"), QStringLiteral("/vuxSounds/real.mp3")}));

    server.ClearRequests();
    server.SetRedirect(QStringLiteral("/downgrade"),
                       QStringLiteral("http://127.0.0.1:%1/vuxSounds/real.mp3").arg(server.Port()));
    EXPECT_TRUE(Failure(server.Url(QStringLiteral("/downgrade")), Target(QStringLiteral("second"))).has_value());
    EXPECT_FALSE(QFile::exists(Target(QStringLiteral("second"))));
    EXPECT_EQ(server.RequestPaths(), QStringList{QStringLiteral("/downgrade")});
    EXPECT_EQ(server.ConnectionCount(), 1);
}

TEST_F(NetHTTPClientTest, OnlyHttpsUrlsAreAccepted)
{
    for (const QString& url : {QStringLiteral("http://127.0.0.1:%1/f").arg(server.Port()),
                               QStringLiteral("ftp://127.0.0.1:%1/f").arg(server.Port()),
                               QStringLiteral("file:///etc/hostname")}) {
        SCOPED_TRACE(url.toStdString());
        const auto e = Failure(url, Target());
        ASSERT_TRUE(e.has_value());
        EXPECT_TRUE(e->Message().contains(url)) << e->what();
        EXPECT_TRUE(Entries().isEmpty());
    }
    EXPECT_EQ(server.ConnectionCount(), 0);
}

TEST_F(NetHTTPClientTest, StoppedServerRefusesTheConnection)
{
    const QString url = server.Url(QStringLiteral("/f"));
    server.Stop();

    const auto e = Failure(url, Target());

    ASSERT_TRUE(e.has_value());
    EXPECT_TRUE(e->Message().contains(url)) << e->what();
    EXPECT_TRUE(Entries().isEmpty());
}

TEST_F(NetHTTPClientTest, CredentialsInTheUrlStayOutOfTheMessage)
{
    const QString url = QStringLiteral("https://operator:s3cr3t@127.0.0.1:%1/missing").arg(server.Port());
    const auto e = Failure(url, Target());
    ASSERT_TRUE(e.has_value());
    EXPECT_FALSE(e->Message().contains(QStringLiteral("s3cr3t"))) << e->what();
    EXPECT_TRUE(e->Message().contains(QStringLiteral("/missing"))) << e->what();
}

// Problems found before the request: no request goes out.
TEST_F(NetHTTPClientTest, LocalProblemsEndBeforeAnyRequest)
{
    server.SetResponse(QStringLiteral("/f"), 200, "body");
    WriteFile(dir.filePath(QStringLiteral("not-a-ca.pem")), "just text");

    struct Case {
        const char* name;
        QString caFile;
        QString target;
        QString expected;
    };
    const Case cases[] = {
        {"missing CA file", dir.filePath(QStringLiteral("absent.pem")), Target(), dir.filePath(QStringLiteral("absent.pem"))},
        {"CA file without a certificate", dir.filePath(QStringLiteral("not-a-ca.pem")), Target(),
         dir.filePath(QStringLiteral("not-a-ca.pem"))},
        {"target folder missing", server.CAFile(), dir.filePath(QStringLiteral("no/such/folder/f")),
         dir.filePath(QStringLiteral("no/such/folder/f"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client.CAFile = c.caFile;
        const auto e = Failure(server.Url(QStringLiteral("/f")), c.target);
        ASSERT_TRUE(e.has_value());
        EXPECT_TRUE(e->Message().contains(c.expected)) << e->what();
        EXPECT_FALSE(QFile::exists(c.target));
    }
    EXPECT_EQ(server.ConnectionCount(), 0);
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("not-a-ca.pem")});
}

// Each download is one busy period for the desktop layer, whether it
// succeeds or fails.
std::string g_busyHeard;
void RecordBusy(bool busy)
{
    g_busyHeard += busy ? "+" : "-";
}

TEST_F(NetHTTPClientTest, EachDownloadIsOneBusyPeriod)
{
    server.SetResponse(QStringLiteral("/ok"), 200, "body");
    server.SetResponse(QStringLiteral("/missing"), 404, "nope");
    SetBusyHandler(&RecordBusy);
    g_busyHeard.clear();
    client.GetToFile(server.Url(QStringLiteral("/ok")), Target());
    EXPECT_EQ(g_busyHeard, "+-");
    EXPECT_TRUE(Failure(server.Url(QStringLiteral("/missing")), Target(QStringLiteral("b"))).has_value());
    EXPECT_EQ(g_busyHeard, "+-+-");
    SetBusyHandler(nullptr);
}

TEST_F(NetHTTPClientTest, WorksFromABackgroundThread)
{
    server.SetResponse(QStringLiteral("/a"), 200, "from a");
    server.SetResponse(QStringLiteral("/b"), 404, "nope");
    bool first = false;
    bool secondRaised = false;
    std::thread t([&] {
        client.GetToFile(server.Url(QStringLiteral("/a")), Target(QStringLiteral("a")));
        first = true;
        try {
            client.GetToFile(server.Url(QStringLiteral("/b")), Target(QStringLiteral("b")));
        } catch (const ENetHTTPClientException&) {
            secondRaised = true;
        }
    });
    t.join();
    EXPECT_TRUE(first);
    EXPECT_TRUE(secondRaised);
    EXPECT_EQ(ReadFile(Target(QStringLiteral("a"))), "from a");
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("a")});
}

}  // namespace
