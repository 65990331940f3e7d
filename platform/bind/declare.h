// Declaring a form's or data module's statements from tables: queries with
// their statement lines, parameters, settings, master links and persistent
// fields; SQL commands; stored-function calls. M is the declaring class, whose
// members receive the created components.
#pragma once

#include "platform/data/fielddecl.h"
#include "platform/data/pgquery.h"
#include "platform/ui/forms.h"

#include <span>

using TSqlLines = std::span<const char* const>;

// A parameter: name, data type and direction. A parameter "of no type" is
// {name, ftUnknown, ptUnknown}. `value`, when set, is its declared text value.
struct TParamDecl {
    const char* name;
    TFieldType type = ftUnknown;
    TParamType direction = TParamType::ptInput;
    const char* value = nullptr;
};
using TParamList = std::span<const TParamDecl>;

// The connection of a statement: "module.connection" for another module's
// connection, attached once that module exists; a bare name for one of the
// declaring module's own, which must exist by then.
template <class C>
void TieToConnection(TComponent* owner, C* statement, const char* connection)
{
    const QString ref = QString::fromLatin1(connection);
    const qsizetype dot = ref.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        statement->SetConnection(owner->Component<TPgConnection>(ref));
        return;
    }
    Application->RequireReference<TPgConnection>(ref.left(dot), ref.mid(dot + 1),
                                                 [statement](TPgConnection* c) { statement->SetConnection(c); });
}

// The statement lines as the component keeps them.
QStringList SqlLines(TSqlLines sql);

// Gives the parameters that the statement names their declared type and
// direction (and value), by name.
void DeclareParams(TParams& params, TParamList decls);

template <class M>
struct TQueryDecl {
    TPgQuery* M::*member;
    const char* name;
    TSqlLines sql;
    std::span<const TFieldDecl> fields = {};
    TParamList params = {};
    const char* connection = nullptr;
    const char* updatingTable = nullptr;
    TRefreshOptions refreshOptions = 0;
    bool readOnly = false;
    TPgDataSource* M::*masterSource = nullptr;
    const char* masterFields = nullptr;
    const char* detailFields = nullptr;
};

template <class M>
struct TCommandDecl {
    TPgSQL* M::*member;
    const char* name;
    TSqlLines sql;
    TParamList params = {};
    const char* connection = nullptr;
};

// A stored-function call: its parameters are declared in order before the
// call statement, so they keep that order.
template <class M>
struct TProcDecl {
    TPgStoredProc* M::*member;
    const char* name;
    const char* storedProcName;  // the function, with its overload number
    const char* sql;
    TParamList params = {};
    const char* connection = nullptr;
};

// Creates the component into its member, unless the declaration created it
// already to keep its place in the component order.
template <class C, class M>
C* DeclaredComponent(M* owner, C* M::*member, const char* name)
{
    if (!(owner->*member))
        owner->*member = owner->template Add<C>(QString::fromLatin1(name));
    return owner->*member;
}

template <class M>
void DeclareQueries(M* owner, std::span<const TQueryDecl<M>> decls)
{
    for (const TQueryDecl<M>& d : decls) {
        TPgQuery* q = DeclaredComponent(owner, d.member, d.name);
        TieToConnection(owner, q, d.connection);
        q->SetSQL(SqlLines(d.sql));
        DeclareParams(q->Params(), d.params);
        if (d.updatingTable)
            q->UpdatingTable = QString::fromLatin1(d.updatingTable);
        q->RefreshOptions = d.refreshOptions;
        q->ReadOnly = d.readOnly;
        DeclareFields(q, owner, d.fields);
    }
}

// The master links, once the data sources exist.
template <class M>
void LinkMasters(M* owner, std::span<const TQueryDecl<M>> decls)
{
    for (const TQueryDecl<M>& d : decls) {
        if (!d.masterSource)
            continue;
        TPgQuery* q = owner->*d.member;
        q->SetMasterSource(owner->*d.masterSource);
        q->MasterFields = QString::fromLatin1(d.masterFields);
        q->DetailFields = QString::fromLatin1(d.detailFields);
    }
}

template <class M>
void DeclareCommands(M* owner, std::span<const TCommandDecl<M>> decls)
{
    for (const TCommandDecl<M>& d : decls) {
        TPgSQL* c = DeclaredComponent(owner, d.member, d.name);
        TieToConnection(owner, c, d.connection);
        c->SetSQL(SqlLines(d.sql));
        DeclareParams(c->Params(), d.params);
    }
}

template <class M>
void DeclareProcs(M* owner, std::span<const TProcDecl<M>> decls)
{
    for (const TProcDecl<M>& d : decls) {
        TPgStoredProc* p = DeclaredComponent(owner, d.member, d.name);
        TieToConnection(owner, p, d.connection);
        p->StoredProcName = QString::fromLatin1(d.storedProcName);
        for (const TParamDecl& param : d.params) {
            TParam& added = p->Params().Add(QString::fromLatin1(param.name), param.type, param.direction);
            if (param.value)
                added.SetValue(QString::fromUtf8(param.value));
        }
        p->SetSQL({QString::fromUtf8(d.sql)});
    }
}
