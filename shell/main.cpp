// The program's entry: unit initializations, the application object, the
// forms and data modules in their creation order, the event loop.
#include "platform/ui/forms.h"
#include "shell/program.h"

#include <QApplication>
#include <exception>

int main(int argc, char** argv)
{
    QApplication qtApplication(argc, argv);
    int exitCode = 0;
    try {
        RegisterProgram();
        exitCode = Application->Run();
    } catch (...) {
        exitCode = Application->HandleStartupException(std::current_exception());
    }
    // The forms and data modules go while the Qt application still exists.
    ResetApplication();
    return exitCode;
}
