// Client documents data module: the business database's client-document
// datasets. The scheduled-jobs log query dsLogCron feeds the log screen.
#pragma once

#include "platform/data/pgquery.h"
#include "platform/ui/forms.h"

class TdmVux_cl : public TDataModule {
public:
    explicit TdmVux_cl(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TdmVux_cl"); }

    // Components, in declaration order. The document queries, commands,
    // stored-function calls, data sources and bind sources of the module
    // join them here, each with its persistent fields and event handlers.
    TPgQuery* dsLogCron = nullptr;

    // Persistent fields of dsLogCron.
    TDateTimeField* dsLogCrondata_log = nullptr;
    TWideMemoField* dsLogCronaplic = nullptr;
    TWideMemoField* dsLogCrontip_mesaj = nullptr;
    TWideMemoField* dsLogCronmesaj = nullptr;

private:
    void LoadDeclaration();  // u_dmVux_cl_decl.cpp
};

extern TdmVux_cl* dmVux_cl;
