// Unit initializations: code a unit runs once at program start, before the
// application object is initialised, each after the units it names as used.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

struct TUnitRegistrar {
    // Declares a unit's initialization; use at namespace scope in the unit's
    // .cpp: static TUnitRegistrar reg("Name", {"UsedUnit"}, [] { ... });
    TUnitRegistrar(const char* unitName, QStringList uses, std::function<void()> init);
};

// Runs every declared initialization once, dependencies first (then by name,
// so the order never depends on link order). Later calls do nothing.
void RunUnitInitializations();
// The order in which RunUnitInitializations ran (or would run) the units.
QStringList UnitInitializationOrder();
