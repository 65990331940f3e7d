// Shared set-up of the recipients screen and message-type picker tests: a
// fresh application object with the connection module and both forms created
// as the program creates them, the business database "vux1" reset to its seed
// rows, the operator logged in with the role "config", and recorders in place
// of the exception message box and the navigator's delete question.
#pragma once

#include "platform/bind/navigator.h"
#include "shell/settings.h"
#include "shell/u_dmCon.h"
#include "sms/u_wSmsNrMobil.h"
#include "sms/u_wSmsTipMesaj.h"
#include "tests/fixtures/testdb.h"
#include "tests/platform/ui/ui_fixture.h"

#include <QAbstractItemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

class SmsScreenTest : public UiTest {
protected:
    void SetUp() override
    {
        testdb::Server();  // fails loudly without the test server
        TSettings::Instance().Reload();
        testdb::ResetBusiness(QStringLiteral("vux1"));
        UiTest::SetUp();
        TBindNavigator::SetConfirmPresenter([this](const QString& question) {
            questions << question;
            return confirmDelete;
        });
        // The program's creation order: the connection module first, then the
        // recipients screen and the picker, all owned by the application.
        dmCon = CreateFormInstance<TdmCon>(Application);
        dmCon->conVux->SSLOptions.Mode = smRequire;  // as the login leaves it
        dmCon->glUserRol = QStringLiteral("config");
        wSmsNrMobil = CreateFormInstance<TwSmsNrMobil>(Application);
        wSmsTipMesaj = CreateFormInstance<TwSmsTipMesaj>(Application);
        screen = wSmsNrMobil;
        picker = wSmsTipMesaj;
    }
    void TearDown() override
    {
        TBindNavigator::SetConfirmPresenter(nullptr);
        UiTest::TearDown();  // the application deletes the instances
        dmCon = nullptr;
        wSmsNrMobil = nullptr;
        wSmsTipMesaj = nullptr;
    }

    // Shows the screen as the menu does: what the show raises goes to the
    // application's handler.
    void ShowScreen() { Application->HandleEventCall([this] { screen->Show(); }); }
    // Shows the screen and presses "Cauta".
    void ShowAndSearch()
    {
        ShowScreen();
        screen->ButtonCauta->Click();
    }

    // Presses "Selecteaza tip mesaj"; once the picker is up, selects the
    // picker's grid row that shows `type` (when given) and then runs `then`
    // (press "OK", close the window, ...). Returns when the picker is closed.
    void Pick(const QString& type, std::function<void()> then)
    {
        Later([this, type, then] {
            pickerVisibleOnShow = picker->Visible();
            if (!type.isNull())
                SelectRowShowing(picker->Grid1, 0, type);
            then();
            EndPickerIfStuck(20);
        });
        screen->ButtonTipMesaj->Click();
    }
    // A picker that a fault keeps open would hang the test in its modal loop:
    // after some turns of the loop it is failed and ended.
    void EndPickerIfStuck(int turns)
    {
        Later([this, turns] {
            if (!picker->IsModal())
                return;
            if (turns > 0)
                return EndPickerIfStuck(turns - 1);
            ADD_FAILURE() << "the picker is still open";
            picker->Hide();
        });
    }
    void PickOk(const QString& type)
    {
        Pick(type, [this] { picker->ButtonOk->Click(); });
    }
    void PickAndClose(const QString& type)
    {
        Pick(type, [this] { picker->Window()->close(); });
    }

    // The grid as the operator sees it: one "cell|cell" text per row.
    static QStringList GridRows(TGrid* grid)
    {
        QStringList rows;
        QAbstractItemModel* m = grid->View()->model();
        if (!m)
            return rows;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->data(m->index(r, c), Qt::DisplayRole).toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    // Clicks the grid row whose cell in `column` shows `text`.
    static void SelectRowShowing(TGrid* grid, int column, const QString& text)
    {
        QAbstractItemModel* m = grid->View()->model();
        ASSERT_NE(m, nullptr);
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->data(m->index(r, column), Qt::DisplayRole).toString() == text) {
                grid->View()->setCurrentIndex(m->index(r, column));
                return;
            }
        FAIL() << "no grid row shows " << text.toStdString();
    }
    // Types a text into a cell of the grid's current row as the operator
    // does: opens the cell's editor, replaces its text and presses Enter.
    // False when the cell opens no editor.
    static bool TypeIntoCell(TGrid* grid, int column, const QString& text)
    {
        QTableView* v = grid->View();
        const int row = v->currentIndex().isValid() ? v->currentIndex().row() : 0;
        const QModelIndex idx = v->model()->index(row, column);
        v->setCurrentIndex(idx);
        v->edit(idx);
        auto* editor = qobject_cast<QLineEdit*>(v->indexWidget(idx));
        if (!editor) {
            for (QLineEdit* e : v->viewport()->findChildren<QLineEdit*>())
                if (e->isVisibleTo(v))
                    editor = e;
        }
        if (!editor)
            return false;
        editor->setText(text);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(editor, &press);
        ProcessEvents();
        return true;
    }

    // The table as the database holds it: "number|type", sorted.
    static QStringList TableRows()
    {
        QStringList rows;
        for (const QStringList& r : testdb::QueryRows(
                 QStringLiteral("vux1"),
                 QStringLiteral("select sms_nr_mobil, sms_tip_mesaj from sms_nr_mobil order by 1, 2")))
            rows << r.join(QLatin1Char('|'));
        return rows;
    }

    static const QStringList& SeedRows()
    {
        static const QStringList rows{"0722000001|ALARMA", "0722000001|STOC", "0744000002|FACTURI"};
        return rows;
    }

    TwSmsNrMobil* screen = nullptr;
    TwSmsTipMesaj* picker = nullptr;
    QStringList questions;       // delete questions the navigator asked
    bool confirmDelete = true;   // the answer to them
    bool pickerVisibleOnShow = false;
};
