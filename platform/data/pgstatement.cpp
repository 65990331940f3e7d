/*
 * Follows a statement component's connection through free notifications, keeps the parameter parse
 * of its joined lines cached, and encodes parameter values in the order the parsed text names
 * them. ParamValues reads the TParsedSql that ParseText returns.
 */
#include "platform/data/pgstatement.h"

void TPgStatement::AttachConnection(TComponent* self, TPgConnection* c)
{
    if (c == connection_)
        return;
    if (connection_)
        self->RemoveFreeNotification(connection_);
    connection_ = c;
    if (c)
        self->FreeNotification(c);
}

bool TPgStatement::ConnectionGone(const TComponent* component)
{
    if (!component || component != connection_)
        return false;
    connection_ = nullptr;
    return true;
}

const TParsedSql& TPgStatement::ParseText(bool* reparsed)
{
    const QString text = sql_.join(QLatin1Char('\n'));
    // An empty parse forces a parse even when the text is unchanged, so the first call parses,
    // although an empty text matches the initial parsedText_.
    const bool again = text != parsedText_ || parsed_.sql.isEmpty();
    if (again) {
        parsed_ = ParseSqlParams(text);
        parsedText_ = text;
    }
    if (reparsed)
        *reparsed = again;
    return parsed_;
}

std::vector<TPgParamValue> TPgStatement::ParamValues(const TParsedSql& p)
{
    std::vector<TPgParamValue> values;
    values.reserve(size_t(p.names.size()));
    for (const QString& n : p.names)
        values.push_back(params_.ParamByName(n).Encode());
    return values;
}
