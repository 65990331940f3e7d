// The log screen on the real forms (offscreen), as the operator uses it.
//
//   bench_logscreen search
//       "Cauta" twice with the same date: a first search (connect included)
//       and a refresh, each from the click to the grid repainted. Prints the
//       time of each and the process's peak resident memory after each.
//   bench_logscreen typing COLUMN WORD
//       "Cauta", "Filter", choose COLUMN in the filter dialog and type WORD
//       key by key into its text box ("<" in WORD: Backspace). For each key:
//       the time from the key press to the grid repainted, and the rows shown.
//   bench_logscreen scale FILTER...
//       "Cauta", then each filter set on the grid's dataset (case-insensitive)
//       and cleared again. Prints the search's time, each filter's time and
//       rows shown, and the process's peak resident memory at the end.
//   bench_logscreen cancel DELAY_MS
//       "Cauta", and DELAY_MS after the click Esc on the search's progress
//       box. Prints the time from the Esc to the click's handler returning,
//       and the rows read by then.
//   bench_logscreen filter REPS NAME FILTER SERVER_SQL [NAME FILTER SERVER_SQL]...
//       "Cauta", then for each case REPS times: the filter text set on the
//       grid's dataset, case-insensitive as the dialog sets it, from the
//       unfiltered rows to the grid repainted; and, in alternating order with
//       it, SERVER_SQL (a count) run on the server at its default settings
//       ("-" for none). Prints one line per repetition.
//
// Connection and settings from the test server's environment; the database
// from VDZ_BENCH_DB (default: the settings file's), the search date from
// VDZ_BENCH_FROM (default 2000-01-01). Times in ms (steady clock), memory in
// KiB (getrusage's peak resident set size).
#include "documents/u_dmVux_cl.h"
#include "platform/rtl/dateutils.h"
#include "shell/settings.h"
#include "shell/u_dmCon.h"
#include "sms/u_mFilterDs.h"
#include "sms/u_wLogCron.h"

#include <libpq-fe.h>
#include <sys/resource.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

// An exception that reached the application's handler: the run is void.
bool failed = false;

using Clock = std::chrono::steady_clock;

long PeakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

double MsSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The grid shows what its dataset now holds.
void Repaint()
{
    wLogCron->Grid1->View()->viewport()->repaint();
    QCoreApplication::processEvents();
}

// The modules of the log screen, in the start-up's order, on the test server.
void CreateScreen()
{
    Application->SetExceptionPresenter([](const QString& text) {
        std::fprintf(stderr, "bench_logscreen: %s\n", text.toUtf8().constData());
        failed = true;
    });
    TSettings::Instance().Reload();
    dmCon = CreateFormInstance<TdmCon>(Application.Get());
    wLogCron = CreateFormInstance<TwLogCron>(Application.Get());
    dmVux_cl = CreateFormInstance<TdmVux_cl>(Application.Get());
    mFilterDs = CreateFormInstance<TmFilterDs>(Application.Get());
    // As after a login: the business connection requires TLS.
    dmCon->conVux->SSLOptions.Mode = smRequire;
    const QByteArray db = qgetenv("VDZ_BENCH_DB");
    if (!db.isEmpty())
        dmCon->conVux->SetDatabase(QString::fromUtf8(db));
    const QByteArray from = qgetenv("VDZ_BENCH_FROM");
    const QDate day = from.isEmpty() ? QDate(2000, 1, 1) : QDate::fromString(QString::fromLatin1(from), Qt::ISODate);
    wLogCron->Show();
    wLogCron->DateEdit1->SetDate(DateToDateTime(day));
    QCoreApplication::processEvents();
}

// "Cauta", to the grid repainted; returns the time in ms.
double Search()
{
    const auto t0 = Clock::now();
    wLogCron->Button1->Click();
    Repaint();
    return MsSince(t0);
}

int RunSearch()
{
    const long baseKb = PeakKb();
    const double firstMs = Search();
    const long firstKb = PeakKb();
    const int rows = dmVux_cl->dsLogCron->RecordCount();
    const double secondMs = Search();
    const long secondKb = PeakKb();
    std::printf("mode=screen rows=%d first_ms=%.1f first_peak_kb=%ld second_ms=%.1f second_peak_kb=%ld base_kb=%ld\n", rows, firstMs,
                firstKb, secondMs, secondKb, baseKb);
    return rows == dmVux_cl->dsLogCron->RecordCount() ? 0 : 1;
}

int RunTyping(const QString& column, const QString& word)
{
    Search();
    const int rows = dmVux_cl->dsLogCron->RecordCount();
    wLogCron->ButtonFilter->Click();
    QCoreApplication::processEvents();
    QComboBox* columns = mFilterDs->ComboBoxFilter->ComboBoxWidget();
    const int i = columns->findText(column);
    if (i < 0)
        throw std::runtime_error("no such column in the filter dialog");
    columns->setCurrentIndex(i);
    QCoreApplication::processEvents();
    QLineEdit* box = mFilterDs->EditFilter->LineEdit();
    int key = 0;
    QString expected;
    for (const QChar ch : word) {
        // "<" stands for Backspace.
        const bool back = ch == QLatin1Char('<');
        QKeyEvent press(QEvent::KeyPress, back ? Qt::Key_Backspace : 0, Qt::NoModifier, back ? QString() : QString(ch));
        if (back)
            expected.chop(1);
        else
            expected += ch;
        const auto t0 = Clock::now();
        QCoreApplication::sendEvent(box, &press);
        Repaint();
        const double ms = MsSince(t0);
        std::printf("mode=typing key=%d ms=%.2f shown=%d rows=%d filter=%s\n", ++key, ms, dmVux_cl->dsLogCron->RecordCount(), rows,
                    dmVux_cl->dsLogCron->Filter().toUtf8().constData());
    }
    return box->text() == expected ? 0 : 1;
}

