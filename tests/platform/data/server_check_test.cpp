// Which servers a connection that requires TLS accepts: a certificate that
// chains to the trusted ones and names the host, and a host reached over the
// network, never a local socket.
#include "datatest.h"

#include <gtest/gtest.h>

using namespace datatest;

namespace {

// Builds a connection to kDb without connecting it, in the given TLS mode, with host as its server
// and caFile as the trusted certificates. The refusal cases below expect an empty caFile to be
// reported as TPgConnection::kSystemCAFile.
std::unique_ptr<TPgConnection> Verifying(const QString& host, TSSLMode mode, const QString& caFile)
{
    auto c = Connect(kDb, mode);
    c->SetServer(host);
    c->SSLOptions.RootCertFile = caFile;
    return c;
}

// Only EDatabaseError is caught and any other exception passes through. A null QString therefore
// means Connect returned, so comparing with QString() asserts success.
QString ConnectError(TPgConnection* c)
{
    try {
        c->Connect();
    } catch (const EDatabaseError& e) {
        return e.Message();
    }
    return QString();
}

TEST(ServerCheck, AVerifiedServerIsReachedOverTls)
{
    for (const TSSLMode mode : {smVerifyCA, smVerifyFull}) {
        SCOPED_TRACE(int(mode));
        auto c = Verifying("127.0.0.1", mode, testdb::Server().caFile);
        auto q = Query(c.get(), {"select ssl from pg_stat_ssl where pid = pg_backend_pid()"});
        q->Open();
        EXPECT_TRUE(q->FieldByName("ssl")->AsBoolean());
    }
    // The CA check alone does not look at the name.
    auto byName = Verifying("localhost", smVerifyCA, testdb::Server().caFile);
    // The same host fails the name check under smVerifyFull (the third refusal case), so this
    // success shows smVerifyCA skips only the name.
    EXPECT_EQ(ConnectError(byName.get()), QString());
}

TEST(ServerCheck, AServerThatFailsTheCheckIsRefusedWithTheReason)
{
    const QString ca = testdb::Server().caFile;
    const QString other = testdb::FixturePath("other-ca.crt");
    struct Case {
        const char* name;
        QString host, caFile;
        const char* reason;  // part of libpq's text
        // The file the message must name. For an empty caFile this is the system CA file, not an
        // empty path.
        QString checkedAgainst;
    } cases[] = {
        {"a CA that did not sign it", "127.0.0.1", other, "certificate verify failed", other},
        {"the system's trusted certificates", "127.0.0.1", QString(), "certificate verify failed",
         QString::fromLatin1(TPgConnection::kSystemCAFile)},
        {"another host name", "localhost", ca, "does not match host name \"localhost\"", ca},
        {"a CA file that is missing", "127.0.0.1", "/nonexistent/ca.crt", "does not exist", "/nonexistent/ca.crt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mark is taken before this attempt, so a count of zero means the refusal came before
        // any session with kDb was opened.
        const qint64 mark = testdb::LogMark();
        auto con = Verifying(c.host, smVerifyFull, c.caFile);
        const QString message = ConnectError(con.get());
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason))) << message.toStdString();
        EXPECT_TRUE(message.contains("checked against the trusted certificates in " + c.checkedAgainst)) << message.toStdString();
        EXPECT_FALSE(con->Connected());
        EXPECT_EQ(testdb::ConnectionsSince(mark, kDb), 0) << "no session was opened";
    }
}

TEST(ServerCheck, ANetworkHostIsAHostNameOrAnAddress)
{
    const struct {
        const char* host;
        bool accepted;
    } cases[] = {
        {"127.0.0.1", true},   {"::1", true},          {"db.firma.lan", true},  {"db-1.example.com.", true},
        {"localhost", true},   {"srv_2", true},        {"", false},            {"/var/run/postgresql", false},
        {"/tmp", false},       {"@abstract", false},   {"a,b", false},         {"127.0.0.1,/tmp", false},
        {"db firma", false},   {"-db", false},         {"db..lan", false},     {"db.lan/x", false},
        {"sérver.ro", false},  {"a\tb", false},
    };
    // Accepted here are dotted names (also with a trailing dot), IPv4 and IPv6 addresses,
    // localhost and an underscore. Refused are an empty host, paths, an '@' name, comma lists,
    // whitespace, a leading hyphen, an empty label, a slash and non-ASCII letters.
    for (const auto& c : cases)
        EXPECT_EQ(PgIsNetworkHost(QString::fromUtf8(c.host)), c.accepted) << c.host;
}

TEST(ServerCheck, ASocketFolderIsRefusedWhenTlsIsRequired)
{
    const QString socket = qEnvironmentVariable("VDZ_TEST_PGSOCKET");
    // Without the socket folder, the first host would be empty too and the case would repeat the
    // second.
    ASSERT_FALSE(socket.isEmpty());
    for (const TSSLMode mode : {smRequire, smVerifyCA, smVerifyFull}) {
        // A socket folder, an empty host, and a list whose second entry is an address: the list is
        // refused as a whole.
        for (const QString& host : {socket, QString(), socket + QStringLiteral(",127.0.0.1")}) {
            SCOPED_TRACE(host.toStdString() + " mode " + std::to_string(int(mode)));
            auto c = Verifying(host, mode, testdb::Server().caFile);
            const qint64 mark = testdb::LogMark();
            const QString message = ConnectError(c.get());
            EXPECT_TRUE(message.contains("must be given as a host name or an IP address")) << message.toStdString();
            // No database is named, so the zero covers connections to any database.
            EXPECT_EQ(testdb::ConnectionsSince(mark), 0) << "nothing was tried";
        }
    }
}

}  // namespace
