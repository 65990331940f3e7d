/*
 * Raises EDatabaseError, prefixing the message with the naming component's name when there is one.
 */
#include "platform/data/dbcommon.h"

#include "platform/rtl/classes.h"

void DatabaseError(const QString& message, const TComponent* component)
{
    if (!component || component->Name().isEmpty())
        throw EDatabaseError(message);
    throw EDatabaseError(component->Name() + QStringLiteral(": ") + message, component->Name());
}
