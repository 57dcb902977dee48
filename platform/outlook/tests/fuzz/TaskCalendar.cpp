#include "outlook/OutlookAutomation.h"
#include "outlook/OutlookTaskCalendar.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// A task file of the folder comes from any program, or a damaged disk: it
// must read as a task or be refused, never crash, and a task it reads must
// come back whole from what the folder would write over it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    TOutlookTaskRecord task;
    QString reason;
    if (!OutlookTaskCalendar::Read(text, task, reason))
        return 0;
    const QByteArray written = OutlookTaskCalendar::Write(task, QStringLiteral("fuzz"), text);
    TOutlookTaskRecord again;
    if (!OutlookTaskCalendar::Read(written, again, reason))
        abort();
    const QString guid = OutlookAutomation::ItemGuidPropertyName();
    if (again.UserProperties.value(guid) != task.UserProperties.value(guid))
        abort();
    return 0;
}
