/*
 * Walks a declaration table and creates one field per entry, setting its name, size, flags and
 * kind, attaching it to the dataset in table order, then letting `keep` store it.
 */
#include "platform/data/fielddecl.h"

void DeclareFields(TDataSet* ds, TComponent* owner, std::span<const TFieldDecl> decls)
{
    for (const TFieldDecl& d : decls) {
        TField* f = CreateFieldForType(d.type, owner);
        f->FieldName = QString::fromLatin1(d.name);
        f->SetName(ds->Name() + f->FieldName);
        if (d.size > 0)
            f->Size = d.size;
        f->Required = d.required;
        f->ReadOnly = d.readOnly;
        if (d.calculated)
            f->FieldKind = TFieldKind::fkCalculated;
        f->SetDataSet(ds);
        if (d.keep)
            d.keep(owner, f);
    }
}
