/*
 * Turns declared statement lines and parameter tables into what the components hold.
 */
#include "platform/bind/declare.h"

QStringList SqlLines(TSqlLines sql)
{
    QStringList lines;
    lines.reserve(qsizetype(sql.size()));
    for (const char* line : sql)
        lines << QString::fromUtf8(line);
    return lines;
}

void DeclareParams(TParams& params, TParamList decls)
{
    for (const TParamDecl& d : decls) {
        TParam& p = params.ParamByName(QString::fromLatin1(d.name));
        p.DataType = d.type;
        p.ParamType = d.direction;
        // A null value leaves the parameter's value as it is.
        if (d.value)
            p.SetValue(QString::fromUtf8(d.value));
    }
}
