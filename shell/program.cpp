#include "shell/program.h"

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

void RegisterProgram()
{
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
}
