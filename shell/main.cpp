// The program's entry: unit initializations, the application object, the
// forms and data modules in their creation order, the event loop.
#include "documents/u_dmVux_cl.h"
#include "platform/rtl/units.h"
#include "platform/ui/forms.h"
#include "shell/u_dmCon.h"
#include "shell/u_mLogin.h"
#include "shell/u_wMenuSmsDravon.h"
#include "sms/u_mFilterDs.h"
#include "sms/u_wLogCron.h"
#include "sms/u_wSmsNrMobil.h"
#include "sms/u_wSmsTipMesaj.h"

#include <QApplication>
#include <exception>

int main(int argc, char** argv)
{
    QApplication qtApplication(argc, argv);
    int exitCode = 0;
    try {
        RunUnitInitializations();
        Application->Initialize();
        Application->CreateForm(wMenuSmsDravon);
        Application->CreateForm(mLogin);
        Application->CreateForm(dmCon);
        Application->CreateForm(wSmsNrMobil);
        Application->CreateForm(wSmsTipMesaj);
        Application->CreateForm(wLogCron);
        Application->CreateForm(dmVux_cl);
        Application->CreateForm(mFilterDs);
        exitCode = Application->Run();
    } catch (...) {
        exitCode = Application->HandleStartupException(std::current_exception());
    }
    // The forms and data modules go while the Qt application still exists.
    ResetApplication();
    return exitCode;
}
