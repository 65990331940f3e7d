// Components: named objects owned by a form or data module.
#pragma once

#include "platform/rtl/sysutils.h"

#include <QString>
#include <typeinfo>
#include <vector>

// A declaration names a component that is not there, or not of the class it
// expects.
class EReadError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EReadError"); }
};

// The class name of a C++ type as written in the source, without namespaces.
QString TypeClassName(const std::type_info& type);

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner = nullptr);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    const QString& Name() const { return name_; }
    void SetName(const QString& n) { name_ = n; }
    TComponent* Owner() const { return owner_; }
    const std::vector<TComponent*>& Components() const { return components_; }
    int ComponentCount() const { return int(components_.size()); }
    TComponent* FindComponent(const QString& name) const;
    // The owned component of that name, which must be a T: a declaration
    // reads its components through this, so a missing one or one of another
    // class raises EReadError naming it.
    template <class T>
    T* Component(const QString& name) const;

    // The class name as the program knows it (TPgQuery, TButton, ...).
    virtual QString ClassName() const { return QStringLiteral("TComponent"); }

    // Asks to be told (through Notification) when `other` is destroyed, so a
    // reference to it never dangles. Either side may go first.
    void FreeNotification(TComponent* other);
    void RemoveFreeNotification(TComponent* other);

protected:
    enum class TOperation { opInsert, opRemove };
    virtual void Notification(TComponent* component, TOperation operation) { (void)component; (void)operation; }

private:
    void RemoveComponent(TComponent* c);

    QString name_;
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
    bool destroying_ = false;
};

// `found` as a T; EReadError naming `name` when it is null or of another class.
[[noreturn]] void RaiseComponentReadError(const QString& name, const TComponent* found, const std::type_info& expected);
template <class T>
T* ComponentAs(TComponent* found, const QString& name)
{
    if (auto* t = dynamic_cast<T*>(found))
        return t;
    RaiseComponentReadError(name, found, typeid(T));
}

template <class T>
T* TComponent::Component(const QString& name) const
{
    return ComponentAs<T>(FindComponent(name), name_.isEmpty() ? name : name_ + QLatin1Char('.') + name);
}
