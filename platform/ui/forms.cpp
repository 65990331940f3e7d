/*
 * Implements forms as top-level Qt windows, together with data modules and the global application
 * object. TFormWindow receives the window-system events (close, activation, hide, resize, Enter)
 * and passes them to its TForm through form_. ShowModal runs a nested QEventLoop. A set result is
 * taken by a queued check that calls resultProc before the loop is ended, and two event filters
 * drop input meant for hidden forms or for a modal form whose result is pending. TApplication is
 * created on first use and keeps the registrations, the pending cross-module references, the modal
 * forms and the main and active form pointers. Run creates the registered instances, resolves the
 * references, shows the main form and loops until Terminate.
 */
#include "platform/ui/forms.h"

#include "platform/rtl/busy.h"
#include "platform/ui/stdctrls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cerrno>

namespace {
// What a user does to a window: keys, the mouse, touch, drag and drop.
bool IsInput(QEvent::Type t)
{
    // Paint, show, focus, timer and posted call events are not listed, so the filters built on
    // this test never block them.
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}
}  // namespace

class TFormWindow;

namespace {
// Drops input that reaches a form's window while it is hidden. The window
// system may still hold input typed for a form that has closed since (a
// second Enter pressed before the first one was handled): it must not act on
// the closed form.
class THiddenFormInput : public QObject {
public:
    // Returns true, which swallows the event, only for input aimed at a widget inside a
    // TFormWindow that is not visible. It is defined below, once TFormWindow is complete enough
    // for the dynamic_cast.
    bool eventFilter(QObject* watched, QEvent* e) override;
};

// Installs the one static filter once per application object. The QPointer goes null when that
// application is destroyed, so a later one gets it installed again. Called before any Qt
// application exists, both sides are null and nothing is installed until a later form is
// constructed.
void DropInputForHiddenForms()
{
    static QPointer<QCoreApplication> installedOn;
    if (installedOn == QCoreApplication::instance())
        return;
    installedOn = QCoreApplication::instance();
    static THiddenFormInput filter;
    installedOn->installEventFilter(&filter);
}
}  // namespace

// The window of a form: hands the window-system events to the form.
class TFormWindow : public QWidget {
public:
    // A parentless Qt::Window widget, so each form is its own top-level window. ~TForm clears
    // form_ before deleting the widget, which is why every handler checks it.
    explicit TFormWindow(TForm* form) : QWidget(nullptr, Qt::Window), form_(form) {}
    TForm* form_;

    // Installed on the application while the form is shown modally: once its
    // modal result is set, input already queued for the form (a second Enter,
    // the second click of a double click) is dropped until the form closes.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Only input for widgets in this window is eaten. The queued modal check is a posted call,
        // not input, so it still gets through and the result can be taken.
        if (!form_ || !form_->ModalResultPending() || !IsInput(e->type()) || !watched->isWidgetType())
            return false;
        return static_cast<QWidget*>(watched)->window() == this;
    }

protected:
    // Ignoring the event keeps the window on screen. For a modal form CloseRequested answers false
    // and leaves the hiding to CheckModalClose.
    void closeEvent(QCloseEvent* e) override
    {
        if (!form_ || form_->CloseRequested())
            e->accept();
        else
            e->ignore();
    }
    void changeEvent(QEvent* e) override
    {
        QWidget::changeEvent(e);
        if (form_ && e->type() == QEvent::ActivationChange)
            form_->ActivationChanged(isActiveWindow());
    }
    // Spontaneous hides come from the window system and are left to the ActivationChange it
    // reports.
    void hideEvent(QHideEvent* e) override
    {
        QWidget::hideEvent(e);
        // A window that goes away stops being the active one, whatever the
        // window system reports and when.
        if (form_ && form_->active_ && !e->spontaneous())
            form_->ActivationChanged(false);
    }
    // Realign lays the controls out against the new ClientSize after every size change.
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        if (form_)
            form_->Realign();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        // Return or keypad Enter with no modifier besides the keypad flag presses the default
        // button. Shift+Enter, or no enabled and visible default button, falls through to QWidget.
        if (form_ && enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (TButton* b = form_->DefaultButton()) {
                e->accept();
                b->Click();
                return;
            }
        }
        QWidget::keyPressEvent(e);
    }
};

