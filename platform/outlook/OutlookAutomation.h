#pragma once

#include "KVPlatformGlobal.h"
#include "OutlookObjectModel.h"

#include <memory>

// What stands behind the object model: the task folder on the desktop, or
// a memory store in tests.
class KVPLATFORM_EXPORT IOutlookBackend
{
public:
    virtual ~IOutlookBackend();
    // Reaches the running application or starts one; raises EOleException
    // when neither works.
    virtual std::unique_ptr<IOutlookApplication> Open() = 0;
};

namespace OutlookAutomation {

// The user property that carries a minutes entry's GUID on its task.
KVPLATFORM_EXPORT QString ItemGuidPropertyName();
// Makes sure the folder defines that property.
KVPLATFORM_EXPORT void EnsureItemGuidProperty(IOutlookFolder &folder);
// The entry's task, or none. The filter is a text built by concatenation,
// so only a GUID of the GUID form goes into it.
KVPLATFORM_EXPORT std::unique_ptr<IOutlookTaskItem> FindTaskByGuid(IOutlookFolder &folder, const QString &guid);

// Opens the application through the installed backend.
KVPLATFORM_EXPORT std::unique_ptr<IOutlookApplication> Open();
// Opens it through the given backend; a call that may be left running on a
// thread of its own holds the backend it was started with.
KVPLATFORM_EXPORT std::unique_ptr<IOutlookApplication> Open(IOutlookBackend &backend);
// A share of the installed backend, which stays alive while it is held even
// when another backend is installed meanwhile.
KVPLATFORM_EXPORT std::shared_ptr<IOutlookBackend> SharedBackend();

KVPLATFORM_EXPORT IOutlookBackend &Backend();
// Replaces the backend and returns the previous one; nullptr brings back the
// task folder. Calls running on other threads keep the backend they began on.
KVPLATFORM_EXPORT std::unique_ptr<IOutlookBackend> SetBackend(std::unique_ptr<IOutlookBackend> backend);

} // namespace OutlookAutomation
