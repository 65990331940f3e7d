// HTTPS client component: synchronous downloads on libcurl.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"

#include <QDeadlineTimer>
#include <QString>

class QIODevice;

// Raised when a request fails: the message names the URL, the file written
// (when the body goes into a file) and the transport's reason or the limit.
class ENetHTTPClientException : public Exception {
public:
    explicit ENetHTTPClientException(QString message, int statusCode = 0)
        : Exception(std::move(message)), statusCode_(statusCode) {}
    QString ClassName() const override { return QStringLiteral("ENetHTTPClientException"); }
    // The final HTTP status when a response arrived, else 0.
    int StatusCode() const { return statusCode_; }

private:
    int statusCode_;
};

// Only https is spoken, redirects are followed (to https only), and the
// server's certificate and host name are always verified against the system's
// CA store plus, when CAFile names one, the certificates of that PEM file.
class TNetHTTPClient : public TComponent {
public:
    explicit TNetHTTPClient(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TNetHTTPClient"); }

    // Sent as the User-Agent header when not empty.
    QString UserAgent;
    // Milliseconds. Connecting includes the TLS handshake. Sending and
    // receiving end when no data moved for that long; libcurl watches one
    // such window over the whole exchange, so the longer of the two applies.
    int ConnectionTimeout = 60000;
    int SendTimeout = 60000;
    int ResponseTimeout = 60000;
    // Limits of one request, 0 for none: the whole request, from connecting
    // to the last byte, in milliseconds, and the size of the body in bytes.
    // Reaching either ends the request with an exception that names the
    // limit.
    int TotalTimeout = 0;
    qint64 MaxResponseSize = 0;
    // A PEM file of extra trusted CA certificates; empty for none.
    QString CAFile;

    // Sends a GET for the URL and writes the response body into `body` as it
    // arrives, whatever the status: an error page is a body like any other.
    // Returns the final HTTP status. Raises ENetHTTPClientException when no
    // complete response arrived: the connection or the TLS check failed, the
    // transfer broke off, a limit was reached, or `deadline` passed (it
    // shortens TotalTimeout, never lengthens it). What was written into `body`
    // until then stays there; the device is neither opened nor closed here.
    int Get(const QString& url, QIODevice& body,
            QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
};
