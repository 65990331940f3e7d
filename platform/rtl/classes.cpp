/*
 * Implements component ownership, mutual destruction notices and the class-name helpers behind
 * EReadError. A component built with an owner joins the owner's list and is deleted by it, newest
 * first. FreeNotification links two components both ways, so whichever is destroyed first tells
 * the other through Notification and unlinks itself.
 */
#include "platform/rtl/classes.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

// Demangles type.name(), freeing the buffer with std::free, and falls back to the raw name when
// that fails. It then drops everything up to the last "::", so a::TButton gives TButton.
QString TypeClassName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    QString s = QString::fromLatin1(status == 0 && name ? name.get() : type.name());
    const int scope = s.lastIndexOf(QLatin1String("::"));
    return scope >= 0 ? s.mid(scope + 2) : s;
}

void RaiseComponentReadError(const QString& name, const TComponent* found, const std::type_info& expected)
{
    // Always throws: a null found means no such name; otherwise the message names the class found
    // and the one expected.
    if (!found)
        throw EReadError(QStringLiteral("Component %1 not found").arg(name));
    throw EReadError(
        QStringLiteral("Component %1 is a %2, not a %3").arg(name, found->ClassName(), TypeClassName(expected)));
}

TComponent::TComponent(TComponent* owner) : owner_(owner)
{
    if (owner_)
        owner_->components_.push_back(this);
}

TComponent::~TComponent()
{
    destroying_ = true;
    // The list is copied and cleared before any Notification runs, so a handler that unlinks from
    // this cannot disturb the loop. Each partner drops this from its own list before hearing
    // opRemove.
    const auto notify = freeNotifies_;
    freeNotifies_.clear();
    for (TComponent* c : notify) {
        auto& v = c->freeNotifies_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        c->Notification(this, TOperation::opRemove);
    }
    // Owned components go in reverse order of creation.
    while (!components_.empty()) {
        TComponent* c = components_.back();
        components_.pop_back();
        // Nulling owner_ keeps the child's destructor from erasing itself from components_ while
        // this loop empties it.
        c->owner_ = nullptr;
        delete c;
    }
    // A component destroyed on its own leaves its owner's list, so the owner never deletes it a
    // second time.
    if (owner_ && !owner_->destroying_)
        owner_->RemoveComponent(this);
}

void TComponent::RemoveComponent(TComponent* c)
{
    components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
}

TComponent* TComponent::FindComponent(const QString& name) const
{
    // Case-insensitive, first match in creation order, direct children only; nullptr when none
    // matches.
    for (TComponent* c : components_)
        if (c->Name().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void TComponent::FreeNotification(TComponent* other)
{
    // Each side enters the other's list once, however often this is called.
    if (!other || other == this)
        return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), other) == freeNotifies_.end())
        freeNotifies_.push_back(other);
    if (std::find(other->freeNotifies_.begin(), other->freeNotifies_.end(), this) == other->freeNotifies_.end())
        other->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* other)
{
    if (!other)
        return;
    // Unlinks both directions without calling Notification.
    freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), other), freeNotifies_.end());
    other->freeNotifies_.erase(std::remove(other->freeNotifies_.begin(), other->freeNotifies_.end(), this), other->freeNotifies_.end());
}
