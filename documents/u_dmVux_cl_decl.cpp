// Declaration of the client documents data module: queries, SQL lines,
// parameters and persistent fields.
#include "documents/u_dmVux_cl.h"

#include "platform/data/fielddecl.h"

namespace {

const TFieldDecl kLogCronFields[] = {
    {.name = "data_log", .type = ftDateTime},
    {.name = "aplic", .type = ftWideMemo},
    {.name = "tip_mesaj", .type = ftWideMemo},
    {.name = "mesaj", .type = ftWideMemo},
};

}  // namespace

void TdmVux_cl::LoadDeclaration()
{
    dsLogCron = Add<TPgQuery>("dsLogCron");
    // Every query of the module runs on the business connection of dmCon.
    Application->RequireReference<TPgConnection>("dmCon", "conVux",
                                                 [q = dsLogCron](TPgConnection* c) { q->SetConnection(c); });
    dsLogCron->SetSQL({"select *", "from log_cron", "where data_log >= :pDataLog", ";"});
    dsLogCron->ParamByName(QStringLiteral("pDataLog")).DataType = ftDate;
    dsLogCron->ParamByName(QStringLiteral("pDataLog")).ParamType = TParamType::ptInput;
    DeclareFields(dsLogCron, this, kLogCronFields);

    dsLogCrondata_log = Component<TDateTimeField>("dsLogCrondata_log");
    dsLogCronaplic = Component<TWideMemoField>("dsLogCronaplic");
    dsLogCrontip_mesaj = Component<TWideMemoField>("dsLogCrontip_mesaj");
    dsLogCronmesaj = Component<TWideMemoField>("dsLogCronmesaj");
}
