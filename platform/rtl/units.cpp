/*
 * Registrars fill one name-keyed map during static initialisation; RunUnitInitializations walks it
 * depth-first, listing each unit after the units it uses, and runs each init once.
 */
#include "platform/rtl/units.h"

#include <map>
#include <set>

namespace {
struct UnitEntry {
    QStringList uses;
    std::function<void()> init;
};

std::map<QString, UnitEntry>& Units()
{
    // A function-local static is built on its first call, so registrars running during any file's
    // static initialisation find it constructed.
    static std::map<QString, UnitEntry> units;
    return units;
}

bool& Ran()
{
    static bool ran = false;
    return ran;
}

void Visit(const QString& name, std::set<QString>& done, std::set<QString>& active, QStringList& order)
{
    if (done.count(name) || active.count(name))
        return;  // a cycle is broken at the unit already on the way
    auto it = Units().find(name);
    if (it == Units().end())
        return;  // a used unit without an initialization of its own
    active.insert(name);
    for (const QString& u : it->second.uses)
        Visit(u, done, active, order);
    active.erase(name);
    done.insert(name);
    order << name;
}
}  // namespace

TUnitRegistrar::TUnitRegistrar(const char* unitName, QStringList uses, std::function<void()> init)
{
    // Registering a name again replaces its earlier entry.
    Units()[QString::fromLatin1(unitName)] = UnitEntry{std::move(uses), std::move(init)};
}

QStringList UnitInitializationOrder()
{
    std::set<QString> done, active;
    QStringList order;
    for (const auto& [name, entry] : Units())
        Visit(name, done, active, order);
    return order;
}

void RunUnitInitializations()
{
    if (Ran())
        return;
    // Set before running, so an init that calls back in returns at once.
    Ran() = true;
    for (const QString& name : UnitInitializationOrder())
        if (Units()[name].init)
            Units()[name].init();
}
