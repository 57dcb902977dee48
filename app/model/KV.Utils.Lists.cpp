#include "KV.Utils.Lists.h"

namespace KVUtilsLists {

void RaiseIndexError(int index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

} // namespace KVUtilsLists
