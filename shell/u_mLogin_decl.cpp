// Declaration of the login dialog: its boxes and button, the login memory
// table with its bindings, the directory query and the HTTP client.
#include "shell/u_mLogin.h"

#include "platform/bind/bindsource.h"
#include "platform/bind/controllink.h"
#include "platform/data/fielddecl.h"
#include "platform/net/httpclient.h"
#include "shell/settings.h"

namespace {

const TFieldDecl kLoginFields[] = {
    {"company", ftWideString, 200, false, false},
    {"userName", ftWideString, 200, false, false},
};

const TFieldDecl kVuxMobilFields[] = {
    {"nume_firma", ftWideString, 200, true, false},
    {"ip", ftWideMemo, 0, false, false},
    {"port", ftInteger, 0, false, false},
    {"db_name", ftWideMemo, 0, false, false},
    {"activ", ftBoolean, 0, false, false},
};

template <class T>
T* NewControl(TmLogin* form, const char* name, double x, double y, double w, double h)
{
    auto* c = new T(form);
    c->SetName(QString::fromLatin1(name));
    c->SetParent(form);
    c->SetBounds(x, y, w, h);
    return c;
}

}  // namespace

void TmLogin::LoadDeclaration()
{
    SetCaption(QStringLiteral("mLogin"));
    SetClientWidth(415);
    SetClientHeight(196);
    SetLeft(0);
    SetTop(0);

    Label1 = NewControl<TLabel>(this, "Label1", 32, 16, 89, 23);
    Label1->SetText(QStringLiteral("Company"));
    Label2 = NewControl<TLabel>(this, "Label2", 32, 56, 89, 23);
    Label2->SetText(QStringLiteral("UserName"));

    Edit1 = NewControl<TEdit>(this, "Edit1", 128, 16, 193, 32);
    Edit1->SetTabOrder(1);
    Edit2 = NewControl<TEdit>(this, "Edit2", 128, 56, 193, 32);
    Edit2->SetTabOrder(2);
    Edit3 = NewControl<TEdit>(this, "Edit3", 128, 96, 193, 32);
    Edit3->SetTabOrder(3);
    Edit3->SetPassword(true);
    Edit3->SetTextPrompt(QStringLiteral("password"));

    Button1 = NewControl<TButton>(this, "Button1", 24, 88, 81, 49);
    Button1->SetText(QStringLiteral("Login"));
    Button1->SetDefault(true);
    Button1->SetModalResult(mrCancel);
    Button1->SetTabOrder(0);
    Button1->SetPressedFontColor(TAlphaColors::Tomato);
    Button1->OnClick = MethodEvent(this, &TmLogin::Button1Click);

    // The login memory: one row of company and user name, never a password.
    dsLogin = new TFDMemTable(this);
    dsLogin->SetName(QStringLiteral("dsLogin"));
    dsLogin->ResourceOptions.SilentMode = true;
    dsLogin->CheckRequired = false;
    dsLogin->UpdateOptions.AutoCommitUpdates = true;
    DeclareFields(dsLogin, this, kLoginFields);
    dsLogincompany = static_cast<TWideStringField*>(FindComponent(QStringLiteral("dsLogincompany")));
    dsLoginuserName = static_cast<TWideStringField*>(FindComponent(QStringLiteral("dsLoginuserName")));

    BindSourceDB1 = new TBindSourceDB(this);
    BindSourceDB1->SetName(QStringLiteral("BindSourceDB1"));
    BindSourceDB1->SetDataSet(dsLogin);
    BindingsList1 = new TBindingsList(this);
    BindingsList1->SetName(QStringLiteral("BindingsList1"));
    LinkControlToField1 = new TLinkControlToField(this);
    LinkControlToField1->SetName(QStringLiteral("LinkControlToField1"));
    LinkControlToField1->SetDataSource(BindSourceDB1);
    LinkControlToField1->SetFieldName(QStringLiteral("company"));
    LinkControlToField1->SetControl(Edit1);
    LinkControlToField1->Track = false;
    LinkControlToField2 = new TLinkControlToField(this);
    LinkControlToField2->SetName(QStringLiteral("LinkControlToField2"));
    LinkControlToField2->SetDataSource(BindSourceDB1);
    LinkControlToField2->SetFieldName(QStringLiteral("userName"));
    LinkControlToField2->SetControl(Edit2);
    LinkControlToField2->Track = false;

    // The directory query runs on the connection module's directory connection.
    dsVuxMobil = new TPgQuery(this);
    dsVuxMobil->SetName(QStringLiteral("dsVuxMobil"));
    dsVuxMobil->SetSQL({"select *", "from m_firma", "where nume_firma = :pNumeFirma", ";"});
    TParam& pNumeFirma = dsVuxMobil->ParamByName(QStringLiteral("pNumeFirma"));
    pNumeFirma.DataType = ftString;
    pNumeFirma.ParamType = TParamType::ptInput;
    DeclareFields(dsVuxMobil, this, kVuxMobilFields);
    dsVuxMobilnume_firma = static_cast<TWideStringField*>(FindComponent(QStringLiteral("dsVuxMobilnume_firma")));
    dsVuxMobilip = static_cast<TWideMemoField*>(FindComponent(QStringLiteral("dsVuxMobilip")));
    dsVuxMobilport = static_cast<TIntegerField*>(FindComponent(QStringLiteral("dsVuxMobilport")));
    dsVuxMobildb_name = static_cast<TWideMemoField*>(FindComponent(QStringLiteral("dsVuxMobildb_name")));
    dsVuxMobilactiv = static_cast<TBooleanField*>(FindComponent(QStringLiteral("dsVuxMobilactiv")));
    TPgQuery* directory = dsVuxMobil;
    Application->RequireReference(QStringLiteral("dmCon"), QStringLiteral("conVuxMob"), [directory](TComponent* c) {
        directory->SetConnection(static_cast<TPgConnection*>(c));
    });

    NetHTTPClient1 = new TNetHTTPClient(this);
    NetHTTPClient1->SetName(QStringLiteral("NetHTTPClient1"));
    NetHTTPClient1->UserAgent = ProgramHttpUserAgent();
    // Sound files are small: a download that is slower or larger than any
    // sound file would be ends with an error instead of holding up the dialog.
    NetHTTPClient1->TotalTimeout = 20000;
    NetHTTPClient1->MaxResponseSize = 1024 * 1024;
    NetHTTPClient1->CAFile = TSettings::Instance().SoundsCAFile();

    SetActiveControl(Edit3);
    OnShow = MethodEvent(this, &TmLogin::FormShow);
}
