// Forms, data modules and the application object that creates them, runs the
// event loop and shows the exceptions that leave event handlers.
#pragma once

#include "platform/ui/controls.h"

#include <QString>
#include <exception>
#include <functional>
#include <type_traits>
#include <vector>

class QEventLoop;
class QWidget;
class TButton;
class TFormWindow;

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;

class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EInvalidOperation"); }
};

// A top-level window. A derived form loads its declaration in its constructor
// (creates its components, sets their properties, binds its handlers); change
// events written by the program stay quiet until AfterConstruction, which then
// runs OnCreate.
class TForm : public TFmxObject {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    // Creates a component of class T owned by the form, under that name; a
    // control is placed on `parent`, the form itself when none is given.
    template <class T>
    T* Add(const QString& name, TFmxObject* parent = nullptr)
    {
        auto* c = new T(this);
        c->SetName(name);
        if constexpr (std::is_base_of_v<TControl, T>)
            c->SetParent(parent ? parent : this);
        return c;
    }

    // The window itself; its close() is what the window's close box does.
    QWidget* Window() const;
    QWidget* ContainerWidget() const override;
    QSizeF ClientSize() const override;
    // A form has no parent.
    void SetParent(TFmxObject* parent) override;

    QString Caption() const;
    void SetCaption(const QString& c);
    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientWidth(int w);
    void SetClientHeight(int h);
    int Left() const;
    int Top() const;
    void SetLeft(int x);
    void SetTop(int y);

    bool Visible() const;
    // True shows the form (see Show); false hides it.
    void SetVisible(bool v);
    // Hidden: the window appears, is activated, and then OnShow runs (an
    // exception from OnShow leaves Show). Visible: the window is only brought
    // to the front and activated.
    void Show();
    void Hide();
    // Like the close box: a modal form closes with mrCancel; the main form
    // ends the program; any other form is hidden and keeps its state.
    void Close();

    // Shows the form modally and returns once it has closed. When its modal
    // result becomes non-zero (a button, the program) or its close box is
    // pressed (mrCancel), resultProc runs with the result while the form is
    // still shown. From the moment the result is set until then, the form
    // takes no input: keys and clicks already queued for it are dropped, and
    // its close box leaves the result as it is. If resultProc raises, its text
    // is shown, the modal result goes back to mrNone and the form stays open
    // and takes input again; otherwise the form is hidden and ShowModal
    // returns. An exception from OnShow leaves ShowModal after the form is
    // hidden again.
    void ShowModal(std::function<void(TModalResult)> resultProc);
    bool IsModal() const { return modalLoop_ != nullptr; }
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult r);

    // The control that gets the focus when the form is shown.
    TControl* ActiveControl() const { return activeControl_; }
    void SetActiveControl(TControl* c);
    // Whether the window is the active window.
    bool Active() const { return active_; }

    bool Loading() const { return loading_; }
    // Ends the loading of the declaration and runs OnCreate (once).
    void AfterConstruction();

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

private:
    friend class TFormWindow;
    friend class TApplication;
    void ShowWindow();
    void UpdateTabChain();
    TButton* DefaultButton() const;
    bool CloseRequested();
    // Shown modally with a result set that has not been taken yet.
    bool ModalResultPending() const { return modalLoop_ && modalResult_ != mrNone; }
    void ActivationChanged(bool active);
    void ScheduleModalCheck();
    void CheckModalClose();
    void EndModal();

    TFormWindow* window_ = nullptr;
    bool loading_ = true;
    bool created_ = false;
    bool active_ = false;
    TControl* activeControl_ = nullptr;
    TModalResult modalResult_ = mrNone;
    QEventLoop* modalLoop_ = nullptr;
    std::function<void(TModalResult)> resultProc_;
    bool modalCheckPending_ = false;
};

// A non-visual container of components: connections, queries, ...
class TDataModule : public TComponent {
public:
    explicit TDataModule(TComponent* owner);
    // Creates a component of class T owned by the module, under that name.
    template <class T>
    T* Add(const QString& name)
    {
        auto* c = new T(this);
        c->SetName(name);
        return c;
    }
    QString ClassName() const override { return TypeClassName(typeid(*this)); }
    bool Loading() const { return loading_; }
    void AfterConstruction();
    TNotifyEvent OnCreate;

private:
    bool loading_ = true;
    bool created_ = false;
};

