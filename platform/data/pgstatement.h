// What every statement component (query, command, function call) keeps: its
// connection, its text as lines, that text parsed for parameters, and the
// parameters.
#pragma once

#include "platform/data/params.h"
#include "platform/data/pgconnection.h"

#include <QStringList>
#include <vector>

class TPgStatement {
protected:
    // Follows `c` on behalf of `self`, which hears when it goes.
    void AttachConnection(TComponent* self, TPgConnection* c);
    // Forgets the connection when `component` is it; true then.
    bool ConnectionGone(const TComponent* component);
    // The text parsed for parameters, parsed again only when the lines
    // changed; *reparsed (when given) tells whether it was.
    const TParsedSql& ParseText(bool* reparsed = nullptr);
    // The values of the parameters the statement names, in its order.
    std::vector<TPgParamValue> ParamValues(const TParsedSql& p);

    TPgConnection* connection_ = nullptr;
    QStringList sql_;
    QString parsedText_;
    TParsedSql parsed_;
    TParams params_;
};
