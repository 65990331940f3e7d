// What the client documents module's declaration costs at start-up, against
// the same build's module with its log query alone (the document members
// left out):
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
#include "shell/program.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The module without its document members.
class TdmVux_clLogOnly : public TdmVux_cl {
public:
    explicit TdmVux_clLogOnly(TComponent* owner) : TdmVux_cl(owner, TLogQueryOnly{}) {}
};
TdmVux_clLogOnly* dmVux_clLogOnly = nullptr;

struct Stats {
    double median, min, max;
};
Stats Summary(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

// The start-up of the program, as its entry does it, with either module.
template <class TDocuments>
int StartOnce(TDocuments*& documents)
{
    RegisterProgramWith(documents);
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
        return qstrcmp(argv[2], "log") == 0 ? StartOnce(dmVux_clLogOnly) : StartOnce(dmVux_cl);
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
            TdmVux_cl* m = isWhole ? CreateFormInstance<TdmVux_cl>(nullptr) : CreateFormInstance<TdmVux_clLogOnly>(nullptr);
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
    printf("module: %d components; connections opened while creating: %d\n", components,
           dmCon->conVux->PhysicalConnectCount());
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
