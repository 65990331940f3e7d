// Declaring a dataset's persistent fields from a table, and the field lists
// that give a module one typed member per field.
#pragma once

#include "platform/data/dataset.h"

#include <span>

// One persistent field, written with designated initialisers so that every
// flag is named: {.name = "emitent", .type = ftWideString, .size = 100,
// .required = true}. `keep`, when set, stores the created field in its
// owner's member.
struct TFieldDecl {
    const char* name;
    TFieldType type;
    int size = 0;  // text length; 0 keeps the field's default
    bool required = false;
    bool readOnly = false;
    bool calculated = false;
    void (*keep)(TComponent* owner, TField* field) = nullptr;
};

// Creates one field component per entry, owned by `owner` and named after the
// dataset and the column (dsEmitent + emitent = dsEmitentemitent).
void DeclareFields(TDataSet* ds, TComponent* owner, std::span<const TFieldDecl> decls);

// The field class that CreateFieldForType makes for a declared type.
template <TFieldType> struct TFieldClassFor;
template <> struct TFieldClassFor<ftWideString> { using type = TWideStringField; };
template <> struct TFieldClassFor<ftWideMemo> { using type = TWideMemoField; };
template <> struct TFieldClassFor<ftBoolean> { using type = TBooleanField; };
template <> struct TFieldClassFor<ftDate> { using type = TDateField; };
template <> struct TFieldClassFor<ftDateTime> { using type = TDateTimeField; };
template <> struct TFieldClassFor<ftInteger> { using type = TIntegerField; };
template <> struct TFieldClassFor<ftLargeint> { using type = TLargeintField; };
template <> struct TFieldClassFor<ftFloat> { using type = TFloatField; };

// ---------------------------------------------------------------------------
// Field lists. A module writes the fields of its datasets once, in a list file
// that its header and its declaration both include, one line a field:
//
//     #define DATASET dsEmitent
//     BEGIN_FIELDS
//     FIELD(emitent, text(100), required)
//     FIELD(data_ins, date, required)
//     FIELD(da_nu_fact_ci_rosu, boolean)
//     END_FIELDS
//     #undef DATASET
//
// Kinds: date, datetime, text(N), memo, boolean, float, integer, int64. Marks,
// after the kind: required, readonly, calculated.
//
// The header expands the list into typed members (TWideStringField*
// dsEmitentemitent), inside the class:
//
//     #define VDZ_FIELD_LIST "shell/u_dmCon_fields.inc"
//     #include "platform/data/fieldmembers.inc"
//
// and the declaration into one array per dataset (kFields_dsEmitent) whose
// entries keep the created field in that member:
//
//     #define VDZ_FIELD_LIST "shell/u_dmCon_fields.inc"
//     #define VDZ_FIELD_OWNER TdmCon
//     #include "platform/data/fielddecls.inc"

struct TFieldShape {
    TFieldType type;
    int size = 0;
};

enum : unsigned { kFieldRequired = 1, kFieldReadOnly = 2, kFieldCalculated = 4 };

constexpr TFieldDecl MakeFieldDecl(const char* name, TFieldShape kind, unsigned marks,
                                   void (*keep)(TComponent*, TField*))
{
    return {.name = name,
            .type = kind.type,
            .size = kind.size,
            .required = (marks & kFieldRequired) != 0,
            .readOnly = (marks & kFieldReadOnly) != 0,
            .calculated = (marks & kFieldCalculated) != 0,
            .keep = keep};
}

#define VDZ_FIELD_KIND_date TFieldShape{ftDate}
#define VDZ_FIELD_KIND_datetime TFieldShape{ftDateTime}
#define VDZ_FIELD_KIND_text(n) TFieldShape{ftWideString, n}
#define VDZ_FIELD_KIND_memo TFieldShape{ftWideMemo}
#define VDZ_FIELD_KIND_boolean TFieldShape{ftBoolean}
#define VDZ_FIELD_KIND_float TFieldShape{ftFloat}
#define VDZ_FIELD_KIND_integer TFieldShape{ftInteger}
#define VDZ_FIELD_KIND_int64 TFieldShape{ftLargeint}

#define VDZ_FIELD_MARK_required kFieldRequired
#define VDZ_FIELD_MARK_readonly kFieldReadOnly
#define VDZ_FIELD_MARK_calculated kFieldCalculated

#define VDZ_FIELD_MARKS(...) (0u __VA_OPT__(VDZ_FIELD_MARKS1_(__VA_ARGS__)))
#define VDZ_FIELD_MARKS1_(m, ...) | VDZ_FIELD_MARK_##m __VA_OPT__(VDZ_FIELD_MARKS2_(__VA_ARGS__))
#define VDZ_FIELD_MARKS2_(m, ...) | VDZ_FIELD_MARK_##m __VA_OPT__(VDZ_FIELD_MARKS3_(__VA_ARGS__))
#define VDZ_FIELD_MARKS3_(m) | VDZ_FIELD_MARK_##m

#define VDZ_FIELD_CAT(a, b) VDZ_FIELD_CAT_(a, b)
#define VDZ_FIELD_CAT_(a, b) a##b

// One typed member, named after DATASET and the column.
#define VDZ_FIELD_MEMBER(name, kind, ...) VDZ_FIELD_MEMBER_(VDZ_FIELD_CAT(DATASET, name), kind)
#define VDZ_FIELD_MEMBER_(member, kind) TFieldClassFor<(VDZ_FIELD_KIND_##kind).type>::type* member = nullptr;

// One entry of DATASET's declaration array in a module of class Owner.
#define VDZ_FIELD_DECL(Owner, name, kind, ...) \
    VDZ_FIELD_DECL_(Owner, VDZ_FIELD_CAT(DATASET, name), name, kind, __VA_ARGS__)
#define VDZ_FIELD_DECL_(Owner, member, name, kind, ...)                                                   \
    MakeFieldDecl(#name, VDZ_FIELD_KIND_##kind, VDZ_FIELD_MARKS(__VA_ARGS__),                             \
                  +[](TComponent* owner, TField* field) {                                                \
                      static_cast<Owner*>(owner)->member =                                               \
                          static_cast<TFieldClassFor<(VDZ_FIELD_KIND_##kind).type>::type*>(field);       \
                  }),

// The array of DATASET's declarations: kFields_<DATASET>.
#define VDZ_FIELD_DECLS_BEGIN constexpr TFieldDecl VDZ_FIELD_CAT(kFields_, DATASET)[] = {
#define VDZ_FIELD_DECLS_END };
