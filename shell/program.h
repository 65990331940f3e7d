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

// Runs the unit initializations, initialises the application object and
// registers the forms and data modules in their creation order.
void RegisterProgram();
