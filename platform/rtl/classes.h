// Components: named objects owned by a form or data module.
#pragma once

#include "platform/rtl/sysutils.h"

#include <QString>
#include <vector>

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