// The application object: owns every form and data module, creates the
// registered ones when it runs, and runs the event loop. While it exists, a
// server call on the user-interface thread (TBusyScope) shows the wait cursor.
class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    QString ClassName() const override { return QStringLiteral("TApplication"); }

    // Makes sure the Qt application exists (created here when main did not).
    void Initialize();

    // Registers a form or data module class and the global that will hold its
    // instance; Run creates the instances in registration order.
    template <class T>
    void CreateForm(T*& global)
    {
        static_assert(std::is_base_of_v<TForm, T> || std::is_base_of_v<TDataModule, T>,
                      "CreateForm registers forms and data modules");
        T** slot = &global;
        Registration r;
        r.create = [slot](TApplication* app) -> TComponent* {
            T* instance = new T(app);
            *slot = instance;
            instance->AfterConstruction();
            return instance;
        };
        r.clearGlobal = [slot] { *slot = nullptr; };
        registrations_.push_back(std::move(r));
    }

    // Creates the registered instances in order (each: constructed with the
    // application as owner, stored in its global, OnCreate run, then the
    // pending references naming it attached), makes the first form the main
    // form and shows it, and runs the event loop until Terminate. Returns the
    // exit code: 0, or 1 after a start-up failure, which is shown as the
    // exception's class name and message.
    int Run();
    void Terminate();
    bool Terminated() const { return terminated_; }
    TForm* MainForm() const { return mainForm_; }

    // The title: the executable's file name as the program started under it
    // (ExecutablePath), without folder, cut at its first full stop, every
    // character after the first in lower case.
    QString Title() const;
    static QString TitleFromExeName(const QString& path);
    QString ExeName() const;
    void SetExeName(const QString& path);

    // A declaration's reference to a component of another module (form or
    // data module, by instance name). Attached at once when that module
    // exists, else right after it is created by Run; a reference still open
    // when the event loop would start is a start-up failure.
    void RequireReference(const QString& moduleName, const QString& componentName,
                          std::function<void(TComponent*)> attach);
    // The same for a reference that must be a T (EReadError naming it when
    // the component is of another class): attach receives the T.
    template <class T, class Attach>
    void RequireReference(const QString& moduleName, const QString& componentName, Attach attach)
    {
        RequireReference(moduleName, componentName,
                         std::function<void(TComponent*)>(
                             [name = moduleName + QLatin1Char('.') + componentName, attach](TComponent* c) {
                                 attach(ComponentAs<T>(c, name));
                             }));
    }
    // Attaches the waiting references that name this instance.
    void InstanceCreated(TComponent* instance);

    // Replaces the message box that shows exceptions (tests record them).
    void SetExceptionPresenter(std::function<void(const QString& text)> presenter);
    // The default exception handler: shows the text and returns.
    void ShowException(const QString& text);
    // Runs event code, showing what it raises; false when it raised.
    bool HandleEventCall(const std::function<void()>& call);
    // For main: shows a start-up failure (class name and message) and gives
    // the exit code 1.
    int HandleStartupException(std::exception_ptr error);

private:
    friend class TForm;
    struct Registration {
        std::function<TComponent*(TApplication*)> create;
        std::function<void()> clearGlobal;
        bool created = false;
    };
    struct PendingReference {
        QString module;
        QString component;
        std::function<void(TComponent*)> attach;
    };

    static void Attach(TComponent* module, const PendingReference& ref);
    TComponent* FindInstance(const QString& name) const;
    void Present(const QString& text);

    std::vector<Registration> registrations_;
    std::vector<PendingReference> pending_;
    std::vector<TForm*> modalForms_;
    std::function<void(const QString&)> presenter_;
    TForm* mainForm_ = nullptr;
    TForm* activeForm_ = nullptr;
    QEventLoop* runLoop_ = nullptr;
    bool terminated_ = false;
    QString exeName_;
};

// The global application object, created on first use:
//   Application->Initialize(); Application->CreateForm(wMain); Application->Run();
class TApplicationHandle {
public:
    TApplication* operator->() const { return Get(); }
    TApplication& operator*() const { return *Get(); }
    operator TApplication*() const { return Get(); }
    static TApplication* Get();
};
extern TApplicationHandle Application;

// Destroys the application object with every instance it owns (globals
// registered with CreateForm go back to null); the next use makes a new one.
void ResetApplication();

// Creates a form or data module outside Run, as Run does: constructs it (the
// declaration loads), runs OnCreate, and, when the application owns it,
// attaches the references waiting for it.
template <class T>
T* CreateFormInstance(TComponent* owner)
{
    T* instance = new T(owner);
    instance->AfterConstruction();
    if (owner == Application.Get())
        Application->InstanceCreated(instance);
    return instance;
}
