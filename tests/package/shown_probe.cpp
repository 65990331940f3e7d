// Loaded into the unpacked program (LD_PRELOAD) by the package test: once the
// program's event loop runs, it prints what the program shows and ends it.
//   "shown: <window title>"         each window shown (the main menu), then
//                                   the program is asked to quit;
//   "message: <text>"               a message box (a start-up error), which
//                                   is then closed.
// Nothing shown within 20 s ends the process with status 3.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

namespace {

void Report()
{
    bool shown = false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            std::printf("message: %s\n", box->text().toUtf8().constData());
            std::fflush(stdout);
            box->done(QMessageBox::Ok);
            return;
        }
        std::printf("shown: %s\n", w->windowTitle().toUtf8().constData());
        shown = true;
    }
    if (shown) {
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }
}

void StartProbe()
{
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, &Report);
    timer->start(50);
    QTimer::singleShot(20000, [] {
        std::printf("nothing shown\n");
        std::fflush(stdout);
        _exit(3);
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)