// window() walks up to the top-level widget. The dynamic_cast limits the filter to form windows,
// so other hidden windows are untouched.
bool THiddenFormInput::eventFilter(QObject* watched, QEvent* e)
{
    if (!IsInput(e->type()) || !watched->isWidgetType())
        return false;
    QWidget* window = static_cast<QWidget*>(watched)->window();
    return dynamic_cast<TFormWindow*>(window) && !window->isVisible();
}

namespace {

// Created lazily by TApplicationHandle::Get and cleared by ResetApplication. The form code here
// reads it without creating one.
TApplication* g_application = nullptr;

void EnsureQApplication()
{
    if (QCoreApplication::instance())
        return;
    // QApplication keeps references to argc and argv, so both must outlive it. argv holds only the
    // program name.
    static int argc = 1;
    static char* argv[] = {program_invocation_name, nullptr};
    new QApplication(argc, argv);  // lives as long as the process
}

}  // namespace

// --- TForm ------------------------------------------------------------------

TForm::TForm(TComponent* owner) : TFmxObject(owner), window_(new TFormWindow(this))
{
    // Called for every form, so the filter gets installed by the first form constructed after a Qt
    // application exists.
    DropInputForHiddenForms();
    window_->resize(640, 480);
}

// Every application pointer to this form is cleared first, so mainForm_, activeForm_ and
// modalForms_ never keep it after deletion. A running modal loop is told to quit.
TForm::~TForm()
{
    if (TApplication* app = g_application) {
        if (app->mainForm_ == this)
            app->mainForm_ = nullptr;
        if (app->activeForm_ == this)
            app->activeForm_ = nullptr;
        auto& m = app->modalForms_;
        m.erase(std::remove(m.begin(), m.end(), this), m.end());
    }
    if (modalLoop_)
        modalLoop_->quit();
    // Detaching form_ before the teardown means the hide, activation and resize events it raises
    // no longer call into the half-destroyed form.
    window_->form_ = nullptr;
    // The components go first, in reverse order of creation, while the window
    // their widgets live in still exists.
    while (!Components().empty())
        delete Components().back();
    DetachChildWidgets();
    delete window_;
}

QWidget* TForm::Window() const
{
    return window_;
}

QWidget* TForm::ContainerWidget() const
{
    return window_;
}

QSizeF TForm::ClientSize() const
{
    return QSizeF(window_->width(), window_->height());
}

// Null is accepted silently, so clearing a parent works on a form.
void TForm::SetParent(TFmxObject* parent)
{
    if (parent)
        throw EInvalidOperation(QStringLiteral("A form cannot have a parent"));
}

QString TForm::Caption() const
{
    return window_->windowTitle();
}

void TForm::SetCaption(const QString& c)
{
    window_->setWindowTitle(c);
}

int TForm::ClientWidth() const
{
    return window_->width();
}

int TForm::ClientHeight() const
{
    return window_->height();
}

void TForm::SetClientWidth(int w)
{
    // Negative widths clamp to 0. A hidden window gets its resize event only when shown, so
    // Realign is also called directly.
    window_->resize(std::max(0, w), window_->height());
    Realign();
}

void TForm::SetClientHeight(int h)
{
    window_->resize(window_->width(), std::max(0, h));
    Realign();
}

int TForm::Left() const
{
    return window_->x();
}

int TForm::Top() const
{
    return window_->y();
}

void TForm::SetLeft(int x)
{
    window_->move(x, window_->y());
}

void TForm::SetTop(int y)
{
    window_->move(window_->x(), y);
}

bool TForm::Visible() const
{
    return window_->isVisible();
}

