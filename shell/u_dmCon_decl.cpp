// Declaration of the connection data module: connections, queries, SQL
// lines and persistent fields.
#include "shell/u_dmCon.h"

#include "platform/data/fielddecl.h"
#include "shell/settings.h"

namespace {

// The persistent fields, one array a query (kFields_dsEmitent ...).
#define BEGIN_FIELDS VDZ_FIELD_DECLS_BEGIN
#define END_FIELDS VDZ_FIELD_DECLS_END
#define FIELD(...) VDZ_FIELD_DECL(TdmCon, __VA_ARGS__)
#include "shell/u_dmCon_fields.inc"
#undef FIELD
#undef END_FIELDS
#undef BEGIN_FIELDS

// Every connection: the service account of the settings file, no prompt,
// disconnected mode, Unicode, SSL off until the login sets it. Its settings
// file section bears its name.
TPgConnection* NewConnection(TdmCon* dm, const QString& name, const QString& defaultDatabase)
{
    const TSettings& s = TSettings::Instance();
    const TConnectionSettings cs = s.Connection(name, defaultDatabase);
    auto* c = dm->Add<TPgConnection>(name);
    c->SetServer(cs.Server);
    c->SetPort(cs.Port);
    c->SetDatabase(cs.Database);
    c->SetUsername(s.AccountUserName());
    c->SetPassword(s.AccountPassword());
    c->ApplicationName = ProgramApplicationName();
    c->LoginPrompt = false;
    c->Options.DisconnectedMode = true;
    c->Options.UseUnicode = true;
    return c;
}

}  // namespace

void TdmCon::LoadDeclaration()
{
    // The components in their declared order, which is the module's component
    // order; the queries are tied to their connection once it exists.
    dsEmitent = Add<TPgQuery>("dsEmitent");
    dsAplicatieMob = Add<TPgQuery>("dsAplicatieMob");
    dsEu = Add<TPgQuery>("dsEu");
    dsMoneda = Add<TPgQuery>("dsMoneda");
    dsDataPostgreSQL = Add<TPgQuery>("dsDataPostgreSQL");
    dsConfigVux = Add<TPgQuery>("dsConfigVux");
    o_cl_doc_verif_list = Add<TPgStoredProc>("o_cl_doc_verif_list");
    conVux = NewConnection(this, "conVux", QStringLiteral("vux1"));
    conVuxMob = NewConnection(this, "conVuxMob", QStringLiteral("vux_mob"));
    conVuxGen = NewConnection(this, "conVuxGen", QStringLiteral("vux_gen"));
    dsSuperLoginLogApl = Add<TPgQuery>("dsSuperLoginLogApl");
    dsAplicatieMobEmitent = Add<TPgQuery>("dsAplicatieMobEmitent");

    // Every query runs on the business connection; its parameters are input
    // strings and its persistent fields follow the query's.
    const struct {
        TPgQuery* query;
        QStringList sql;
        std::span<const TFieldDecl> fields;
    } queries[] = {
        {dsEmitent, {"select *", "from emitent", "where emitent = :pEmitent", "  and operator_parola = :pP"},
         kFields_dsEmitent},
        {dsAplicatieMob,
         {"select *", "from aplicatie_mob", "where lower(aplicatie_mob) = lower(:pAplicatieMob)", "  and activ", ";"},
         {}},
        {dsEu, {"select *", "from eu", ";"}, kFields_dsEu},
        {dsMoneda, {"select moneda", "from moneda", "where not discontinued", "order by moneda", ";"}, kFields_dsMoneda},
        {dsDataPostgreSQL,
         {"select current_timestamp as data_postgresql,", "       localtimestamp as data_postgresql_lt,",
          "       to_char(current_timestamp, 'YYYYMMDDHH24MISSUS') as data_postgresql_fmt", ";"},
         kFields_dsDataPostgreSQL},
        {dsConfigVux, {"select *", "from config_vux", ";"}, kFields_dsConfigVux},
        {dsSuperLoginLogApl, {"select utiliz,", "       aplic,", "       actiune", "from super_login_log_apl", ";"},
         kFields_dsSuperLoginLogApl},
        {dsAplicatieMobEmitent,
         {"select *", "from aplicatie_mob_emitent", "where lower(aplicatie_mob) = lower(:pAplicatieMob)",
          "  and emitent              = :pEmitent", ";"},
         kFields_dsAplicatieMobEmitent},
    };
    for (const auto& q : queries) {
        q.query->SetConnection(conVux);
        q.query->SetSQL(q.sql);
        for (int i = 0; i < q.query->Params().Count(); ++i)
            q.query->Params()[i].DataType = ftString;
        DeclareFields(q.query, this, q.fields);
    }

    o_cl_doc_verif_list->SetConnection(conVux);
    o_cl_doc_verif_list->StoredProcName = QStringLiteral("o_cl_doc_verif_list:0");
    o_cl_doc_verif_list->SQL() = QStringList{"SELECT o_cl_doc_verif_list(:p_data_doc, :p_tip_doc, :p_nr_doc)"};
    TParams& params = o_cl_doc_verif_list->Params();
    params.Add(QStringLiteral("result"), ftBoolean, TParamType::ptResult);
    params.Add(QStringLiteral("p_data_doc"), ftDate, TParamType::ptInput);
    params.Add(QStringLiteral("p_tip_doc"), ftWideString, TParamType::ptInput).SetValue(QString(""));
    params.Add(QStringLiteral("p_nr_doc"), ftWideString, TParamType::ptInput).SetValue(QString(""));

    OnCreate = [this](TObject* sender) { DataModuleCreate(sender); };
}
