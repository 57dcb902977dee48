/*
 * Passes a bad index from the list templates to RaiseListIndexError.
 */
#include "KV.Utils.Lists.h"

namespace KVUtilsLists {

void RaiseIndexError(int index) { RaiseListIndexError(index); }

} // namespace KVUtilsLists
