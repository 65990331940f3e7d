/*
 * Opens and keeps one libpq connection per TPgConnection, plus an idle one kept for reuse in
 * disconnected mode, and runs parameterised statements on it. Connect reuses the live or idle
 * connection only after checking that the server has not closed it; otherwise it builds a keyword
 * list and calls PQconnectdbParams. Datasets call Acquire before their work and Release after, and
 * users_ counts them; when the count reaches zero in disconnected mode, the live connection moves
 * to idle_, tagged with Key so it is reused only for the same target, account, SSL settings and
 * Unicode option. Exec puts that bracket around ExecAcquired, which checks the values, runs
 * PQexecParams and turns failed results into EPgError.
 */
#include "platform/data/pgconnection.h"

#include "platform/rtl/busy.h"

#include <QScopeGuard>

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <cctype>

namespace {
QString Utf8(const char* s)
{
    // Null becomes empty text; trimming drops the trailing newline that libpq puts on its
    // messages.
    return s ? QString::fromUtf8(s).trimmed() : QString();
}

const char* SslModeName(TSSLMode m)
{
    switch (m) {
    case smDisable: return "disable";
    case smRequire: return "require";
    case smPrefer: return "prefer";
    case smAllow: return "allow";
    case smVerifyCA: return "verify-ca";
    case smVerifyFull: return "verify-full";
    }
    // A value outside the enum falls back to disable.
    return "disable";
}

bool RequiresTls(TSSLMode m)
{
    // prefer and allow may still end up without TLS, so they do not count.
    return m == smRequire || m == smVerifyCA || m == smVerifyFull;
}

// Whether a kept connection still stands. Reads, without waiting, what the
// server sent while the connection sat idle: a server that ends a session
// sends its last message and then ends the stream, so a second read finds
// the end and leaves the connection bad. What is read stays for libpq to
// parse as usual (the connection's notice receiver is left alone).
bool StillOpen(PGconn* c)
{
    if (PQstatus(c) != CONNECTION_OK)
        return false;
    if (PQtransactionStatus(c) == PQTRANS_ACTIVE)
        return true;  // a statement is on its way: nothing to read now
    for (int read = 0; read < 2; ++read)
        if (PQconsumeInput(c) != 1)
            return false;
    return PQstatus(c) == CONNECTION_OK;
}
}  // namespace

bool PgIsNetworkHost(const QString& host)
{
    const QByteArray h = host.toUtf8();
    // 253 bytes is the longest DNS name and 63 the longest label.
    if (h.isEmpty() || h.size() > 253)
        return false;
    // 16 bytes hold an IPv6 address, the larger of the two forms inet_pton fills.
    unsigned char addr[16];
    if (inet_pton(AF_INET, h.constData(), addr) == 1 || inet_pton(AF_INET6, h.constData(), addr) == 1)
        return true;
    // A host name: dot-separated labels of letters, digits, '-' and '_', a
    // final dot allowed.
    const QList<QByteArray> labels = (h.endsWith('.') ? h.chopped(1) : h).split('.');
    for (const QByteArray& label : labels) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith('-') || label.endsWith('-'))
            return false;
        for (const char ch : label)
            if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_'))
                return false;
    }
    return true;
}

TPgConnection::TPgConnection(TComponent* owner) : TComponent(owner) {}

TPgConnection::~TPgConnection()
{
    DropAll();
}

void TPgConnection::SetServer(const QString& v)
{
    // Each setter does nothing when the value is unchanged; a real change closes both the live and
    // the idle connection and zeroes the user count, so the next Connect uses the new setting.
    if (v == server_)
        return;
    DropAll();
    server_ = v;
}

void TPgConnection::SetPort(int v)
{
    if (v == port_)
        return;
    DropAll();
    port_ = v;
}

void TPgConnection::SetDatabase(const QString& v)
{
    if (v == database_)
        return;
    DropAll();
    database_ = v;
}

void TPgConnection::SetUsername(const QString& v)
{
    if (v == username_)
        return;
    DropAll();
    username_ = v;
}

void TPgConnection::SetPassword(const QString& v)
{
    if (v == password_)
        return;
    DropAll();
    password_ = v;
}

QByteArray TPgConnection::Key() const
{
    // Identifies the physical target; the password is part of it but the key
    // is never shown anywhere.
    QByteArray k;
    // Each field is followed by a NUL byte, so adjacent fields cannot run together into the same
    // key.
    for (const QString& s : {server_, QString::number(port_), database_, username_, password_,
                             QString::number(int(SSLOptions.Mode)), SSLOptions.RootCertFile,
                             QString::number(int(Options.UseUnicode))}) {
        k += s.toUtf8();
        k += '\0';
    }
    return k;
}

void TPgConnection::DropAll()
{
    if (conn_) {
        PQfinish(conn_);
        conn_ = nullptr;
    }
    if (idle_) {
        PQfinish(idle_);
        idle_ = nullptr;
        idleKey_.clear();
    }
    // Zeroed together with the handles, since no connection is left whose users could be counted.
    users_ = 0;
}

