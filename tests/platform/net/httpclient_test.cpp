#include "platform/net/httpclient.h"
#include "platform/rtl/busy.h"
#include "tests/fixtures/https_server.h"

#include <QDir>
#include <QBuffer>
#include <QFile>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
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

    // Everything in the download folder, hidden files included.
    QStringList Entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // Downloads into a file opened for writing (created when missing) and
    // returns the status.
    int Download(const QString& url, const QString& target, QDeadlineTimer deadline = QDeadlineTimer::Forever)
    {
        QFile f(target);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            throw std::runtime_error("cannot open " + target.toStdString());
        return client.Get(url, f, deadline);
    }
    // Runs the download and returns the exception it raised.
    std::optional<ENetHTTPClientException> Failure(const QString& url, const QString& target,
                                                   QDeadlineTimer deadline = QDeadlineTimer::Forever)
    {
        try {
            Download(url, target, deadline);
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

        EXPECT_EQ(Download(server.Url(QStringLiteral("/vuxSounds/beepOK.mp3")), target), 200);

        EXPECT_EQ(ReadFile(target), c.body);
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

    Download(QStringLiteral("https://localhost:%1/vuxSounds/beepGata.mp3").arg(server.Port()),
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

// Certificates the client must not trust: each ends before any request, and
// nothing is written.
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
        EXPECT_EQ(ReadFile(Target()), QByteArray());
        EXPECT_TRUE(c.srv->RequestPaths().isEmpty());
    }
}

// The extra CA serves the request it was given for, not the next ones.
TEST_F(NetHTTPClientTest, ExtraCADoesNotOutliveItsRequest)
{
    server.SetResponse(QStringLiteral("/f"), 200, "body");
    Download(server.Url(QStringLiteral("/f")), Target());
    ASSERT_EQ(ReadFile(Target()), "body");

    client.CAFile.clear();
    EXPECT_TRUE(Failure(server.Url(QStringLiteral("/f")), Target(QStringLiteral("second"))).has_value());
    EXPECT_EQ(ReadFile(Target(QStringLiteral("second"))), QByteArray());
}

// An answer with an error status is an answer: its body is written and its
// status returned, nothing is raised.
TEST_F(NetHTTPClientTest, AnErrorStatusIsABodyLikeAnyOther)
{
    const struct {
        int status;
        QByteArray body;
    } cases[] = {{404, "<html>Not Found</html>"}, {500, "oops"}, {403, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        server.SetResponse(QStringLiteral("/vuxSounds/beepERR.mp3"), c.status, c.body);
        QBuffer into;
        into.open(QIODevice::WriteOnly);
        EXPECT_EQ(client.Get(server.Url(QStringLiteral("/vuxSounds/beepERR.mp3")), into), c.status);
        EXPECT_EQ(into.data(), c.body);
    }
}

struct FailureCase {
    const char* name;
    Fault fault;
    int expectedStatus;  // StatusCode() of the exception, -1: not checked
    bool partBody;       // half of the body arrived before the failure
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class NetHTTPClientFailureTest : public NetHTTPClientTest, public ::testing::WithParamInterface<FailureCase> {};

// A response that never arrives whole raises; what arrived stays written.
TEST_P(NetHTTPClientFailureTest, RaisesAndKeepsWhatArrived)
{
    const FailureCase& c = GetParam();
    const QString path = QStringLiteral("/vuxSounds/beepERR.mp3");
    const QByteArray body = BinaryBody(20000);
    server.SetFault(path, c.fault, body);
    // A stall must end by itself, through the client's own time-out.
    client.ResponseTimeout = 1000;
    client.SendTimeout = 1000;

    const QString url = server.Url(path);
    const auto e = Failure(url, Target());

    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->ClassName(), QStringLiteral("ENetHTTPClientException"));
    EXPECT_TRUE(e->Message().contains(url)) << e->what();
    EXPECT_TRUE(e->Message().contains(Target())) << e->what();
    EXPECT_TRUE(e->Message().contains(QLatin1String("failed:"))) << e->what();
    if (c.expectedStatus >= 0) {
        EXPECT_EQ(e->StatusCode(), c.expectedStatus);
    }
    const QByteArray got = ReadFile(Target());
    EXPECT_TRUE(body.startsWith(got));
    if (c.partBody) {
        EXPECT_GT(got.size(), 0);
        EXPECT_LT(got.size(), body.size());
    } else {
        EXPECT_EQ(got, QByteArray());
    }
    EXPECT_EQ(server.RequestPaths(), QStringList{path});
}

// expectedStatus -1: a broken transfer may or may not have delivered its
// status line before it ended.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetHTTPClientFailureTest,
    ::testing::Values(FailureCase{"ClosedBeforeResponse", Fault::CloseBeforeResponse, 0, false},
                      FailureCase{"ClosedMidBody", Fault::CloseMidBody, -1, true},
                      FailureCase{"StalledBeforeResponse", Fault::StallBeforeResponse, 0, false},
                      FailureCase{"StalledMidBody", Fault::StallMidBody, -1, true}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The limits of one request: a server that trickles bytes or sends too much
// ends the download with a message that names the limit; what arrived within
// the limit stays. Within the limits the body arrives whole.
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(Target());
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
        const QByteArray got = ReadFile(Target());
        EXPECT_TRUE(r.body.startsWith(got));
        EXPECT_LT(got.size(), r.body.size());
        if (c.maxSize > 0) {
            EXPECT_LE(got.size(), c.maxSize);
        }
    }
}

// A deadline shortens the request's own time limit (never lengthens it); a
// deadline already passed ends the request at once.
TEST_F(NetHTTPClientTest, ADeadlineShortensTheTimeLimit)
{
    server.SetFault(QStringLiteral("/slow"), Fault::Trickle, BinaryBody(100));  // ten seconds
    server.SetResponse(QStringLiteral("/quick"), 200, "quick");
    const struct {
        const char* name;
        int totalTimeout;
        int deadlineMs;
        const char* path;
        const char* expected;  // "" = downloads
    } cases[] = {
        // What the deadline leaves is about what it was made with.
        {"deadline first", 5000, 800, "/slow", " ms"},
        {"deadline without a limit of its own", 0, 800, "/slow", " ms"},
        {"own limit first", 800, 5000, "/slow", "time limit of 800 ms"},
        {"passed deadline", 5000, 0, "/slow", "time limit of 1 ms"},
        {"within the deadline", 5000, 5000, "/quick", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client.TotalTimeout = c.totalTimeout;
        QElapsedTimer clock;
        clock.start();
        const auto e = Failure(server.Url(QString::fromLatin1(c.path)), Target(), QDeadlineTimer(c.deadlineMs));
        if (!*c.expected) {
            EXPECT_FALSE(e.has_value()) << e->what();
            EXPECT_EQ(ReadFile(Target()), "quick");
            continue;
        }
        ASSERT_TRUE(e.has_value());
        EXPECT_TRUE(e->Message().contains(QLatin1String(c.expected))) << e->what();
        EXPECT_LT(clock.elapsed(), 3000);
    }
}

TEST_F(NetHTTPClientTest, RedirectsAreFollowedOverHttpsOnly)
{
    server.SetResponse(QStringLiteral("/vuxSounds/real.mp3"), 200, "real");
    server.SetRedirect(QStringLiteral("/relative"), QStringLiteral("/vuxSounds/real.mp3"));
    server.SetRedirect(QStringLiteral("/absolute"), server.Url(QStringLiteral("/relative")), 301);

    Download(server.Url(QStringLiteral("/absolute")), Target());
    EXPECT_EQ(ReadFile(Target()), "real");
    EXPECT_EQ(server.RequestPaths(),
              (QStringList{QStringLiteral("/absolute"), QStringLiteral("/relative"), QStringLiteral("/vuxSounds/real.mp3")}));

    server.ClearRequests();
    server.SetRedirect(QStringLiteral("/downgrade"),
                       QStringLiteral("http://127.0.0.1:%1/vuxSounds/real.mp3").arg(server.Port()));
    EXPECT_TRUE(Failure(server.Url(QStringLiteral("/downgrade")), Target(QStringLiteral("second"))).has_value());
    EXPECT_EQ(ReadFile(Target(QStringLiteral("second"))), QByteArray());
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
        EXPECT_EQ(ReadFile(Target()), QByteArray());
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
    EXPECT_EQ(ReadFile(Target()), QByteArray());
}

TEST_F(NetHTTPClientTest, CredentialsInTheUrlStayOutOfTheMessage)
{
    const QString url = QStringLiteral("https://operator:s3cr3t@127.0.0.1:%1/missing").arg(server.Port());
    server.SetFault(QStringLiteral("/missing"), Fault::CloseBeforeResponse);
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
        QString expected;
    };
    const Case cases[] = {
        {"missing CA file", dir.filePath(QStringLiteral("absent.pem")), dir.filePath(QStringLiteral("absent.pem"))},
        {"CA file without a certificate", dir.filePath(QStringLiteral("not-a-ca.pem")),
         dir.filePath(QStringLiteral("not-a-ca.pem"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client.CAFile = c.caFile;
        const auto e = Failure(server.Url(QStringLiteral("/f")), Target());
        ASSERT_TRUE(e.has_value());
        EXPECT_TRUE(e->Message().contains(c.expected)) << e->what();
    }
    // A body that cannot be written.
    client.CAFile = server.CAFile();
    QBuffer closed;
    try {
        client.Get(server.Url(QStringLiteral("/f")), closed);
        ADD_FAILURE() << "a closed device took the body";
    } catch (const ENetHTTPClientException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("/f"))) << e.what();
    }
    EXPECT_EQ(server.ConnectionCount(), 0);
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
    server.SetFault(QStringLiteral("/broken"), Fault::CloseBeforeResponse);
    SetBusyHandler(&RecordBusy);
    g_busyHeard.clear();
    Download(server.Url(QStringLiteral("/ok")), Target());
    EXPECT_EQ(g_busyHeard, "+-");
    EXPECT_TRUE(Failure(server.Url(QStringLiteral("/broken")), Target(QStringLiteral("b"))).has_value());
    EXPECT_EQ(g_busyHeard, "+-+-");
    SetBusyHandler(nullptr);
}

TEST_F(NetHTTPClientTest, WorksFromABackgroundThread)
{
    server.SetResponse(QStringLiteral("/a"), 200, "from a");
    server.SetFault(QStringLiteral("/b"), Fault::CloseBeforeResponse);
    bool first = false;
    bool secondRaised = false;
    std::thread t([&] {
        Download(server.Url(QStringLiteral("/a")), Target(QStringLiteral("a")));
        first = true;
        try {
            Download(server.Url(QStringLiteral("/b")), Target(QStringLiteral("b")));
        } catch (const ENetHTTPClientException&) {
            secondRaised = true;
        }
    });
    t.join();
    EXPECT_TRUE(first);
    EXPECT_TRUE(secondRaised);
    EXPECT_EQ(ReadFile(Target(QStringLiteral("a"))), "from a");
}

}  // namespace
