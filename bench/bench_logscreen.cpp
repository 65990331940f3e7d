// The log screen's search on the real forms (offscreen): from the click on
// "Cauta" to the grid painted with the first rows. One line of key=value with
// the time and the process's peak memory.
//
//   bench_logscreen  (connection and settings from the test server's environment)
#include "documents/u_dmVux_cl.h"
#include "shell/settings.h"
#include "shell/u_dmCon.h"
#include "sms/u_wLogCron.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include "bench/benchutil.h"

#include <QFile>
#include <QTableView>
#include <cstdio>
#include <cstring>


int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TSettings::Instance().Reload();
    const long baseKb = StatusKb("VmRSS:");
    dmCon = CreateFormInstance<TdmCon>(Application.Get());
    wLogCron = CreateFormInstance<TwLogCron>(Application.Get());
    dmVux_cl = CreateFormInstance<TdmVux_cl>(Application.Get());
    // As after a login: the business connection requires TLS.
    dmCon->conVux->SSLOptions.Mode = smRequire;
    wLogCron->Show();
    wLogCron->DateEdit1->SetDate(DateToDateTime(QDate(2000, 1, 1)));
    QCoreApplication::processEvents();

    QElapsedTimer t;
    t.start();
    wLogCron->Button1->Click();
    // Ready to paint: the grid has drawn its first rows.
    wLogCron->Grid1->View()->viewport()->repaint();
    QCoreApplication::processEvents();
    const qint64 ms = t.elapsed();
    printf("mode=screen rows=%d ms=%lld peak_kb=%ld base_kb=%ld\n", dmVux_cl->dsLogCron->RecordCount(), ms, StatusKb("VmHWM:"),
           baseKb);
    ResetApplication();
    return 0;
}
