// Declaration of the client documents data module: queries, SQL lines,
// parameters and persistent fields.
#include "documents/u_dmVux_cl.h"

#include "platform/data/fielddecl.h"

namespace {

const TFieldDecl kLogCronFields[] = {
    {"data_log", ftDateTime},
    {"aplic", ftWideMemo},
    {"tip_mesaj", ftWideMemo},
    {"mesaj", ftWideMemo},
};

}  // namespace

void TdmVux_cl::LoadDeclaration()
{
    dsLogCron = new TPgQuery(this);
    dsLogCron->SetName(QStringLiteral("dsLogCron"));
    // Every query of the module runs on the business connection of dmCon.
    Application->RequireReference(QStringLiteral("dmCon"), QStringLiteral("conVux"), [q = dsLogCron](TComponent* c) {
        q->SetConnection(static_cast<TPgConnection*>(c));
    });
    dsLogCron->SetSQL({"select *", "from log_cron", "where data_log >= :pDataLog", ";"});
    dsLogCron->ParamByName(QStringLiteral("pDataLog")).DataType = ftDate;
    dsLogCron->ParamByName(QStringLiteral("pDataLog")).ParamType = TParamType::ptInput;
    DeclareFields(dsLogCron, this, kLogCronFields);

    dsLogCrondata_log = static_cast<TDateTimeField*>(FindComponent(QStringLiteral("dsLogCrondata_log")));
    dsLogCronaplic = static_cast<TWideMemoField*>(FindComponent(QStringLiteral("dsLogCronaplic")));
    dsLogCrontip_mesaj = static_cast<TWideMemoField*>(FindComponent(QStringLiteral("dsLogCrontip_mesaj")));
    dsLogCronmesaj = static_cast<TWideMemoField*>(FindComponent(QStringLiteral("dsLogCronmesaj")));
}
