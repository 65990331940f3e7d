// A long search on the screen that started it: after half a second a small
// modal box over that screen shows how many rows have arrived and offers to
// cancel (its button, or Esc). While the search runs, the events are handled
// between its reports; until the box shows, input waits for the search to
// end, and then only the box takes it.
#include "platform/rtl/progress.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace {

// How long a search runs before the box shows.
constexpr qint64 kShowAfterMs = 500;

class TSearchProgress final : public IProgressListener {
public:
    void Started() override
    {
        ++depth_;
        if (depth_ > 1)
            return;
        timer_.start();
        cancel_ = false;
    }

    bool Progress(qint64 done) override
    {
        if (!OnGuiThread())
            return false;
        if (!box_ && timer_.elapsed() >= kShowAfterMs)
            ShowBox();
        if (box_)
            label_->setText(QStringLiteral("Cautare in curs: %1 randuri citite").arg(QLocale().toString(done)));
        QCoreApplication::processEvents(box_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        return cancel_;
    }

    void Ended() override
    {
        if (depth_ > 0)
            --depth_;
        if (depth_ == 0 && box_)
            delete box_.data();
    }

private:
    static bool OnGuiThread() { return qApp && QThread::currentThread() == qApp->thread() && qobject_cast<QApplication*>(qApp); }

    void ShowBox()
    {
        auto* box = new QDialog(QApplication::activeWindow());
        box->setObjectName(QStringLiteral("SearchProgress"));
        box->setWindowTitle(QStringLiteral("Cautare"));
        box->setModal(true);
        label_ = new QLabel(box);
        label_->setObjectName(QStringLiteral("SearchProgressLabel"));
        label_->setMinimumWidth(label_->fontMetrics().horizontalAdvance(QStringLiteral("Cautare in curs: 10.000.000 randuri citite")));
        auto* cancel = new QPushButton(QStringLiteral("Anuleaza"), box);
        cancel->setObjectName(QStringLiteral("SearchProgressCancel"));
        cancel->setCursor(Qt::ArrowCursor);
        auto* row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(cancel);
        auto* layout = new QVBoxLayout(box);
        layout->addWidget(label_);
        layout->addLayout(row);
        // Esc rejects the dialog, as does its close button: both cancel.
        QObject::connect(cancel, &QPushButton::clicked, box, &QDialog::reject);
        QObject::connect(box, &QDialog::rejected, [this] { cancel_ = true; });
        box_ = box;
        box->show();
        box->raise();
    }

    QElapsedTimer timer_;
    QPointer<QDialog> box_;
    QLabel* label_ = nullptr;
    bool cancel_ = false;
    int depth_ = 0;
};

TSearchProgress gSearchProgress;
const bool gInstalled = (SetProgressListener(&gSearchProgress), true);

}  // namespace
