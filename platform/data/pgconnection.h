// A PostgreSQL connection on libpq.
#pragma once

#include "platform/data/dbcommon.h"
#include "platform/data/pgtypes.h"
#include "platform/data/recordstore.h"
#include "platform/rtl/classes.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;
typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

// Owns one PGresult.
using TPgResultPtr = std::shared_ptr<PGresult>;

// A server result as the rows of a dataset, read in place.
class TPgResultRows final : public TRowSource {
public:
    explicit TPgResultRows(TPgResultPtr result);
    int RowCount() const override { return rows_; }
    TCellRef Cell(int row, int col) const override;
    PGresult* Result() const { return result_.get(); }

private:
    TPgResultPtr result_;
    int rows_ = 0;
};

enum TSSLMode { smDisable = 0, smRequire = 1, smPrefer = 2, smAllow = 3, smVerifyCA = 4, smVerifyFull = 5 };

// One statement parameter in PostgreSQL's text form; type 0 lets the server infer it.
struct TPgParamValue {
    QByteArray text;
    bool isNull = true;
    unsigned typeOid = 0;
};

class TPgConnection : public TComponent {
public:
    explicit TPgConnection(TComponent* owner = nullptr);
    ~TPgConnection() override;
    QString ClassName() const override { return QStringLiteral("TPgConnection"); }

    // Target and account. Writing Server, Port or Database to a new value
    // closes the connection.
    const QString& Server() const { return server_; }
    void SetServer(const QString& v);
    int Port() const { return port_; }
    void SetPort(int v);
    const QString& Database() const { return database_; }
    void SetDatabase(const QString& v);
    const QString& Username() const { return username_; }
    void SetUsername(const QString& v);
    void SetPassword(const QString& v);  // never readable back
    bool LoginPrompt = false;            // the layer never asks for credentials
    int ConnectionTimeout = 15;          // seconds
    // Sent as application_name when not empty: how the server lists the client.
    QString ApplicationName;

    struct {
        TSSLMode Mode = smDisable;
        // With smVerifyCA and smVerifyFull, the certificates the server's
        // certificate must chain to: this PEM file, else the system's trusted
        // certificates (kSystemCAFile). smVerifyFull also checks that the
        // certificate names the host connected to.
        QString RootCertFile;
    } SSLOptions;
    static constexpr const char* kSystemCAFile = "/etc/ssl/certs/ca-certificates.crt";
    struct {
        bool DisconnectedMode = false;
        bool UseUnicode = false;
    } Options;

    bool Connected() const { return conn_ != nullptr; }
    // Opens the connection, or takes the kept one after checking that the
    // server has not closed it meanwhile (an idle-session timeout, a restart,
    // a pooler): a closed one is replaced before anything is sent on it. A
    // mode that requires TLS takes only a host name or an IP address as the
    // server, never a local socket (a path or an empty server), over which
    // libpq runs no TLS.
    void Connect();
    void Disconnect();  // closes the connection and drops an idle one too

    // Datasets bracket their work with Acquire/Release. In disconnected mode
    // the connection is given up when the last user releases it; the physical
    // connection is kept idle for reuse while target, account and SSL mode
    // stay the same.
    PGconn* Acquire();
    void Release();

    // Runs one statement with bound parameters (never spliced into the text)
    // and returns the result, or raises EPgError with the server's message.
    TPgResultPtr Exec(const QByteArray& sql, const std::vector<TPgParamValue>& params = {});
    // Exec on an acquired connection, for callers that bracket several statements.
    TPgResultPtr ExecAcquired(const QByteArray& sql, const std::vector<TPgParamValue>& params = {});

    // Backend process id of the live connection, 0 without one.
    int BackendPid() const;

private:
    QByteArray Key() const;
    void DropAll();
    void CheckBroken();

    QString server_;
    int port_ = 5432;
    QString database_;
    QString username_;
    QString password_;

    PGconn* conn_ = nullptr;      // the live connection
    PGconn* idle_ = nullptr;      // kept for reuse in disconnected mode
    QByteArray idleKey_;
    int users_ = 0;
};

// Whether `host` is one host name or one IP address (not a socket folder, not
// a list of hosts).
bool PgIsNetworkHost(const QString& host);

// Raises EPgError when a value cannot be sent: libpq takes a text value up to
// its first NUL character, and PostgreSQL text cannot hold one, so a value
// with a NUL would reach the server cut short. Exec checks before anything is
// sent; callers that open a transaction first check before that.
void PgCheckParamValues(const std::vector<TPgParamValue>& params, const QByteArray& sql);

// Raises EPgError for a failed result: the primary message and detail, the
// SQLSTATE and the statement.
void PgCheckResult(PGconn* conn, PGresult* res, const QByteArray& sql);