void TPgConnection::Disconnect()
{
    DropAll();
}

void TPgConnection::Connect()
{
    const TBusyScope busy;
    if (conn_) {
        // A connection nobody is using may have been closed by the server
        // since its last statement; one in use is left to its user.
        if (users_ == 0 ? StillOpen(conn_) : PQstatus(conn_) == CONNECTION_OK)
            return;
        PQfinish(conn_);
        conn_ = nullptr;
    }
    const QByteArray key = Key();
    if (idle_) {
        // The idle connection is reused only under the same Key and only outside any transaction;
        // any other idle connection is closed rather than kept.
        if (idleKey_ == key && PQtransactionStatus(idle_) == PQTRANS_IDLE && StillOpen(idle_)) {
            conn_ = idle_;
            idle_ = nullptr;
            idleKey_.clear();
            return;
        }
        PQfinish(idle_);
        idle_ = nullptr;
        idleKey_.clear();
    }

    const QString where = QStringLiteral("Cannot connect to database \"%1\" on %2:%3: ")
                              .arg(database_, server_.isEmpty() ? QStringLiteral("local socket") : server_)
                              .arg(port_);
    // Checked before any network work, so the error names the setting rather than a libpq failure.
    if (RequiresTls(SSLOptions.Mode) && !PgIsNetworkHost(server_))
        throw EPgError(where + QStringLiteral("the server must be given as a host name or an IP address; "
                                              "a local socket (a folder, or no server at all) cannot use TLS"),
                       QStringLiteral("08001"));

    // These byte arrays own the text that the keyword pointers point into and must live until
    // PQconnectdbParams returns.
    const QByteArray host = server_.toUtf8();
    const QByteArray port = QByteArray::number(port_);
    const QByteArray db = database_.toUtf8();
    const QByteArray user = username_.toUtf8();
    const QByteArray pass = password_.toUtf8();
    // A zero or negative timeout sends 0, which libpq takes as no time limit.
    const QByteArray timeout = QByteArray::number(ConnectionTimeout > 0 ? ConnectionTimeout : 0);
    std::vector<const char*> keys, values;
    auto add = [&](const char* k, const char* v) { keys.push_back(k); values.push_back(v); };
    // Empty settings are left out so that libpq applies its own defaults, such as a local socket
    // when there is no host.
    if (!host.isEmpty())
        add("host", host.constData());
    add("port", port.constData());
    if (!db.isEmpty())
        add("dbname", db.constData());
    if (!user.isEmpty())
        add("user", user.constData());
    if (!pass.isEmpty())
        add("password", pass.constData());
    add("sslmode", SslModeName(SSLOptions.Mode));
    const bool verifies = SSLOptions.Mode == smVerifyCA || SSLOptions.Mode == smVerifyFull;
    // Without a chosen file, verification uses kSystemCAFile; the root certificate is passed only
    // for verify-ca and verify-full.
    const QByteArray rootCert = SSLOptions.RootCertFile.isEmpty() ? QByteArray(kSystemCAFile) : SSLOptions.RootCertFile.toUtf8();
    if (verifies)
        add("sslrootcert", rootCert.constData());
    add("connect_timeout", timeout.constData());
    if (Options.UseUnicode)
        add("client_encoding", "UTF8");
    // A known session: ISO dates, shortest exact floats.
    add("options", "-c DateStyle=ISO,YMD -c IntervalStyle=postgres -c extra_float_digits=3");
    const QByteArray appName = ApplicationName.toUtf8();
    if (!appName.isEmpty())
        add("application_name", appName.constData());
    // PQconnectdbParams reads both arrays up to the null key.
    keys.push_back(nullptr);
    values.push_back(nullptr);

    // expand_dbname = 0: a database name is always a literal name, never a
    // connection string.
    PGconn* c = PQconnectdbParams(keys.data(), values.data(), 0);
    if (!c)
        throw EDatabaseError(QStringLiteral("Out of memory while connecting to the database"));
    if (PQstatus(c) != CONNECTION_OK) {
        QString msg = Utf8(PQerrorMessage(c));
        PQfinish(c);
        // A certificate failure gets a note naming the CA file used and, for verify-full, the host
        // name check.
        if (verifies && msg.contains(QLatin1String("certificate"), Qt::CaseInsensitive))
            msg += QStringLiteral("\nThe server's certificate was checked against the trusted certificates in %1%2.")
                       .arg(QString::fromUtf8(rootCert),
                            SSLOptions.Mode == smVerifyFull ? QStringLiteral(" and against the host name") : QString());
        throw EPgError(where + msg, QStringLiteral("08001"));
    }
    // Without UseUnicode the session still ends up in UTF-8, set after connecting rather than as a
    // connection keyword.
    if (!Options.UseUnicode)
        PQsetClientEncoding(c, "UTF8");
    conn_ = c;
}

PGconn* TPgConnection::Acquire()
{
    // If Connect throws, users_ is not raised and nothing needs releasing.
    Connect();
    ++users_;
    return conn_;
}

