// Shared set-up of the data-layer tests: connections to the test server.
#pragma once

#include "platform/data/pgconnection.h"
#include "platform/data/pgquery.h"
#include "tests/fixtures/testdb.h"

#include <memory>

namespace datatest {

// The data tests work in the second company database, so they never touch
// the rows other test programs rely on.
inline const QString kDb = QStringLiteral("vux2");

inline std::unique_ptr<TPgConnection> Connect(const QString& db = kDb, TSSLMode mode = smRequire)
{
    const testdb::ServerParams s = testdb::Server();
    auto c = std::make_unique<TPgConnection>();
    c->SetServer(s.host);
    c->SetPort(s.port);
    c->SetDatabase(db);
    c->SetUsername(s.user);
    c->SetPassword(s.password);
    c->SSLOptions.Mode = mode;
    c->Options.UseUnicode = true;
    return c;
}

inline std::unique_ptr<TPgQuery> Query(TPgConnection* c, const QStringList& sql)
{
    auto q = std::make_unique<TPgQuery>();
    q->SetConnection(c);
    q->SetSQL(sql);
    return q;
}

}  // namespace datatest