void TForm::SetVisible(bool v)
{
    if (v)
        Show();
    else
        Hide();
}

// The tab chain is rebuilt on every showing, so controls added or reordered since the last one
// take part. Focus is set only once the window is shown and activated.
void TForm::ShowWindow()
{
    UpdateTabChain();
    window_->show();
    window_->raise();
    window_->activateWindow();
    if (activeControl_)
        activeControl_->SetFocus();
}

void TForm::Show()
{
    // Already visible: OnShow does not run again. It fires only on a change from hidden to shown.
    if (window_->isVisible()) {
        window_->raise();
        window_->activateWindow();
        return;
    }
    ShowWindow();
    if (TNotifyEvent h = OnShow)
        h(this);
}

void TForm::Hide()
{
    // A modal form is hidden through EndModal, which also quits its loop, so ShowModal returns.
    // resultProc is not called on this path.
    if (IsModal())
        EndModal();
    else
        window_->hide();
}

void TForm::Close()
{
    // Goes through closeEvent and CloseRequested, the same path as the close box.
    window_->close();
}

// Answers whether Qt may close the window. Example: a modal form with mrNone gets mrCancel and a
// queued check, and the close is refused; the check later runs resultProc(mrCancel) and hides the
// form. For the main form, Terminate runs and the close proceeds.
bool TForm::CloseRequested()
{
    if (IsModal()) {
        // A result already set stands: the close box does not turn an OK
        // that is about to be taken into a Cancel.
        if (!ModalResultPending())
            SetModalResult(mrCancel);
        return false;  // the modal loop hides the form once the result is taken
    }
    if (g_application && g_application->mainForm_ == this)
        g_application->Terminate();
    return true;
}

void TForm::ActivationChanged(bool active)
{
    // Equal states return at once, so a deactivation reported by both hideEvent and changeEvent
    // raises OnDeactivate only once.
    if (active == active_)
        return;
    TApplication* app = g_application;
    if (active && app && app->activeForm_ && app->activeForm_ != this)
        app->activeForm_->ActivationChanged(false);  // the window that lost it hears first
    active_ = active;
    // activeForm_ names a form only while it is active. A form losing activation that is no longer
    // the recorded one leaves the record alone.
    if (app) {
        if (active)
            app->activeForm_ = this;
        else if (app->activeForm_ == this)
            app->activeForm_ = nullptr;
    }
    // DispatchEvent's result, false when the handler raised, is not acted on here.
    if (TNotifyEvent h = active ? OnActivate : OnDeactivate)
        DispatchEvent([&] { h(this); });
}

void TForm::SetActiveControl(TControl* c)
{
    // Stored even while hidden; ShowWindow focuses it on the next show.
    activeControl_ = c;
    if (c && window_->isVisible())
        c->SetFocus();
}

namespace {
// The end of loading a declaration, the same for forms and data modules: an
// unnamed instance takes its class name without the "T", then OnCreate runs
// once.
void FinishCreation(TComponent* instance, bool& loading, bool& created, const TNotifyEvent& onCreate)
{
    // loading is cleared on every call, but OnCreate runs only while created is false. Example: an
    // unnamed TMainForm becomes "MainForm", while a class named Form1 keeps "Form1".
    loading = false;
    if (instance->Name().isEmpty()) {
        const QString c = instance->ClassName();
        instance->SetName(c.startsWith(QLatin1Char('T')) ? c.mid(1) : c);
    }
    if (created)
        return;
    created = true;
    if (TNotifyEvent h = onCreate)
        h(instance);
}
}  // namespace

void TForm::AfterConstruction()
{
    FinishCreation(this, loading_, created_, OnCreate);
}

void TForm::SetModalResult(TModalResult r)
{
    // Outside a modal show the value is only stored, and ShowModal resets it to mrNone on entry.
    // mrNone never schedules a check.
    modalResult_ = r;
    if (IsModal() && r != mrNone)
        ScheduleModalCheck();
}

