/*
 * Gives stores without faults a default that lets every call go ahead.
 */
#include "OutlookItemStore.h"

IOutlookItemStore::~IOutlookItemStore() = default;

bool IOutlookItemStore::Enter(TOutlookCall call)
{
    Q_UNUSED(call);
    return false;
}
