// The program's start-up up to the event loop: unit initializations, the
// application object, and the forms and data modules in their creation order.
#pragma once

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

// The creation order with the documents module given by the caller (the
// start-up benchmark measures the module against a lighter one).
template <class TDocuments>
void RegisterProgramWith(TDocuments*& documents)
{
    RunUnitInitializations();
    Application->Initialize();
    Application->CreateForm(wMenuSmsDravon);
    Application->CreateForm(mLogin);
    Application->CreateForm(dmCon);
    Application->CreateForm(wSmsNrMobil);
    Application->CreateForm(wSmsTipMesaj);
    Application->CreateForm(wLogCron);
    Application->CreateForm(documents);
    Application->CreateForm(mFilterDs);
}

void RegisterProgram();