void TForm::ScheduleModalCheck()
{
    // The result is taken once the event that set it has been handled.
    if (modalCheckPending_)
        return;
    // The flag merges several results set during one event into one queued check. That check reads
    // whatever result is current when it runs.
    modalCheckPending_ = true;
    // Queued with window_ as context, so the call is discarded if the window is destroyed first.
    QMetaObject::invokeMethod(
        window_,
        [this] {
            modalCheckPending_ = false;
            CheckModalClose();
        },
        Qt::QueuedConnection);
}

void TForm::CheckModalClose()
{
    if (!IsModal() || modalResult_ == mrNone)
        return;
    // The copies keep the triggering result, and keep the callable alive even if resultProc_ is
    // reassigned while it runs.
    const TModalResult r = modalResult_;
    if (std::function<void(TModalResult)> proc = resultProc_) {
        if (!DispatchEvent([&] { proc(r); })) {
            // resultProc raised: clearing the result ends ModalResultPending, so the modal filter
            // lets input through again and the form stays open.
            modalResult_ = mrNone;
            return;
        }
    }
    EndModal();
}

void TForm::EndModal()
{
    // Does nothing unless a modal loop is running. Clearing modalLoop_ makes IsModal false at
    // once; ShowModal's finish repeats the clean-up after exec returns.
    if (!modalLoop_)
        return;
    window_->hide();
    modalLoop_->quit();
    modalLoop_ = nullptr;
}

void TForm::ShowModal(std::function<void(TModalResult)> resultProc)
{
    if (IsModal())
        throw EInvalidOperation(QStringLiteral("The form is already shown modally"));
    // Using Application creates the application object if none exists yet.
    TApplication* app = Application;
    if (window_->isVisible())
        window_->hide();  // modality changes only while hidden
    modalResult_ = mrNone;
    resultProc_ = std::move(resultProc);
    window_->setWindowModality(Qt::ApplicationModal);
    // A nested loop on the stack. modalLoop_ points at it only for the duration of this call.
    QEventLoop loop;
    modalLoop_ = &loop;
    app->modalForms_.push_back(this);
    // The window acts as an application-wide filter (TFormWindow::eventFilter) until finish
    // removes it.
    qApp->installEventFilter(window_);
    // Undoes every step of the setup, both after the loop and when OnShow raises. The form ends
    // hidden, non-modal, without resultProc and out of modalForms_.
    auto finish = [&] {
        qApp->removeEventFilter(window_);
        modalLoop_ = nullptr;
        resultProc_ = nullptr;
        window_->hide();
        window_->setWindowModality(Qt::NonModal);
        auto& m = app->modalForms_;
        m.erase(std::remove(m.begin(), m.end(), this), m.end());
    };
    try {
        ShowWindow();
        if (TNotifyEvent h = OnShow)
            h(this);
    } catch (...) {
        finish();
        throw;
    }
    // Example: OnShow calling Hide or Application->Terminate runs EndModal, modalLoop_ is null,
    // and exec is skipped.
    if (modalLoop_ == &loop)  // OnShow may have ended it already
        loop.exec();
    finish();
}

