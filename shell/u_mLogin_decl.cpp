// Declaration of the login dialog: its boxes and button, the login memory
// table with its bindings, the directory query and the HTTP client.
#include "shell/u_mLogin.h"

#include "platform/bind/bindsource.h"
#include "platform/bind/controllink.h"
#include "platform/bind/declare.h"
#include "platform/net/httpclient.h"
#include "shell/settings.h"

namespace {

#define VDZ_FIELD_LIST "shell/u_mLogin_fields.inc"
#define VDZ_FIELD_OWNER TmLogin
#include "platform/data/fielddecls.inc"

// The directory query runs on the connection module's directory connection.
const char* const kSqlVuxMobil[] = {"select *", "from m_firma", "where nume_firma = :pNumeFirma", ";"};
const TParamDecl kPVuxMobil[] = {{"pNumeFirma", ftString}};

const TQueryDecl<TmLogin> kQueries[] = {
    {.member = &TmLogin::dsVuxMobil, .name = "dsVuxMobil", .sql = kSqlVuxMobil, .fields = kFields_dsVuxMobil,
     .params = kPVuxMobil, .connection = "dmCon.conVuxMob"},
};

}  // namespace

void TmLogin::LoadDeclaration()
{
    SetCaption(QStringLiteral("mLogin"));
    SetClientWidth(415);
    SetClientHeight(196);
    SetLeft(0);
    SetTop(0);

    Label1 = Add<TLabel>("Label1");
    Label1->SetBounds(32, 16, 89, 23);
    Label1->SetText(QStringLiteral("Company"));
    Label2 = Add<TLabel>("Label2");
    Label2->SetBounds(32, 56, 89, 23);
    Label2->SetText(QStringLiteral("UserName"));

    Edit1 = Add<TEdit>("Edit1");
    Edit1->SetBounds(128, 16, 193, 32);
    Edit1->SetTabOrder(1);
    Edit2 = Add<TEdit>("Edit2");
    Edit2->SetBounds(128, 56, 193, 32);
    Edit2->SetTabOrder(2);
    Edit3 = Add<TEdit>("Edit3");
    Edit3->SetBounds(128, 96, 193, 32);
    Edit3->SetTabOrder(3);
    Edit3->SetPassword(true);
    Edit3->SetTextPrompt(QStringLiteral("password"));

    Button1 = Add<TButton>("Button1");
    Button1->SetBounds(24, 88, 81, 49);
    Button1->SetText(QStringLiteral("Login"));
    Button1->SetDefault(true);
    Button1->SetModalResult(mrCancel);
    Button1->SetTabOrder(0);
    Button1->SetPressedFontColor(TAlphaColors::Tomato);
    Button1->OnClick = MethodEvent(this, &TmLogin::Button1Click);

    // The login memory: one row of company and user name, never a password.
    dsLogin = Add<TFDMemTable>("dsLogin");
    dsLogin->ResourceOptions.SilentMode = true;
    dsLogin->CheckRequired = false;
    dsLogin->UpdateOptions.AutoCommitUpdates = true;
    DeclareFields(dsLogin, this, kFields_dsLogin);

    BindSourceDB1 = Add<TBindSourceDB>("BindSourceDB1");
    BindSourceDB1->SetDataSet(dsLogin);
    BindingsList1 = Add<TBindingsList>("BindingsList1");
    const struct {
        TLinkControlToField*& link;
        const char* name;
        const char* field;
        TEdit* control;
    } links[] = {
        {LinkControlToField1, "LinkControlToField1", "company", Edit1},
        {LinkControlToField2, "LinkControlToField2", "userName", Edit2},
    };
    for (const auto& l : links) {
        l.link = Add<TLinkControlToField>(l.name);
        l.link->SetDataSource(BindSourceDB1);
        l.link->SetFieldName(QString::fromLatin1(l.field));
        l.link->SetControl(l.control);
        l.link->Track = false;
    }

    DeclareQueries<TmLogin>(this, kQueries);

    NetHTTPClient1 = Add<TNetHTTPClient>("NetHTTPClient1");
    NetHTTPClient1->UserAgent = ProgramHttpUserAgent();
    // Sound files are small: a download that is slower or larger than any
    // sound file would be ends with an error instead of holding up the dialog.
    NetHTTPClient1->TotalTimeout = 20000;
    NetHTTPClient1->MaxResponseSize = 1024 * 1024;
    NetHTTPClient1->CAFile = TSettings::Instance().SoundsCAFile();

    SetActiveControl(Edit3);
    OnShow = MethodEvent(this, &TmLogin::FormShow);
}
