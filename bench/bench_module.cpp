// What the client documents module's declaration costs at start-up, against
// a data module of the same name that declares the log query alone, as the
// documents module declares it (the baseline, defined here):
//   - creating the module, in one process, whole and log-only in pairs of
//     alternating order;
//   - the program's start-up up to the main menu shown, each start a fresh
//     process (offscreen), whole and log-only in pairs of alternating order.
// Prints the medians with their ranges and the median of the per-pair ratios
// with its range, one line each.
//
//   bench_module [module pairs] [start-up pairs]   (default 400 and 200)
//   bench_module startup-once whole|log            one start-up; prints "shown"
//                                                  once the menu is shown
#include "platform/data/fielddecl.h"
#include "shell/program.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The baseline: a data module named like the documents module, with the log
// query, its statement, parameter and four fields, on the business
// connection, and nothing else.
const TFieldDecl kLogCronFields[] = {
    {.name = "data_log", .type = ftDateTime},
    {.name = "aplic", .type = ftWideMemo},
    {.name = "tip_mesaj", .type = ftWideMemo},
    {.name = "mesaj", .type = ftWideMemo},
};

class TLogQueryModule : public TDataModule {
public:
    explicit TLogQueryModule(TComponent* owner) : TDataModule(owner)
    {
        SetName(QStringLiteral("dmVux_cl"));
        dsLogCron = Add<TPgQuery>("dsLogCron");
        Application->RequireReference<TPgConnection>("dmCon", "conVux",
                                                     [q = dsLogCron](TPgConnection* c) { q->SetConnection(c); });
        dsLogCron->SetSQL({"select *", "from log_cron", "where data_log >= :pDataLog", ";"});
        TParam& p = dsLogCron->Params().ParamByName(QStringLiteral("pDataLog"));
        p.DataType = ftDate;
        p.ParamType = TParamType::ptInput;
        DeclareFields(dsLogCron, this, kLogCronFields);
    }
    QString ClassName() const override { return QStringLiteral("TdmVux_cl"); }
    TPgQuery* dsLogCron = nullptr;
};
TLogQueryModule* logQueryModule = nullptr;

struct Stats {
    double median, min, max;
};
Stats Summary(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

// The program's start-up as its entry does it; the baseline's is the same
// creation order with the baseline module in the documents module's place.
void RegisterBaseline()
{
    RunUnitInitializations();
    Application->Initialize();
    Application->CreateForm(wMenuSmsDravon);
    Application->CreateForm(mLogin);
    Application->CreateForm(dmCon);
    Application->CreateForm(wSmsNrMobil);
    Application->CreateForm(wSmsTipMesaj);
    Application->CreateForm(wLogCron);
    Application->CreateForm(logQueryModule);
    Application->CreateForm(mFilterDs);
}

int StartOnce(bool whole)
{
    if (whole)
        RegisterProgram();
    else
        RegisterBaseline();
    QTimer::singleShot(0, [] {
        if (wMenuSmsDravon && wMenuSmsDravon->Visible())
            printf("shown\n");
        fflush(stdout);
        Application->Terminate();
    });
    const int code = Application->Run();
    ResetApplication();
    return code;
}

// Milliseconds from starting a process to its "shown" line.
double TimeStartup(const QString& exe, const char* variant)
{
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(exe, {QStringLiteral("startup-once"), QString::fromLatin1(variant)});
    if (!p.waitForReadyRead(30000) || !p.readAllStandardOutput().startsWith("shown")) {
        fprintf(stderr, "start-up (%s) did not show the menu: %s\n", variant, p.readAllStandardError().constData());
        exit(1);
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    p.waitForFinished(30000);
    return ms;
}

void Print(const char* what, const std::vector<double>& whole, const std::vector<double>& log, const char* target)
{
    std::vector<double> ratio;
    for (size_t i = 0; i < whole.size(); ++i)
        ratio.push_back(whole[i] / log[i]);
    const Stats w = Summary(whole), l = Summary(log), r = Summary(ratio);
    printf("%s: whole %.3f ms [%.3f-%.3f], log query only %.3f ms [%.3f-%.3f], ratio %.3fx [%.3f-%.3f] (%s), %zu pairs\n",
           what, w.median, w.min, w.max, l.median, l.min, l.max, r.median, r.min, r.max, target, whole.size());
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && qstrcmp(argv[1], "startup-once") == 0) {
        QApplication app(argc, argv);
        return StartOnce(qstrcmp(argv[2], "log") != 0);
    }
    const int modulePairs = argc > 1 ? atoi(argv[1]) : 400;
    const int startupPairs = argc > 2 ? atoi(argv[2]) : 200;
    QApplication app(argc, argv);

    // Creating the module, dmCon present as at start-up.
    dmCon = CreateFormInstance<TdmCon>(Application);
    std::vector<double> whole, log;
    int components = 0;
    for (int i = 0; i < modulePairs + 20; ++i) {  // the first 20 pairs warm up
        double ms[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            const bool isWhole = (i + k) % 2 == 0;
            QElapsedTimer t;
            t.start();
            TComponent* m = isWhole ? static_cast<TComponent*>(CreateFormInstance<TdmVux_cl>(nullptr))
                                    : CreateFormInstance<TLogQueryModule>(nullptr);
            ms[isWhole ? 0 : 1] = double(t.nsecsElapsed()) / 1e6;
            if (isWhole)
                components = m->ComponentCount();
            delete m;
        }
        if (i >= 20) {
            whole.push_back(ms[0]);
            log.push_back(ms[1]);
        }
    }
    printf("module: %d components; business connection open after creating: %s\n", components,
           dmCon->conVux->Connected() ? "yes" : "no");
    Print("module created", whole, log, "target: whole under 5 ms");
    ResetApplication();
    dmCon = nullptr;

    // Start-up to the menu shown.
    whole.clear();
    log.clear();
    const QString exe = QCoreApplication::applicationFilePath();
    TimeStartup(exe, "whole");  // warms the page cache
    TimeStartup(exe, "log");
    for (int i = 0; i < startupPairs; ++i) {
        if (i % 2 == 0) {
            whole.push_back(TimeStartup(exe, "whole"));
            log.push_back(TimeStartup(exe, "log"));
        } else {
            log.push_back(TimeStartup(exe, "log"));
            whole.push_back(TimeStartup(exe, "whole"));
        }
    }
    Print("start-up to the menu shown", whole, log, "target: ratio <= 1.10x");
    return 0;
}