void TPgConnection::Release()
{
    // Extra releases stop at zero.
    if (users_ > 0)
        --users_;
    if (users_ == 0 && Options.DisconnectedMode && conn_) {
        if (idle_)
            PQfinish(idle_);
        // Only a healthy connection outside a transaction is kept idle; one that is broken or
        // inside a transaction is closed instead.
        if (PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) == PQTRANS_IDLE) {
            idle_ = conn_;
            idleKey_ = Key();
        } else {
            PQfinish(conn_);
            idle_ = nullptr;
            idleKey_.clear();
        }
        conn_ = nullptr;
    }
}

int TPgConnection::BackendPid() const
{
    // With no live connection, the idle one's pid is reported.
    PGconn* c = conn_ ? conn_ : idle_;
    return c ? PQbackendPID(c) : 0;
}

void TPgConnection::CheckBroken()
{
    // Drops a connection that libpq marks bad after a failed statement, so the next Connect opens
    // a new one; users_ is reset because the handle they shared is gone.
    if (conn_ && PQstatus(conn_) == CONNECTION_BAD) {
        PQfinish(conn_);
        conn_ = nullptr;
        users_ = 0;
    }
}

void PgCheckResult(PGconn* conn, PGresult* res, const QByteArray& sql)
{
    // A null result counts as a fatal error, and its message then comes from the connection.
    const ExecStatusType st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY)
        return;
    QString msg, state;
    if (res) {
        msg = Utf8(PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY));
        const QString detail = Utf8(PQresultErrorField(res, PG_DIAG_MESSAGE_DETAIL));
        if (!detail.isEmpty())
            msg += QStringLiteral("\n") + detail;
        state = Utf8(PQresultErrorField(res, PG_DIAG_SQLSTATE));
    }
    // Fallback order: the result's primary message with its detail, then the connection's last
    // error, then a fixed text.
    if (msg.isEmpty())
        msg = Utf8(PQerrorMessage(conn));
    if (msg.isEmpty())
        msg = QStringLiteral("Unknown database error");
    throw EPgError(msg, state, QString::fromUtf8(sql));
}

void PgCheckParamValues(const std::vector<TPgParamValue>& params, const QByteArray& sql)
{
    // Reported as $%1 with i+1, so the number matches the placeholder in the statement; null
    // values are not checked.
    for (size_t i = 0; i < params.size(); ++i)
        if (!params[i].isNull && params[i].text.contains('\0'))
            throw EPgError(QStringLiteral("A value holds a NUL character (code 0), which the database cannot store; "
                                          "nothing was sent (parameter $%1)")
                               .arg(i + 1),
                           QStringLiteral("22021"), QString::fromUtf8(sql));
}

TPgResultPtr TPgConnection::ExecAcquired(const QByteArray& sql, const std::vector<TPgParamValue>& params)
{
    PgCheckParamValues(params, sql);
    const TBusyScope busy;
    std::vector<const char*> values(params.size());
    std::vector<unsigned> types(params.size());
    // Every value is sent in text format (0), and the final 0 of PQexecParams asks for text
    // results, which TPgResultRows reads.
    std::vector<int> lengths(params.size()), formats(params.size(), 0);
    for (size_t i = 0; i < params.size(); ++i) {
        values[i] = params[i].isNull ? nullptr : params[i].text.constData();
        lengths[i] = params[i].text.size();
        types[i] = params[i].typeOid;
    }
    PGresult* r = PQexecParams(conn_, sql.constData(), int(params.size()), types.data(), values.data(),
                               lengths.data(), formats.data(), 0);
    // Wrapped before the check so that the result is cleared even when PgCheckResult throws.
    TPgResultPtr res(r, [](PGresult* p) { if (p) PQclear(p); });
    try {
        PgCheckResult(conn_, r, sql);
    } catch (...) {
        // On failure, a connection that libpq now sees as bad is dropped before the error is
        // passed on.
        CheckBroken();
        throw;
    }
    return res;
}

TPgResultPtr TPgConnection::Exec(const QByteArray& sql, const std::vector<TPgParamValue>& params)
{
    PgCheckParamValues(params, sql);  // before connecting
    const TBusyScope busy;
    Acquire();
    // Release runs on every exit, including an exception from ExecAcquired.
    const auto release = qScopeGuard([this] { Release(); });
    return ExecAcquired(sql, params);
}

// rows_ is declared after result_, so it is initialised from the moved-in pointer; a null result
// has 0 rows.
TPgResultRows::TPgResultRows(TPgResultPtr result) : result_(std::move(result)), rows_(result_ ? PQntuples(result_.get()) : 0) {}

TCellRef TPgResultRows::Cell(int row, int col) const
{
    PGresult* r = result_.get();
    const char* v = PQgetvalue(r, row, col);
    // In text form a value holds no NUL byte, so only an empty text needs the
    // null test.
    if (*v == '\0')
        return PQgetisnull(r, row, col) ? TCellRef{} : TCellRef{v, 0, false};
    return {v, PQgetlength(r, row, col), false};
}
