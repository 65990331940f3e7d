// HTTPS client component: synchronous downloads on libcurl.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"

#include <QString>

// Raised when a request fails: the message names the URL, the file and the
// HTTP status or the transport's reason.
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
    // Limits of one download, 0 for none: the whole request, from connecting
    // to the last byte, in milliseconds, and the size of the body in bytes.
    // Reaching either ends the download with an exception that names the
    // limit, and no file is kept.
    int TotalTimeout = 0;
    qint64 MaxResponseSize = 0;
    // A PEM file of extra trusted CA certificates; empty for none.
    QString CAFile;

    // Downloads the URL into targetPath. The body goes into a temporary file
    // beside the target, which replaces the target only when the transfer
    // completed with a 2xx status. On any failure the target is left as it
    // was, the temporary file is removed and ENetHTTPClientException raised.
    void GetToFile(const QString& url, const QString& targetPath);
};
