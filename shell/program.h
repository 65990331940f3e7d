// The program's start-up up to the event loop: unit initializations, the
// application object, and the forms and data modules in their creation order.
#pragma once

void RegisterProgram();
