// Shared set-up of the binding layer's tests: a fresh application object and
// form per test, recorders in place of the exception message box and of the
// navigator's delete question, memory tables with rows, and the operator's
// keys and clicks.
#pragma once

#include "platform/bind/bindsource.h"
#include "platform/bind/navigator.h"
#include "platform/data/memtable.h"
#include "platform/ui/forms.h"
#include "tests/fixtures/gui/keyboard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

class BindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetApplication();
        Application->SetExceptionPresenter([this](const QString& text) { shown << text; });
        TBindNavigator::SetConfirmPresenter([this](const QString& q) {
            asked << q;
            return answer;
        });
        form = CreateFormInstance<TForm>(Application);
        form->SetName("wTest");
        form->SetClientWidth(640);
        form->SetClientHeight(400);
    }
    void TearDown() override
    {
        TBindNavigator::SetConfirmPresenter(nullptr);
        ResetApplication();
    }

    // A memory table owned by the form with wide-string fields of these
    // names, open, holding these rows (one text per field).
    TFDMemTable* Table(const QString& name, const QStringList& fields, const QList<QStringList>& rows = {})
    {
        auto* t = new TFDMemTable(form);
        t->SetName(name);
        for (const QString& n : fields) {
            auto* f = new TWideStringField(t);
            f->FieldName = n;
            f->Size = 41;
            f->SetName(name + n);
            f->SetDataSet(t);
        }
        t->Open();
        for (const QStringList& r : rows) {
            t->Append();
            for (int i = 0; i < r.size(); ++i)
                t->Fields()[size_t(i)]->SetAsWideString(r[i]);
            t->Post();
        }
        if (!rows.isEmpty())
            t->First();
        return t;
    }

    static void ProcessEvents() { QCoreApplication::processEvents(); }
    static void Type(QWidget* w, const QString& text) { keyboard::Type(w, text); }
    static void Key(QWidget* w, int key) { keyboard::Key(w, key); }
    static void Click(QWidget* w, QPoint at)
    {
        const QPointF local(at), global(w->mapToGlobal(at));
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &release);
    }

    TForm* form = nullptr;
    QStringList shown;  // texts handed to the exception presenter
    QStringList asked;  // questions of the navigator
    bool answer = true;
};
