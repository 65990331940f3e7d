// The login dialog: company, user name and password; its "Login" button runs
// the login against the directory and the company's business database. The
// dialog remembers the last company and user name in a small JSON file and
// keeps the three sound files present in the program's home folder.
#pragma once

#include "platform/data/fielddecl.h"

#include "platform/data/fields.h"
#include "platform/data/memtable.h"
#include "platform/data/pgquery.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

class TBindSourceDB;
class TBindingsList;
class TLinkControlToField;
class TNetHTTPClient;

class TmLogin : public TForm {
public:
    explicit TmLogin(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TmLogin"); }

    // Components, in declaration order.
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* Edit1 = nullptr;  // company
    TEdit* Edit2 = nullptr;  // user name
    TEdit* Edit3 = nullptr;  // password
    TButton* Button1 = nullptr;
    TFDMemTable* dsLogin = nullptr;
    // The fields of dsLogin and dsVuxMobil.
#define VDZ_FIELD_LIST "shell/u_mLogin_fields.inc"
#include "platform/data/fieldmembers.inc"
    TBindSourceDB* BindSourceDB1 = nullptr;
    TBindingsList* BindingsList1 = nullptr;
    TLinkControlToField* LinkControlToField1 = nullptr;
    TLinkControlToField* LinkControlToField2 = nullptr;
    TPgQuery* dsVuxMobil = nullptr;
    TNetHTTPClient* NetHTTPClient1 = nullptr;

    void FormShow(TObject* Sender);
    void Button1Click(TObject* Sender);

private:
    void LoadDeclaration();  // u_mLogin_decl.cpp
};

extern TmLogin* mLogin;
