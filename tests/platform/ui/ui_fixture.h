// Shared set-up of the desktop layer's tests: one Qt application for the
// whole program (offscreen), a fresh application object per test and a
// recorder in place of the exception message box.
#pragma once

#include "platform/ui/forms.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <ostream>

class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetApplication();
        Application->SetExceptionPresenter([this](const QString& text) { shown << text; });
    }
    void TearDown() override
    {
        // Code scheduled by this test that has not run yet runs now, while
        // what it touches still exists, and not in the next test.
        ProcessEvents();
        ResetApplication();
    }

    // Runs the code once the event loop that is about to start (Run,
    // ShowModal) handles its next events.
    static void Later(std::function<void()> code) { QTimer::singleShot(0, std::move(code)); }
    static void ProcessEvents() { QCoreApplication::processEvents(); }

    QStringList shown;  // texts handed to the exception presenter
};
