#include "platform/data/pgread.h"

#include "platform/rtl/busy.h"
#include "platform/rtl/progress.h"

#include <QElapsedTimer>
#include <QScopeGuard>

#include <libpq-fe.h>

#include <poll.h>

namespace {

using TResultPtr = std::unique_ptr<PGresult, void (*)(PGresult*)>;
TResultPtr Own(PGresult* r)
{
    return TResultPtr(r, [](PGresult* p) { if (p) PQclear(p); });
}

TPgResultPtr Description(const PGresult* r)
{
    return TPgResultPtr(PQcopyResult(r, PG_COPYRES_ATTRS), [](PGresult* p) { if (p) PQclear(p); });
}

std::shared_ptr<TColumnRows> StoreFor(const PGresult* r)
{
    std::vector<unsigned> oids;
    for (int c = 0; c < PQnfields(r); ++c)
        oids.push_back(PQftype(r, c));
    return std::make_shared<TColumnRows>(std::move(oids));
}

// The statement as the body of a cursor: without its closing semicolons,
// and with a line break after it so a trailing line comment ends there.
QByteArray CursorBody(const QByteArray& sql)
{
    QByteArray body = sql.trimmed();
    while (body.endsWith(';'))
        body = body.chopped(1).trimmed();
    return body + '\n';
}

// One read: its progress reports and the cancel the operator may ask for.
class TRead {
public:
    explicit TRead(PGconn* pg) : pg_(pg) { timer_.start(); }

    // Sends one statement; Finish waits for its result.
    void Send(const QByteArray& sql, const std::vector<TPgParamValue>& params, const QByteArray& statement)
    {
        std::vector<const char*> values(params.size());
        std::vector<unsigned> types(params.size());
        std::vector<int> lengths(params.size()), formats(params.size(), 0);
        for (size_t i = 0; i < params.size(); ++i) {
            values[i] = params[i].isNull ? nullptr : params[i].text.constData();
            lengths[i] = int(params[i].text.size());
            types[i] = params[i].typeOid;
        }
        if (!PQsendQueryParams(pg_, sql.constData(), int(params.size()), types.data(), values.data(), lengths.data(),
                               formats.data(), 0))
            Fail(statement);
        inFlight_ = true;
    }

    // Waits for the result of the statement sent, reporting progress; its
    // errors raise as from Exec, naming `statement` (EAbort once the
    // operator cancelled).
    TResultPtr Finish(const QByteArray& statement)
    {
        TResultPtr res = Own(Wait());
        // Whatever follows the result (nothing for one statement) is read up.
        while (PGresult* more = Wait())
            PQclear(more);
        inFlight_ = false;
        if (!res || (PQresultStatus(res.get()) != PGRES_TUPLES_OK && PQresultStatus(res.get()) != PGRES_COMMAND_OK)) {
            if (cancelled_)
                throw EAbort();
            PgCheckResult(pg_, res.get(), statement);
        }
        return res;
    }

    TResultPtr Run(const QByteArray& sql, const std::vector<TPgParamValue>& params, const QByteArray& statement)
    {
        Send(sql, params, statement);
        return Finish(statement);
    }

    // Lets a statement still under way end (its result dropped), so that
    // the connection takes the next one.
    void Drain()
    {
        if (!inFlight_)
            return;
        inFlight_ = false;
        while (PGresult* r = PQgetResult(pg_))
            PQclear(r);
    }

    void Report()
    {
        if (!progress_.Listened() || cancelled_)
            return;
        if (progress_.Report(rows_)) {
            cancelled_ = true;
            if (PGcancel* cancel = PQgetCancel(pg_)) {
                char err[256];
                PQcancel(cancel, err, sizeof err);
                PQfreeCancel(cancel);
            }
        }
    }
    bool Cancelled() const { return cancelled_; }
    qint64 rows_ = 0;

private:
    PGresult* Wait()
    {
        while (PQisBusy(pg_)) {
            pollfd fd{PQsocket(pg_), POLLIN, 0};
            if (fd.fd < 0)
                break;
            const int ready = poll(&fd, 1, progress_.Listened() ? 50 : -1);
            if (ready != 0 && !PQconsumeInput(pg_))
                break;
            if (ready == 0 || timer_.elapsed() >= 50) {
                Report();
                timer_.restart();
            }
        }
        return PQgetResult(pg_);
    }
    [[noreturn]] void Fail(const QByteArray& statement)
    {
        PgCheckResult(pg_, nullptr, statement);
        throw EPgError(QStringLiteral("Unknown database error"), QString(), QString::fromUtf8(statement));
    }

    PGconn* pg_;
    TProgressScope progress_;
    bool inFlight_ = false;
    bool cancelled_ = false;
    QElapsedTimer timer_;
};

TPgRows ReadWhole(TPgConnection& c, const QByteArray& sql, const std::vector<TPgParamValue>& params)
{
    TPgResultPtr res = c.ExecAcquired(sql, params);
    if (PQresultStatus(res.get()) != PGRES_TUPLES_OK)
        return {res, nullptr};
    TPgRows out{Description(res.get()), StoreFor(res.get())};
    out.rows->Append(res.get());
    return out;
}

}  // namespace

TPgRows PgReadRows(TPgConnection& c, const QByteArray& sql, const std::vector<TPgParamValue>& params, bool inChunks)
{
    PgCheckParamValues(params, sql);  // before connecting
    const TBusyScope busy;
    PGconn* pg = c.Acquire();
    const auto release = qScopeGuard([&c] { c.Release(); });
    if (!inChunks || PQtransactionStatus(pg) != PQTRANS_IDLE)
        return ReadWhole(c, sql, params);
    c.ExecAcquired("begin");
    TRead read(pg);
    bool open = true;
    const auto end = qScopeGuard([&] {
        read.Drain();
        if (open && c.Connected()) {
            try {
                c.ExecAcquired("rollback");
            } catch (const EDatabaseError&) {
            }
        }
    });
    const QByteArray declare = "declare vdz_rows no scroll cursor for " + CursorBody(sql);
    try {
        read.Run(declare, params, declare);
    } catch (const EPgError&) {
        // Not a statement a cursor can read (or one that fails anyway: it
        // then fails again below with its own text named).
        if (!c.Connected() || PQstatus(pg) != CONNECTION_OK)
            throw;
        c.ExecAcquired("rollback");
        open = false;
        return ReadWhole(c, sql, params);
    }
    TPgRows out;
    const QByteArray fetch = "fetch forward " + QByteArray::number(kReadChunkRows) + " from vdz_rows";
    read.Send(fetch, {}, sql);
    for (;;) {
        TResultPtr chunk = read.Finish(sql);
        const int n = PQntuples(chunk.get());
        const bool more = n == kReadChunkRows;
        // The server makes the next chunk while this one is copied.
        if (more)
            read.Send(fetch, {}, sql);
        if (!out.rows) {
            out.description = Description(chunk.get());
            out.rows = StoreFor(chunk.get());
        }
        out.rows->Append(chunk.get());
        chunk.reset();
        read.rows_ += n;
        if (!more)
            break;
        read.Report();
        if (read.Cancelled())
            throw EAbort();
    }
    if (read.Cancelled())
        throw EAbort();
    c.ExecAcquired("close vdz_rows");
    c.ExecAcquired("commit");
    open = false;
    return out;
}
