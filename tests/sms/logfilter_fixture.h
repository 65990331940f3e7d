// Shared set-up of the log screen and filter dialog tests: the modules of the
// program created as the start-up creates them (dmCon, wLogCron, dmVux_cl,
// mFilterDs) against the test server's company database vux1, with log_cron
// holding rows dated relative to today; helpers that act as the operator does.
#pragma once

#include "documents/u_dmVux_cl.h"
#include "platform/bind/bindsource.h"
#include "platform/bind/gridlink.h"
#include "platform/data/fielddecl.h"
#include "platform/data/memtable.h"
#include "platform/rtl/dateutils.h"
#include "shell/settings.h"
#include "shell/u_dmCon.h"
#include "sms/u_mFilterDs.h"
#include "sms/u_wLogCron.h"
#include "tests/fixtures/testdb.h"
#include "tests/platform/ui/ui_fixture.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <memory>

namespace logfilter {

// A day relative to today, as a day number and as ISO text.
inline TDateTime Day(int offset)
{
    return Date() + offset;
}
inline QString IsoDay(int offset)
{
    return QDate::currentDate().addDays(offset).toString(Qt::ISODate);
}

// The log rows of the tests (aplic is unique among the dated rows).
struct LogRow {
    int day;  // relative to today; kNoDate for a NULL data_log
    const char* time;
    const char* aplic;
    const char* tip;
    const char* mesaj;  // nullptr: NULL
};
constexpr int kNoDate = 9999;
inline const LogRow kLogRows[] = {
    {-7, "00:00:00", "backup", "INFO", "Backup finished"},  // midnight of the default day: in
    {-8, "23:59:59.999999", "backupold", "INFO", "Backup started"},  // a moment earlier: out
    {-2, "08:30:00", "sms", "ALARMA", "Sent 3 messages"},
    {-2, "09:00:00", "O'Brien", "INFO", "Quote in name"},
    {-1, "12:00:00", "facturi", "EROARE", nullptr},
    {-1, "14:00:00", "SMSgw", "INFO", "Gateway up"},
    {-1, "15:00:00", "abonamente", "INFO", "Monthly run"},
    {-3, "10:00:00", "arhiva", "INFO", "Archive done"},
    {kNoDate, nullptr, "nodate", "INFO", "Row without a date"},
};

inline void LoadLogRows()
{
    testdb::Exec("vux1", "DELETE FROM log_cron");
    for (const LogRow& r : kLogRows) {
        const QString when = r.day == kNoDate ? QString() : IsoDay(r.day) + ' ' + r.time;
        testdb::Exec("vux1",
                     "INSERT INTO log_cron (data_log, aplic, tip_mesaj, mesaj) "
                     "VALUES (NULLIF($1, '')::timestamp, $2, $3, NULLIF($4, '<null>'))",
                     {when, r.aplic, r.tip, r.mesaj ? QString(r.mesaj) : QStringLiteral("<null>")});
    }
}

// A second caller of the filter dialog: a form whose filter button lies in
// Panel, with a grid over a memory table of text, Boolean, date and memo
// columns.
class TwTestCaller : public TForm {
public:
    TwTestCaller(TComponent* owner, const QStringList& columns = {"nume", "activ", "data_doc", "nota"})
        : TForm(owner)
    {
        SetName(QStringLiteral("wTestCaller"));
        SetCaption(QStringLiteral("wTestCaller"));
        SetClientWidth(500);
        SetClientHeight(300);
        Panel = Add<TLayout>("Panel");
        Panel->SetAlign(TAlignLayout::Top);
        Panel->SetHeight(60);
        ButtonFilter = Add<TButton>("ButtonFilter", Panel);
        ButtonFilter->SetText(QStringLiteral("Filter"));
        LabelF = Add<TLabel>("LabelF", Panel);
        LabelF->SetPosition(0, 30);
        LabelF->SetText(QStringLiteral("caller label"));
        Grid = Add<TGrid>("Grid");
        Grid->SetAlign(TAlignLayout::Client);

        Table = Add<TFDMemTable>("Table");
        static const TFieldDecl fields[] = {
            {.name = "nume", .type = ftWideString, .size = 50},
            {.name = "activ", .type = ftBoolean},
            {.name = "data_doc", .type = ftDate},
            {.name = "nota", .type = ftWideMemo},
        };
        DeclareFields(Table, this, fields);
        Source = Add<TBindSourceDB>("Source");
        Source->SetDataSet(Table);
        Link = Add<TLinkGridToDataSource>("Link");
        Link->SetDataSource(Source);
        Link->SetGridControl(Grid);
        for (const QString& c : columns) {
            TLinkGridColumn col;
            col.MemberName = c;
            Link->Columns().push_back(col);
        }
        ButtonFilter->OnClick = [this](TObject*) {
            mFilterDs->SetCaption(QStringLiteral("Filtru - Test"));
            mFilterDs->b = ButtonFilter;
            mFilterDs->lk = Link;
            mFilterDs->LabelFilter = nilLabel ? nullptr : LabelF;
            mFilterDs->Show();
        };
    }

