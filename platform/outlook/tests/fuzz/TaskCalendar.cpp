#include "outlook/OutlookAutomation.h"
#include "outlook/OutlookFilter.h"
#include "outlook/OutlookTaskCalendar.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// A task file of the folder comes from any program, or a damaged disk: it
// must read as a task or be refused, never crash, and a task of ours it
// reads must come back whole from what the folder would write over it. A
// GUID property not in the GUID form marks no task of ours (the folder skips
// it and never writes over it), so its value need not come back.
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
    const QString value = task.UserProperties.value(guid);
    if (OutlookFilter::IsGuidForm(value) && again.UserProperties.value(guid) != value)
        abort();
    return 0;
}
