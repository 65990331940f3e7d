/*
 * Downloads one URL over HTTPS with libcurl into a QIODevice, raising ENetHTTPClientException with
 * a message that shows the URL without its credentials. Get loads any extra CA file, sets the
 * libcurl options through one lambda that stops at the first refusal, then runs the transfer
 * synchronously. During it, WriteBody streams the body and enforces MaxResponseSize, and
 * AddExtraCAs adds the loaded certificates when libcurl builds its TLS context. Afterwards the
 * flags left in WriteTarget and the elapsed time choose the reason the exception gives.
 */
#include "platform/net/httpclient.h"

#include "platform/rtl/busy.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileDevice>
#include <QUrl>

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

void EnsureCurlInitialised()
{
    // Once per process, thread-safe through the static's initialisation.
    static const CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
    // The result is kept in the static, so a failed initialisation makes every later call raise
    // the same error.
    if (rc != CURLE_OK)
        throw ENetHTTPClientException(QStringLiteral("The HTTP library cannot start: %1")
                                          .arg(QString::fromUtf8(curl_easy_strerror(rc))));
}

// A URL as it may appear in a message: never with credentials.
QString ShownUrl(const QString& url)
{
    const QUrl u(url);
    // A URL that QUrl cannot parse is shown as given.
    return u.isValid() ? u.toString(QUrl::RemoveUserInfo) : url;
}

struct CurlDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct X509Deleter {
    void operator()(X509* c) const { X509_free(c); }
};
using X509Ptr = std::unique_ptr<X509, X509Deleter>;

// The certificates of the extra CA file, added to the store that libcurl has
// already filled with the system's CAs.
struct ExtraCAs {
    // Read by AddExtraCAs during the transfer, so the struct must live until curl_easy_perform
    // returns.
    std::vector<X509Ptr> certs;
};

std::vector<X509Ptr> LoadCAFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ENetHTTPClientException(
            QStringLiteral("The CA file %1 cannot be read: %2").arg(path, f.errorString()));
    const QByteArray pem = f.readAll();
    std::vector<X509Ptr> certs;
    // Certificates are read one after another until the reader returns null; a failed BIO leaves
    // the list empty and ends in the "no PEM certificate" error.
    BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    if (bio) {
        while (X509* c = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr))
            certs.emplace_back(c);
        BIO_free(bio);
    }
    ERR_clear_error();  // the end of the file shows up as an error
    if (certs.empty())
        throw ENetHTTPClientException(
            QStringLiteral("The CA file %1 holds no PEM certificate").arg(path));
    return certs;
}

CURLcode AddExtraCAs(CURL*, void* sslCtx, void* userData)
{
    auto* extra = static_cast<ExtraCAs*>(userData);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslCtx));
    // Without a store the handshake fails with a CA error.
    if (!store)
        return CURLE_SSL_CACERT_BADFILE;
    for (const X509Ptr& c : extra->certs)
        if (X509_STORE_add_cert(store, c.get()) != 1) {
            // Adding a certificate the store already holds is no failure.
            const unsigned long e = ERR_peek_last_error();
            // Only the duplicate reason is forgiven; any other failure clears the error queue and
            // aborts the handshake.
            if (ERR_GET_REASON(e) != X509_R_CERT_ALREADY_IN_HASH_TABLE) {
                ERR_clear_error();
                return CURLE_SSL_CACERT_BADFILE;
            }
            ERR_clear_error();
        }
    return CURLE_OK;
}

