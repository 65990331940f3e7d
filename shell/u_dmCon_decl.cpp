// Declaration of the connection data module: connections, queries, SQL
// lines and persistent fields.
#include "shell/u_dmCon.h"

#include "platform/bind/declare.h"
#include "shell/settings.h"

namespace {

// The persistent fields, one array a query (kFields_dsEmitent ...).
#define VDZ_FIELD_LIST "shell/u_dmCon_fields.inc"
// Both macros are defined just before the include that reads them; kQueries below refers to the
// kFields_ arrays that include yields, so it has to come first.
#define VDZ_FIELD_OWNER TdmCon
#include "platform/data/fielddecls.inc"

// The statements. Every query runs on the business connection; its
// parameters are input strings.
const char* const kSqlEmitent[] = {"select *", "from emitent", "where emitent = :pEmitent", "  and operator_parola = :pP"};
// Both sides are compared in lower case, so the application title that Button1Click passes as
// pAplicatieMob matches whatever its capitalisation; only active rows count.
const char* const kSqlAplicatieMob[] = {"select *", "from aplicatie_mob",
                                        "where lower(aplicatie_mob) = lower(:pAplicatieMob)", "  and activ", ";"};
// No parameters: the login opens this query, or refreshes it if it is already open, and reads
// jas_ip from its current row.
const char* const kSqlEu[] = {"select *", "from eu", ";"};
// Discontinued currencies are left out, and the rest come sorted by code.
const char* const kSqlMoneda[] = {"select moneda", "from moneda", "where not discontinued", "order by moneda", ";"};
// One row with the server clock in three forms: with time zone, local, and a fixed-width string of
// digits down to microseconds.
const char* const kSqlDataPostgreSQL[] = {"select current_timestamp as data_postgresql,",
                                          "       localtimestamp as data_postgresql_lt,",
                                          "       to_char(current_timestamp, 'YYYYMMDDHH24MISSUS') as data_postgresql_fmt",
                                          ";"};
const char* const kSqlConfigVux[] = {"select *", "from config_vux", ";"};
// Only the three columns that the login fills when it appends its log row: user, application and
// action.
const char* const kSqlSuperLoginLogApl[] = {"select utiliz,", "       aplic,", "       actiune",
                                            "from super_login_log_apl", ";"};
// The same case-insensitive application match as kSqlAplicatieMob, narrowed to one user; the login
// reads rol from it, and gets an empty role when no row comes.
const char* const kSqlAplicatieMobEmitent[] = {"select *", "from aplicatie_mob_emitent",
                                               "where lower(aplicatie_mob) = lower(:pAplicatieMob)",
                                               "  and emitent              = :pEmitent", ";"};

// Each name matches a placeholder in kSqlEmitent; the password goes in as pP.
const TParamDecl kPEmitent[] = {{"pEmitent", ftString}, {"pP", ftString}};
const TParamDecl kPAplicatieMob[] = {{"pAplicatieMob", ftString}};
const TParamDecl kPAplicatieMobEmitent[] = {{"pAplicatieMob", ftString}, {"pEmitent", ftString}};

using M = TdmCon;
// Each entry ties a member that LoadDeclaration has already created to its statement, fields,
// parameters and connection. Every entry names conVux, whose server, port and database the login
// later points at the company's own database.
const TQueryDecl<M> kQueries[] = {
    {.member = &M::dsEmitent, .name = "dsEmitent", .sql = kSqlEmitent, .fields = kFields_dsEmitent,
     .params = kPEmitent, .connection = "conVux"},
    {.member = &M::dsAplicatieMob, .name = "dsAplicatieMob", .sql = kSqlAplicatieMob, .params = kPAplicatieMob,
     .connection = "conVux"},
    {.member = &M::dsEu, .name = "dsEu", .sql = kSqlEu, .fields = kFields_dsEu, .connection = "conVux"},
    {.member = &M::dsMoneda, .name = "dsMoneda", .sql = kSqlMoneda, .fields = kFields_dsMoneda, .connection = "conVux"},
    {.member = &M::dsDataPostgreSQL, .name = "dsDataPostgreSQL", .sql = kSqlDataPostgreSQL,
     .fields = kFields_dsDataPostgreSQL, .connection = "conVux"},
    {.member = &M::dsConfigVux, .name = "dsConfigVux", .sql = kSqlConfigVux, .fields = kFields_dsConfigVux,
     .connection = "conVux"},
    {.member = &M::dsSuperLoginLogApl, .name = "dsSuperLoginLogApl", .sql = kSqlSuperLoginLogApl,
     .fields = kFields_dsSuperLoginLogApl, .connection = "conVux"},
    {.member = &M::dsAplicatieMobEmitent, .name = "dsAplicatieMobEmitent", .sql = kSqlAplicatieMobEmitent,
     .fields = kFields_dsAplicatieMobEmitent, .params = kPAplicatieMobEmitent, .connection = "conVux"},
};

// The document check: declared only, nothing runs it.
const TParamDecl kPClDocVerifList[] = {{"result", ftBoolean, TParamType::ptResult},
                                       {"p_data_doc", ftDate},
                                       {"p_tip_doc", ftWideString, TParamType::ptInput, ""},
                                       {"p_nr_doc", ftWideString, TParamType::ptInput, ""}};
// The call text's placeholders match the three input names in kPClDocVerifList; p_tip_doc and
// p_nr_doc default to empty, and p_data_doc has no default.
const TProcDecl<M> kProcs[] = {
    {&M::o_cl_doc_verif_list, "o_cl_doc_verif_list", "o_cl_doc_verif_list:0",
     "SELECT o_cl_doc_verif_list(:p_data_doc, :p_tip_doc, :p_nr_doc)", kPClDocVerifList, "conVux"},
};

// Every connection: the service account of the settings file, no prompt,
// disconnected mode, Unicode, SSL off until the login sets it. Its settings
// file section bears its name.
TPgConnection* NewConnection(TdmCon* dm, const QString& name, const QString& defaultDatabase)
{
    // All three connections read the same settings instance; their user and password are the same
    // account, and only server, port and database come from each connection's own section.
    const TSettings& s = TSettings::Instance();
    const TConnectionSettings cs = s.Connection(name, defaultDatabase);
    // The connection becomes a component of the module under its name, which is how the login
    // dialog's query finds it as dmCon.conVuxMob.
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

// The components are created first, then the statements and procedures are declared, and the
// create handler is assigned last.
void TdmCon::LoadDeclaration()
{
    // The components in their declared order, which is the module's component
    // order; the statements are declared once the connections exist.
    dsEmitent = Add<TPgQuery>("dsEmitent");
    dsAplicatieMob = Add<TPgQuery>("dsAplicatieMob");
    dsEu = Add<TPgQuery>("dsEu");
    dsMoneda = Add<TPgQuery>("dsMoneda");
    dsDataPostgreSQL = Add<TPgQuery>("dsDataPostgreSQL");
    dsConfigVux = Add<TPgQuery>("dsConfigVux");
    o_cl_doc_verif_list = Add<TPgStoredProc>("o_cl_doc_verif_list");
    // The connections are created after the first seven components but before any statement is
    // declared, because every entry in kQueries and kProcs names conVux.
    conVux = NewConnection(this, "conVux", QStringLiteral("vux1"));
    conVuxMob = NewConnection(this, "conVuxMob", QStringLiteral("vux_mob"));
    conVuxGen = NewConnection(this, "conVuxGen", QStringLiteral("vux_gen"));
    // These two queries follow the connections in component order; DeclareQueries still gives them
    // their statements together with the rest.
    dsSuperLoginLogApl = Add<TPgQuery>("dsSuperLoginLogApl");
    dsAplicatieMobEmitent = Add<TPgQuery>("dsAplicatieMobEmitent");

    // Needs every query member and conVux in place, since each entry in the table points at both.
    DeclareQueries<TdmCon>(this, kQueries);
    // o_cl_doc_verif_list was created above, so its entry finds the member set.
    DeclareProcs<TdmCon>(this, kProcs);

    // The lambda passes its sender straight on to DataModuleCreate.
    OnCreate = [this](TObject* sender) { DataModuleCreate(sender); };
}
