// Declaring a dataset's persistent fields from a table.
#pragma once

#include "platform/data/dataset.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

// One persistent field, written with designated initialisers so that every
// flag is named: {.name = "emitent", .type = ftWideString, .size = 100,
// .required = true}.
struct TFieldDecl {
    const char* name;
    TFieldType type;
    int size = 0;  // text length; 0 keeps the field's default
    bool required = false;
    bool readOnly = false;
    bool calculated = false;
};

// One table made of several runs of declarations, so that a run several
// datasets share is written once.
template <std::size_t... N>
constexpr std::array<TFieldDecl, (N + ...)> JoinFieldDecls(const TFieldDecl (&... runs)[N])
{
    std::array<TFieldDecl, (N + ...)> joined{};
    std::size_t at = 0;
    ((std::copy(runs, runs + N, joined.begin() + at), at += N), ...);
    return joined;
}

// Creates one field component per entry, owned by `owner` and named after the
// dataset and the column (dsEmitent + emitent = dsEmitentemitent).
void DeclareFields(TDataSet* ds, TComponent* owner, std::span<const TFieldDecl> decls);
