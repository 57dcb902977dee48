/*
 * Builds the Outlook calls that tests run against any backend, through the interfaces alone. A
 * test opens the task folder first, which makes sure the GUID property is defined there, then
 * creates tasks carrying that property and finds them again with a filter on it.
 */
#pragma once

#include "outlook/OutlookAutomation.h"
#include "outlook/OutlookObjectModel.h"

#include <QString>
#include <QStringList>

#include <memory>

// The calls the program makes, in its order, so that the tests drive each
// backend as the program does.
namespace OutlookTest {

// For a GUID G and a property named P the result is [P] = 'G'.
inline QString GuidFilter(const QString &guid)
{
    return QStringLiteral("[") + OutlookAutomation::ItemGuidPropertyName() + QStringLiteral("] = '") + guid +
        QStringLiteral("'");
}

inline std::unique_ptr<IOutlookFolder> TaskFolder(IOutlookApplication &application)
{
    // The namespace object is destroyed on return, so the returned folder must work without it.
    std::unique_ptr<IOutlookNamespace> mapi = application.GetNamespace(QStringLiteral("MAPI"));
    std::unique_ptr<IOutlookFolder> folder = mapi->GetDefaultFolder(OutlookConsts::olFolderToDo);
    if (!folder->UserDefinedProperties().Find(OutlookAutomation::ItemGuidPropertyName()))
        folder->UserDefinedProperties().Add(OutlookAutomation::ItemGuidPropertyName(), OutlookConsts::olText);
    return folder;
}

// Creates a task as the export does: saved, or sent when it has recipients.
inline void CreateTask(IOutlookApplication &application, const QString &guid, const QString &subject,
                       TDateTime dueDate = 0, const QStringList &recipients = {})
{
    std::unique_ptr<IOutlookTaskItem> task = application.CreateTaskItem();
    const QString name = OutlookAutomation::ItemGuidPropertyName();
    IOutlookUserProperty *property = task->UserProperties().Find(name);
    if (!property)
        property = task->UserProperties().Add(name, OutlookConsts::olText, true);
    property->SetValue(guid);
    task->SetSubject(subject);
    task->SetCategories(QStringLiteral("Sitzung [Kestrane Viduzav]"));
    // The default of 0 leaves the date unset unless it lies above NoDate.
    if (dueDate > OutlookConsts::NoDate)
        task->SetDueDate(dueDate);
    if (recipients.isEmpty()) {
        task->SetBody(QStringLiteral("WER:\nAB"));
        task->Save();
        return;
    }
    // Assign comes before the recipients are added, and Send ends this path without a separate
    // Save.
    task->Assign();
    for (const QString &address : recipients)
        task->Recipients().Add(address);
    task->Recipients().ResolveAll();
    task->SetBody(QStringLiteral("WER:\nAB"));
    task->Send();
}

} // namespace OutlookTest