    void Fill()
    {
        Table->Open();
        struct R {
            const char* nume;
            bool activ;
            QDate data;
            const char* nota;
        };
        const R rows[] = {{"Ana", true, QDate(2024, 5, 2), "x"},
                          {"Bogdan", false, QDate(2024, 5, 3), nullptr},
                          {"Cristi", true, QDate(2024, 5, 2), "y"}};
        for (const R& r : rows) {
            Table->Append();
            Table->FieldByName("nume")->SetAsWideString(r.nume);
            Table->FieldByName("activ")->SetAsBoolean(r.activ);
            Table->FieldByName("data_doc")->SetAsDateTime(DateToDateTime(r.data));
            if (r.nota)
                Table->FieldByName("nota")->SetAsWideString(r.nota);
            Table->Post();
        }
        Table->First();
    }

    // The names of the visible rows, in order.
    QStringList Names()
    {
        QStringList out;
        TField* f = Table->FieldByName("nume");
        for (int r = 0; r < Table->ViewRowCount(); ++r)
            out << f->CellText(Table->CellAt(r, f));
        return out;
    }

    TLayout* Panel;
    TButton* ButtonFilter;
    TLabel* LabelF;
    TGrid* Grid;
    TFDMemTable* Table;
    TBindSourceDB* Source;
    TLinkGridToDataSource* Link;
    bool nilLabel = false;  // hands the dialog no label of its own
};

class LogFilterTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        savedFormat = FormatSettings();
        testdb::Server();  // fails loudly without the test server
        TSettings::Instance().Reload();
        testdb::ResetBusiness("vux1");
        LoadLogRows();
        // The start-up order of the program.
        dmCon = CreateFormInstance<TdmCon>(Application);
        dmCon->conVux->SSLOptions.Mode = smRequire;  // as the login leaves it
        wLogCron = CreateFormInstance<TwLogCron>(Application);
        dmVux_cl = CreateFormInstance<TdmVux_cl>(Application);
        mFilterDs = CreateFormInstance<TmFilterDs>(Application);
    }
    void TearDown() override
    {
        UiTest::TearDown();
        dmCon = nullptr;
        wLogCron = nullptr;
        dmVux_cl = nullptr;
        mFilterDs = nullptr;
        caller.reset();  // after the dialog that points into it is gone
        FormatSettings() = savedFormat;
    }

    TPgQuery* Log() const { return dmVux_cl->dsLogCron; }

    // The operator's steps on the log screen.
    void ShowLog()
    {
        wLogCron->Show();
        ProcessEvents();
    }
    void Search(TDateTime day)
    {
        wLogCron->DateEdit1->SetDate(day);
        wLogCron->Button1->Click();
        ProcessEvents();
    }
    // A click on the screen's button: the screen takes the activation first.
    void PressFilter()
    {
        wLogCron->Show();
        ProcessEvents();
        wLogCron->ButtonFilter->Click();
        ProcessEvents();
    }
    // Shows the log, searches from `day` and opens the filter dialog on it.
    void OpenDialogOnLog(int day = -7)
    {
        ShowLog();
        Search(Day(day));
        PressFilter();
        ASSERT_TRUE(mFilterDs->Active());
    }
    // Another window takes the activation; the dialog gets it back.
    void ActivateLog()
    {
        wLogCron->Show();
        ProcessEvents();
    }
    void ActivateDialog()
    {
        mFilterDs->Show();
        ProcessEvents();
    }

    // The operator's steps in the dialog.
    void ChooseColumn(const QString& name)
    {
        QComboBox* c = mFilterDs->ComboBoxFilter->ComboBoxWidget();
        const int i = c->findText(name);
        ASSERT_GE(i, 0) << name.toStdString();
        c->setCurrentIndex(i);
        ProcessEvents();
    }
    void Type(const QString& text)
    {
        for (QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(mFilterDs->EditFilter->LineEdit(), &press);
        }
    }
    void Backspace()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(mFilterDs->EditFilter->LineEdit(), &press);
    }
    void CreateCaller(const QStringList& columns = {"nume", "activ", "data_doc", "nota"})
    {
        caller = std::make_unique<TwTestCaller>(nullptr, columns);
        caller->AfterConstruction();
    }
    void OpenDialogOnCaller()
    {
        caller->Show();
        ProcessEvents();
        caller->ButtonFilter->Click();
        ProcessEvents();
    }

    // What the log grid shows: one column's texts, sorted (the server's
    // order is not fixed).
    QStringList GridColumn(int column) const
    {
        QAbstractItemModel* m = wLogCron->LinkGridToDataSourceBindSourceDB1->Model();
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->data(m->index(r, column), Qt::DisplayRole).toString();
        out.sort();
        return out;
    }
    QStringList GridAplic() const { return GridColumn(1); }
    // The visible rows of the query, by aplic, sorted.
    QStringList LogAplic() const
    {
        QStringList out;
        TField* f = dmVux_cl->dsLogCronaplic;
        for (int r = 0; r < Log()->ViewRowCount(); ++r)
            out << f->CellText(Log()->CellAt(r, f));
        out.sort();
        return out;
    }
    QStringList ComboItems() const
    {
        QStringList out;
        for (int i = 0; i < mFilterDs->ComboBoxFilter->Count(); ++i)
            out << mFilterDs->ComboBoxFilter->Items[i];
        return out;
    }
    // Which of the value inputs are shown: "edit", "true", "false", "date".
    QStringList ShownInputs() const
    {
        QStringList out;
        if (mFilterDs->EditFilter->Visible())
            out << "edit";
        if (mFilterDs->ButtonTrue->Visible())
            out << "true";
        if (mFilterDs->ButtonFalse->Visible())
            out << "false";
        if (mFilterDs->DateEditFilter->Visible())
            out << "date";
        return out;
    }
    // The state table's rows as "lant|edit_filter|index_camp|filtru".
    QStringList StateRows() const
    {
        TFDMemTable* t = mFilterDs->FDMemTable1;
        QStringList out;
        if (!t->Active())
            return out;
        for (int r = 0; r < t->ViewRowCount(); ++r) {
            QStringList cells;
            for (TField* f : {static_cast<TField*>(mFilterDs->FDMemTable1lant), static_cast<TField*>(mFilterDs->FDMemTable1edit_filter),
                              static_cast<TField*>(mFilterDs->FDMemTable1index_camp), static_cast<TField*>(mFilterDs->FDMemTable1filtru)})
                cells << f->CellText(t->CellAt(r, f));
            out << cells.join('|');
        }
        return out;
    }

    TFormatSettings savedFormat;
    std::unique_ptr<TwTestCaller> caller;
};

}  // namespace logfilter