// A count run on the server through its own connection; returns the time in
// ms and the count.
double ServerCount(PGconn* c, const QByteArray& sql, long* count)
{
    const auto t0 = Clock::now();
    PGresult* r = PQexec(c, sql.constData());
    const double ms = MsSince(t0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        const std::string e = PQerrorMessage(c);
        PQclear(r);
        throw std::runtime_error(e);
    }
    *count = std::atol(PQgetvalue(r, 0, 0));
    PQclear(r);
    return ms;
}

double Filter(const QString& text, int* shown)
{
    TDataSet* ds = dmVux_cl->dsLogCron;
    const auto t0 = Clock::now();
    ds->SetFilter(text);
    ds->SetFiltered(true);
    *shown = ds->RecordCount();
    Repaint();
    const double ms = MsSince(t0);
    ds->SetFiltered(false);
    ds->SetFilter(QString());
    Repaint();
    return ms;
}

int RunScale(const QStringList& filters)
{
    const double searchMs = Search();
    TDataSet* ds = dmVux_cl->dsLogCron;
    ds->SetFilterOptions(foCaseInsensitive);
    std::printf("mode=scale step=search rows=%d ms=%.1f\n", ds->RecordCount(), searchMs);
    for (const QString& f : filters) {
        int shown = 0;
        const double ms = Filter(f, &shown);
        std::printf("mode=scale step=filter shown=%d ms=%.1f filter=%s\n", shown, ms, f.toUtf8().constData());
    }
    std::printf("mode=scale step=end peak_kb=%ld\n", PeakKb());
    return failed ? 1 : 0;
}

int RunCancel(int delayMs)
{
    Clock::time_point escAt{};
    bool sent = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || box->objectName() != QStringLiteral("SearchProgress")) {
            timer.start(10);
            return;
        }
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        escAt = Clock::now();
        QCoreApplication::sendEvent(box, &esc);
        sent = true;
    });
    timer.start(delayMs);
    wLogCron->Button1->Click();
    const auto done = Clock::now();
    timer.stop();
    if (!sent || dmVux_cl->dsLogCron->Active())
        return 1;
    std::printf("mode=cancel ms=%.1f\n", std::chrono::duration<double, std::milli>(done - escAt).count());
    return 0;
}

int RunFilter(int reps, const QStringList& args)
{
    Search();
    TDataSet* ds = dmVux_cl->dsLogCron;
    ds->SetFilterOptions(foCaseInsensitive);
    const int rows = ds->RecordCount();
    const QByteArray db = qgetenv("VDZ_BENCH_DB").isEmpty() ? QByteArray("vux1") : qgetenv("VDZ_BENCH_DB");
    const char* keys[] = {"host", "port", "dbname", "user", "password", "sslmode", "client_encoding", nullptr};
    const QByteArray host = qgetenv("VDZ_TEST_PGHOST"), port = qgetenv("VDZ_TEST_PGPORT"), user = qgetenv("VDZ_TEST_PGUSER"),
                     pass = qgetenv("VDZ_TEST_PGPASSWORD");
    const char* vals[] = {host.constData(), port.constData(), db.constData(), user.constData(), pass.constData(), "require", "UTF8", nullptr};
    PGconn* c = PQconnectdbParams(keys, vals, 0);
    if (PQstatus(c) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(c));
    int status = 0;
    for (int a = 0; a + 2 < args.size(); a += 3) {
        const QString name = args[a], filter = args[a + 1];
        const QByteArray server = args[a + 2] == QStringLiteral("-") ? QByteArray() : args[a + 2].toUtf8();
        for (int r = 0; r < reps; ++r) {
            int shown = 0;
            long count = -1;
            double filterMs = 0, serverMs = 0;
            // Alternate which of the two runs first.
            if (r % 2 == 0 || server.isEmpty()) {
                filterMs = Filter(filter, &shown);
                if (!server.isEmpty())
                    serverMs = ServerCount(c, server, &count);
            } else {
                serverMs = ServerCount(c, server, &count);
                filterMs = Filter(filter, &shown);
            }
            if (!server.isEmpty() && count != shown)
                status = 1;
            std::printf("mode=filter case=%s rep=%d rows=%d shown=%d filter_ms=%.3f server_count=%ld server_ms=%.3f\n",
                        name.toUtf8().constData(), r, rows, shown, filterMs, count, serverMs);
        }
    }
    PQfinish(c);
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0, QStringLiteral("search"));
    int status = 2;
    try {
        CreateScreen();
        if (mode == QStringLiteral("search"))
            status = RunSearch();
        else if (mode == QStringLiteral("typing") && args.size() == 3)
            status = RunTyping(args[1], args[2]);
        else if (mode == QStringLiteral("scale"))
            status = RunScale(args.mid(1));
        else if (mode == QStringLiteral("cancel") && args.size() == 2)
            status = RunCancel(args[1].toInt());
        else if (mode == QStringLiteral("filter") && args.size() >= 4)
            status = RunFilter(args[1].toInt(), args.mid(2));
        else
            std::fprintf(stderr, "usage: bench_logscreen search | typing COLUMN WORD | scale FILTER... | cancel DELAY_MS | "
                         "filter REPS NAME FILTER SERVER_SQL...\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_logscreen: %s\n", e.what());
        status = 1;
    }
    ResetApplication();
    return failed ? 1 : status;
}