struct WriteTarget {
    QIODevice* body;
    qint64 maxSize = 0;  // 0: no limit
    qint64 written = 0;
    bool failed = false;
    bool tooLarge = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* userData)
{
    auto* t = static_cast<WriteTarget*>(userData);
    const qint64 n = qint64(size * count);
    if (n == 0)
        return 0;
    // Example: with a limit of 1000 and 900 bytes written, a 200-byte chunk sets tooLarge and none
    // of it is written.
    if (t->maxSize > 0 && t->written + n > t->maxSize) {
        t->tooLarge = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    t->written += n;
    if (t->body->write(data, n) != n) {
        t->failed = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    return size_t(n);
}

long SecondsCeil(int ms)
{
    // Rounds up to whole seconds: 1 ms gives 1, 1000 gives 1, 1001 gives 2.
    return long((qint64(ms) + 999) / 1000);
}

}  // namespace

TNetHTTPClient::TNetHTTPClient(TComponent* owner) : TComponent(owner) {}

int TNetHTTPClient::Get(const QString& url, QIODevice& body, QDeadlineTimer deadline)
{
    const TBusyScope busy;
    EnsureCurlInitialised();
    const QString shown = ShownUrl(url);
    const auto* file = qobject_cast<const QFileDevice*>(&body);
    const QString into = file && !file->fileName().isEmpty() ? QStringLiteral(" into ") + file->fileName() : QString();
    auto fail = [&](const QString& reason, int status = 0) {
        return ENetHTTPClientException(QStringLiteral("Download of %1%2 failed: %3").arg(shown, into, reason), status);
    };

    ExtraCAs extra;
    // A CA file that fails to load raises its own error before any request is made.
    if (!CAFile.isEmpty())
        extra.certs = LoadCAFile(CAFile);
    if (!body.isWritable())
        throw fail(QStringLiteral("the body has nowhere to go: %1").arg(body.errorString()));

    // The time this request may take: the shorter of its own limit and what
    // the deadline leaves (at least a millisecond, so a passed deadline still
    // ends the request at once as a time-out).
    qint64 timeLimitMs = TotalTimeout > 0 ? TotalTimeout : 0;
    if (!deadline.isForever()) {
        // Example: a TotalTimeout of 30000 with 5000 ms left gives 5000; no TotalTimeout and a
        // passed deadline give 1.
        const qint64 left = std::max<qint64>(1, deadline.remainingTime());
        timeLimitMs = timeLimitMs > 0 ? std::min(timeLimitMs, left) : left;
    }

    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle)
        throw fail(QStringLiteral("the HTTP library cannot create a request"));
    CURL* h = handle.get();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // A MaxResponseSize of 0 or less means no limit, since WriteBody checks only a positive
    // maxSize.
    WriteTarget target{&body, MaxResponseSize};
    const QByteArray urlUtf8 = url.toUtf8();
    const QByteArray agent = UserAgent.toUtf8();

    CURLcode rc = CURLE_OK;
    // rc keeps the first refused option and later options are skipped, so one check after all
    // settings reports that first refusal.
    auto set = [&](CURLoption opt, auto value) {
        if (rc == CURLE_OK)
            rc = curl_easy_setopt(h, opt, value);
    };
    set(CURLOPT_ERRORBUFFER, errorBuffer);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_URL, urlUtf8.constData());
    set(CURLOPT_PROTOCOLS_STR, "https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, 30L);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!agent.isEmpty())
        set(CURLOPT_USERAGENT, agent.constData());
    set(CURLOPT_WRITEFUNCTION, &WriteBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&target));
    if (ConnectionTimeout > 0)
        set(CURLOPT_CONNECTTIMEOUT_MS, long(ConnectionTimeout));
    if (timeLimitMs > 0)
        set(CURLOPT_TIMEOUT_MS, long(timeLimitMs));
    if (MaxResponseSize > 0)  // refused at once when the announced length is larger
        set(CURLOPT_MAXFILESIZE_LARGE, curl_off_t(MaxResponseSize));
    // A transfer that moves less than 1 byte a second for this many whole seconds is aborted; e.g.
    // 2500 ms gives 3 s.
    const int stallMs = std::max(SendTimeout, ResponseTimeout);
    if (stallMs > 0) {
        set(CURLOPT_LOW_SPEED_LIMIT, 1L);
        set(CURLOPT_LOW_SPEED_TIME, std::max(1L, SecondsCeil(stallMs)));
    }
    if (!extra.certs.empty()) {
#if LIBCURL_VERSION_NUM >= 0x075700
        // A cached store would carry the extra CAs into later requests.
        set(CURLOPT_CA_CACHE_TIMEOUT, 0L);
#endif
        set(CURLOPT_SSL_CTX_FUNCTION, &AddExtraCAs);
        set(CURLOPT_SSL_CTX_DATA, static_cast<void*>(&extra));
    }
    if (rc != CURLE_OK)
        throw fail(QStringLiteral("the HTTP library refused a setting: %1")
                       .arg(QString::fromUtf8(curl_easy_strerror(rc))));

    QElapsedTimer clock;
    clock.start();
    // Blocks until the transfer ends; the write and TLS callbacks run inside this call.
    rc = curl_easy_perform(h);
    const qint64 elapsedMs = clock.elapsed();
    long status = 0;
    // status is 0 when no response code was received.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);

    if (rc != CURLE_OK) {
        QString reason;
        // The size cases come first, because a write refused by WriteBody also ends as a write
        // error and the announced-length refusal has its own code.
        if (target.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
            reason = QStringLiteral("the response is larger than the limit of %1 bytes").arg(MaxResponseSize);
        else if (rc == CURLE_OPERATION_TIMEDOUT && timeLimitMs > 0 && elapsedMs >= timeLimitMs)
            reason = QStringLiteral("the download did not finish within the time limit of %1")
                         .arg(timeLimitMs >= 1000 ? QString::number(double(timeLimitMs / 100) / 10.0) + QStringLiteral(" s")
                                                  : QString::number(timeLimitMs) + QStringLiteral(" ms"));
        else if (target.failed)
            reason = QStringLiteral("cannot write: %1").arg(body.errorString());
        else if (errorBuffer[0])
            reason = QString::fromUtf8(errorBuffer);
        else
            reason = QString::fromUtf8(curl_easy_strerror(rc));
        throw fail(reason, int(status));
    }
    // Any HTTP status, error codes included, returns here, because no option asks libcurl to fail
    // on them.
    return int(status);
}
