#pragma once

#include "KVPlatformGlobal.h"
#include "OutlookObjectModel.h"

#include <memory>

class IOutlookItemStore;

namespace OutlookStoreObjects {

// The object model over a store: the application and everything reached
// from it keep the store alive, so they may outlive the backend.
KVPLATFORM_EXPORT std::unique_ptr<IOutlookApplication> CreateApplication(std::shared_ptr<IOutlookItemStore> store);

} // namespace OutlookStoreObjects
