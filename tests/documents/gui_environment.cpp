/*
 * Registers a gtest environment at static initialization so that, before any test runs, the
 * program gets one QApplication, creating it only if none exists.
 */
#include <QApplication>
#include <gtest/gtest.h>

namespace {
// The one Qt application of the test program.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Static, because QApplication keeps references to argc and argv for its whole lifetime.
        static int argc = 1;
        static char name[] = "test_documents";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QApplication(argc, argv);
        // Closing a test's last window must not quit the application.
        QGuiApplication::setQuitOnLastWindowClosed(false);
    }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);
}  // namespace
