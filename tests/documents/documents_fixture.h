// Shared set-up of the client documents module tests: dmCon and dmVux_cl
// created as the start-up creates them, against the test server's company
// database vux1 with the client-document schema of
// tests/fixtures/schema-documents.sql and its seed (May 2024: orders
// CMD-000001..4, delivery notes M01-000001, M01-000002, M02-000001, invoices
// FCI-000001..4, consumption notes BC-00000x, a goods receipt NIR-000001).
#pragma once

#include "documents/u_dmVux_cl.h"
#include "platform/rtl/dateutils.h"
#include "shell/settings.h"
#include "shell/u_dmCon.h"
#include "tests/fixtures/testdb.h"

#include <QVariant>
#include <gtest/gtest.h>

namespace documents {

// The document key, as the seed writes it.
struct DocKey {
    const char* date;  // ISO
    const char* type;
    const char* nr;
};
inline const DocKey kOrder1{"2024-05-06", "Cmd_C", "CMD-000001"};
inline const DocKey kOrder2{"2024-05-07", "Cmd_C", "CMD-000002"};
inline const DocKey kNote1{"2024-05-09", "AVZ_C", "M01-000001"};
inline const DocKey kNote2{"2024-05-09", "AVZ_C", "M01-000002"};
inline const DocKey kNote3{"2024-05-10", "AVZ_C", "M02-000001"};
inline const DocKey kInvoice1{"2024-05-10", "FactCI", "FCI-000001"};
inline const DocKey kInvoice2{"2024-05-11", "FactCI", "FCI-000002"};
inline const DocKey kInvoice3{"2024-05-11", "FactCI", "FCI-000003"};

// The three document lists, each with its positions query, its type, a
// document with positions and another document of the list.
struct ListCase {
    const char* list;
    const char* positions;
    const char* type;
    DocKey doc;
    DocKey other;
};
inline const ListCase kLists[] = {
    {"dsDocClientiCmdC", "dsDocPozClientiCmdC", "Cmd_C", kOrder1, kOrder2},
    {"dsDocClientiAvzC", "dsDocPozClientiAvzC", "AVZ_C", kNote1, kNote2},
    {"dsDocClientiFactCI", "dsDocPozClientiFactCI", "FactCI", kInvoice1, kInvoice2},
};

inline QDate IsoDate(const char* iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}
// A day as the date parameters take it (a day number); a parameter without
// a declared type takes the QDate.
inline TDateTime Day(const char* iso)
{
    return DateToDateTime(IsoDate(iso));
}
// The first day of the seed's month: every list shows its May documents.
inline TDateTime May1()
{
    return Day("2024-05-01");
}

// One SQL value of the fixture, read through the test helper's own
// connection (a null QString for NULL).
inline QString DbValue(const QString& sql, const QStringList& params = {})
{
    return testdb::QueryValue(QStringLiteral("vux1"), sql, params);
}
inline QString DocValue(const DocKey& k, const QString& column)
{
    return DbValue(QStringLiteral("select %1::text from doc where data_doc = $1 and tip_doc = $2 and nr_doc = $3")
                       .arg(column),
                   {QString::fromLatin1(k.date), QString::fromLatin1(k.type), QString::fromLatin1(k.nr)});
}

// A parameter value to set by name.
struct ParamValue {
    const char* name;
    QVariant value;
};

// The module pair of the program, created fresh for every test.
class DocumentsTest : public ::testing::Test {
protected:
    // Writing tests reset the documents before each test; reading tests once.
    static void ResetDocuments() { testdb::ResetDocuments(QStringLiteral("vux1")); }

    void SetUp() override
    {
        ResetApplication();
        testdb::Server();
        TSettings::Instance().Reload();
        mark = testdb::LogMark();
        dmCon = CreateFormInstance<TdmCon>(Application);
        dmVux_cl = CreateFormInstance<TdmVux_cl>(Application);
        dm = dmVux_cl;
        dmCon->conVux->SSLOptions.Mode = smRequire;  // as the login leaves it
    }
    void TearDown() override
    {
        ResetApplication();
        dmCon = nullptr;
        dmVux_cl = nullptr;
    }

    // Opens a document list from May 1st (its positions open with it) and
    // moves to a document.
    void OpenList(TPgQuery* list, const DocKey* at = nullptr)
    {
        list->ParamByName(QStringLiteral("pDataDoc")).SetValue(May1());
        list->Open();
        if (at)
            MoveTo(list, *at);
    }
    TPgQuery* Query(const char* name) const
    {
        return dynamic_cast<TPgQuery*>(dm->FindComponent(QString::fromLatin1(name)));
    }
    static void MoveTo(TPgQuery* list, const DocKey& k)
    {
        ASSERT_TRUE(list->Locate(QStringLiteral("nr_doc"), QString::fromLatin1(k.nr))) << k.nr;
        ASSERT_EQ(list->FieldByName(QStringLiteral("tip_doc"))->AsWideString(), QString::fromLatin1(k.type));
    }

    TdmVux_cl* dm = nullptr;
    qint64 mark = 0;
};

}  // namespace documents