void TForm::UpdateTabChain()
{
    std::vector<QWidget*> chain;
    // Depth first, each level sorted by TabOrder. stable_sort keeps the Children() order among
    // equal values, and a control's children follow it directly. Example: A(0) and B(1) holding C
    // give A, B, C.
    std::function<void(const TFmxObject*)> collect = [&](const TFmxObject* o) {
        std::vector<TControl*> kids;
        for (TFmxObject* child : o->Children())
            if (auto* c = dynamic_cast<TControl*>(child))
                kids.push_back(c);
        std::stable_sort(kids.begin(), kids.end(),
                         [](TControl* a, TControl* b) { return a->TabOrder() < b->TabOrder(); });
        for (TControl* c : kids) {
            // Only widgets that take Tab focus join the chain, but the children of one that does
            // not are still visited.
            if (c->Widget()->focusPolicy() & Qt::TabFocus)
                chain.push_back(c->Widget());
            collect(c);
        }
    };
    collect(this);
    // With fewer than two widgets nothing is linked.
    for (size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

TButton* TForm::DefaultButton() const
{
    // Pre-order search in Children() order: the first Default button that is enabled and visible
    // within the window wins. A disabled or hidden default lets a later one be used, and
    // isVisibleTo works even while the window is hidden.
    std::function<TButton*(const TFmxObject*)> find = [&](const TFmxObject* o) -> TButton* {
        for (TFmxObject* child : o->Children()) {
            if (auto* b = dynamic_cast<TButton*>(child);
                b && b->Default() && b->Widget()->isEnabled() && b->Widget()->isVisibleTo(window_))
                return b;
            if (TButton* b = find(child))
                return b;
        }
        return nullptr;
    };
    return find(this);
}

// --- TDataModule --------------------------------------------------------------

TDataModule::TDataModule(TComponent* owner) : TComponent(owner) {}

void TDataModule::AfterConstruction()
{
    FinishCreation(this, loading_, created_, OnCreate);
}

// --- TApplication -------------------------------------------------------------

TApplicationHandle Application;

TApplication* TApplicationHandle::Get()
{
    // After ResetApplication, the next use builds a fresh object.
    if (!g_application)
        g_application = new TApplication;
    return g_application;
}

void ResetApplication()
{
    delete g_application;
    g_application = nullptr;
}

namespace {
// While a server call runs on the user-interface thread, the windows show the
// wait cursor; afterwards the cursor before it comes back.
void ShowServerWait(bool busy)
{
    // Calls from another thread, or with no GUI application, change nothing. Each true pushes an
    // override cursor and each false pops one, so nested scopes stack.
    if (!qGuiApp || QThread::currentThread() != qGuiApp->thread())
        return;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}
}  // namespace

TApplication::TApplication() : TComponent(nullptr)
{
    // The handler stays registered for the object's lifetime and is removed in the destructor.
    SetBusyHandler(&ShowServerWait);
}

TApplication::~TApplication()
{
    SetBusyHandler(nullptr);
    for (TForm* f : std::vector<TForm*>(modalForms_))
        f->EndModal();
    // The instances go while the application's own state still exists.
    while (!Components().empty())
        delete Components().back();
    // Every registered global goes back to null, so none points at an instance deleted above.
    for (Registration& r : registrations_)
        r.clearGlobal();
}

void TApplication::Initialize()
{
    EnsureQApplication();
    // The program ends through Terminate, not when its last window closes.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

int TApplication::Run()
{
    Initialize();
    try {
        for (Registration& r : registrations_) {
            if (r.created)
                continue;
            // Marked before create runs, so a second Run skips the instances made by the first.
            r.created = true;
            TComponent* instance = r.create(this);
            // The first registration that yields a form becomes the main form; data modules give
            // null here and are passed over. Example: DataModule1, wMain, wOther makes wMain the
            // main form.
            if (!mainForm_)
                mainForm_ = dynamic_cast<TForm*>(instance);
            InstanceCreated(instance);
        }
        // Example: a reference to Data.Conn when no module named Data was created fails here and
        // becomes a start-up failure with exit code 1.
        if (!pending_.empty()) {
            QStringList names;
            for (const PendingReference& p : pending_)
                names << p.module + QLatin1Char('.') + p.component;
            throw EReadError(QStringLiteral("Unresolved reference to %1").arg(names.join(QStringLiteral(", "))));
        }
        if (mainForm_)
            mainForm_->Show();
    } catch (...) {
        return HandleStartupException(std::current_exception());
    }
    // Terminate called during start-up, for example from an OnCreate handler, ends Run with 0
    // before any loop.
    if (terminated_)
        return 0;
    // A local loop rather than QApplication::exec; Terminate quits it through runLoop_.
    QEventLoop loop;
    runLoop_ = &loop;
    loop.exec();
    runLoop_ = nullptr;
    return 0;
}

void TApplication::Terminate()
{
    terminated_ = true;
    // Nested modal loops are quit too, so their ShowModal calls can return.
    for (TForm* f : std::vector<TForm*>(modalForms_))
        f->EndModal();
    if (runLoop_)
        runLoop_->quit();
}

QString TApplication::TitleFromExeName(const QString& path)
{
    // Example: "/usr/bin/MyTool.bin" gives "MyTool", then "Mytool". A name starting with a full
    // stop or a path ending in a slash gives an empty title. A leading surrogate pair is kept
    // whole.
    QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    const int first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(first) + name.mid(first).toLower();
}

QString TApplication::Title() const
{
    return TitleFromExeName(ExeName());
}

QString TApplication::ExeName() const
{
    if (!exeName_.isEmpty())
        return exeName_;
    return ExecutablePath();
}

void TApplication::SetExeName(const QString& path)
{
    exeName_ = path;
}

TComponent* TApplication::FindInstance(const QString& name) const
{
    // Case-insensitive, over the application's own components; the first match wins.
    for (TComponent* c : Components())
        if (c->Name().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void TApplication::Attach(TComponent* module, const PendingReference& ref)
{
    // A missing component raises EReadError, for example "Component Data.Conn not found".
    TComponent* c = module->FindComponent(ref.component);
    if (!c)
        throw EReadError(QStringLiteral("Component %1.%2 not found").arg(ref.module, ref.component));
    ref.attach(c);
}

void TApplication::RequireReference(const QString& moduleName, const QString& componentName,
                                    std::function<void(TComponent*)> attach)
{
    PendingReference ref{moduleName, componentName, std::move(attach)};
    // Attached at once when the module exists. Otherwise the reference waits in pending_ until
    // InstanceCreated sees a module of that name.
    if (TComponent* module = FindInstance(moduleName))
        Attach(module, ref);
    else
        pending_.push_back(std::move(ref));
}

void TApplication::InstanceCreated(TComponent* instance)
{
    std::vector<PendingReference> ready;
    // Matches leave pending_ before any attach runs, so attach callbacks that add references do
    // not disturb this loop.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->module.compare(instance->Name(), Qt::CaseInsensitive) == 0) {
            ready.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (const PendingReference& ref : ready)
        Attach(instance, ref);
}

void TApplication::SetExceptionPresenter(std::function<void(const QString&)> presenter)
{
    presenter_ = std::move(presenter);
}

void TApplication::Present(const QString& text)
{
    try {
        // Without a presenter, a critical message box titled with Title() is used, and the Qt
        // application is created first so the box can appear even before Initialize.
        if (presenter_) {
            presenter_(text);
        } else {
            EnsureQApplication();
            QMessageBox::critical(nullptr, Title(), text);
        }
    } catch (...) {
        // Nothing may leave the handler of last resort.
    }
}

void TApplication::ShowException(const QString& text)
{
    Present(text);
}

bool TApplication::HandleEventCall(const std::function<void()>& call)
{
    // EAbort is silent. Other Exception types show Message(), standard exceptions show what() read
    // as UTF-8, and anything else shows a fixed text. Every failure returns false.
    try {
        call();
        return true;
    } catch (const EAbort&) {
        // The operator asked for it: nothing to show.
    } catch (const Exception& e) {
        ShowException(e.Message());
    } catch (const std::exception& e) {
        ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowException(QStringLiteral("Unknown exception"));
    }
    return false;
}

int TApplication::HandleStartupException(std::exception_ptr error)
{
    QString className = QStringLiteral("Exception");
    QString message;
    // Example: EInvalidOperation("A form cannot have a parent") shows "EInvalidOperation: A form
    // cannot have a parent". Errors of other types are labelled "Exception".
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        className = e.ClassName();
        message = e.Message();
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown exception");
    }
    Present(QStringLiteral("%1: %2").arg(className, message));
    return 1;
}
