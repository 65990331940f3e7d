// Declaring a dataset's persistent fields from a table.
#pragma once

#include "platform/data/dataset.h"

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

// Creates one field component per entry, owned by `owner` and named after the
// dataset and the column (dsEmitent + emitent = dsEmitentemitent).
void DeclareFields(TDataSet* ds, TComponent* owner, std::span<const TFieldDecl> decls);
