/*
 * Keeps, for each registered interface, one TIntfEntry in entries_, holding its SOAP names,
 * namespace, options and per-operation and per-parameter entries. RegisterInterface must run
 * first: every other Register call looks the interface up by GUID and name together and silently
 * does nothing when no entry exists. Each public method takes mutex_ for its whole body, and the
 * private Find relies on that lock already being held. FindInterface hands out copies, so callers
 * never keep pointers into entries_, which can reallocate on a later registration.
 */
#include "platform/soap/invokeregistry.h"

const TIntfMethEntry* TIntfEntry::FindMethod(const QString& internalName) const
{
    // A linear scan whose first match wins. The returned pointer points into Methods, so a later
    // push_back in RegisterMethodInfo can invalidate it.
    for (const TIntfMethEntry& m : Methods)
        if (m.InternalName == internalName)
            return &m;
    return nullptr;
}

std::vector<TIntfParamEntry> TIntfEntry::ParamsOf(const QString& methodName) const
{
    // Returns a copy of the list. An unknown operation name and an operation with no registered
    // parameters both give an empty vector.
    for (const auto& [name, params] : MethodParams)
        if (name == methodName)
            return params;
    return {};
}

TIntfEntry* TInvokableClassRegistry::Find(const TIntfTypeInfo& Info)
{
    // Both GUID and name must match, so one GUID registered under two names gives two separate
    // entries. There is no lock here; callers hold mutex_.
    for (TIntfEntry& e : entries_)
        if (e.Info.GUID == Info.GUID && e.Info.Name == Info.Name)
            return &e;
    return nullptr;
}

void TInvokableClassRegistry::RegisterInterface(const TIntfTypeInfo& Info, const QString& Namespace,
                                                const QString& WSDLEncoding, const QString& Doc,
                                                const QString& ExtName)
{
    std::lock_guard lock(mutex_);
    // A repeated registration is dropped whole, so the namespace, encoding and names of the first
    // call stay.
    if (Find(Info))
        return;
    TIntfEntry e;
    e.Info = Info;
    e.Namespace = Namespace;
    e.WSDLEncoding = WSDLEncoding;
    e.Documentation = Doc;
    e.ExtName = ExtName;
    if (!Namespace.isEmpty())
        e.InvokeOptions |= ioHasNamespace;
    entries_.push_back(std::move(e));
}

void TInvokableClassRegistry::RegisterDefaultSOAPAction(const TIntfTypeInfo& Info, const QString& DefSOAPAction)
{
    std::lock_guard lock(mutex_);
    // A second call replaces the stored action; the flag stays set either way.
    if (TIntfEntry* e = Find(Info)) {
        e->DefaultSOAPAction = DefSOAPAction;
        e->InvokeOptions |= ioHasDefaultSOAPAction;
    }
}

void TInvokableClassRegistry::RegisterInvokeOptions(const TIntfTypeInfo& Info, TIntfInvokeOption InvokeOption)
{
    std::lock_guard lock(mutex_);
    // Options are only ever OR-ed in; nothing here clears one.
    if (TIntfEntry* e = Find(Info))
        e->InvokeOptions |= InvokeOption;
}

void TInvokableClassRegistry::RegisterMethodInfo(const TIntfTypeInfo& Info, const QString& InternalName,
                                                 const QString& ExternalName, const QString& ReturnName,
                                                 int XMLOptions)
{
    std::lock_guard lock(mutex_);
    TIntfEntry* e = Find(Info);
    if (!e)
        return;
    TIntfMethEntry* m = nullptr;
    for (TIntfMethEntry& q : e->Methods)
        if (q.InternalName == InternalName)
            m = &q;
    if (!m) {
        // A new entry starts empty; the three assignments below then overwrite it, so a repeated
        // call replaces every earlier value of that operation.
        e->Methods.push_back(TIntfMethEntry{InternalName, {}, {}, 0});
        m = &e->Methods.back();
    }
    m->ExternalName = ExternalName;
    m->ReturnName = ReturnName;
    m->XMLOptions = XMLOptions;
}

void TInvokableClassRegistry::RegisterParamInfo(const TIntfTypeInfo& Info, const QString& MethodName,
                                                const QString& InternalParamName,
                                                const QString& ExternalParamName, const QString& Namespace,
                                                int XMLOptions)
{
    std::lock_guard lock(mutex_);
    TIntfEntry* e = Find(Info);
    if (!e)
        return;
    std::vector<TIntfParamEntry>* params = nullptr;
    // MethodParams is keyed by operation name independently of Methods, so parameters can be
    // registered for an operation that has no TIntfMethEntry.
    for (auto& [name, list] : e->MethodParams)
        if (name == MethodName)
            params = &list;
    if (!params) {
        e->MethodParams.emplace_back(MethodName, std::vector<TIntfParamEntry>{});
        // Taken right after emplace_back, with no other insertion before its use in this call, so
        // the pointer is still valid.
        params = &e->MethodParams.back().second;
    }
    TIntfParamEntry* p = nullptr;
    for (TIntfParamEntry& q : *params)
        if (q.InternalName == InternalParamName)
            p = &q;
    if (!p) {
        params->push_back(TIntfParamEntry{InternalParamName, {}, {}, 0});
        p = &params->back();
    }
    p->ExternalName = ExternalParamName;
    p->Namespace = Namespace;
    p->XMLOptions = XMLOptions;
}

std::optional<TIntfEntry> TInvokableClassRegistry::FindInterface(const QString& name) const
{
    std::lock_guard lock(mutex_);
    // The earliest registration with that name wins, even when later entries carry other GUIDs.
    for (const TIntfEntry& e : entries_)
        if (e.Info.Name == name)
            return e;
    return std::nullopt;
}

std::optional<TIntfEntry> TInvokableClassRegistry::FindInterface(const QUuid& guid) const
{
    std::lock_guard lock(mutex_);
    for (const TIntfEntry& e : entries_)
        if (e.Info.GUID == guid)
            return e;
    return std::nullopt;
}

TInvokableClassRegistry& InvRegistry()
{
    // Built on the first call; the language makes this initialisation thread-safe.
    static TInvokableClassRegistry registry;
    return registry;
}
