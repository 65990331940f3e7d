#include "shell/program.h"

void RegisterProgram()
{
    RegisterProgramWith(dmVux_cl);
}
