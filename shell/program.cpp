/*
 * Builds the program before its event loop: unit initializations first, then the application
 * object, then each form and data module in a fixed order.
 */
#include "shell/program.h"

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
