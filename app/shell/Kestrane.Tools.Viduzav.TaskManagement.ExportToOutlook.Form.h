#pragma once

#include <QString>

class QWidget;
class TMinutesData;

// Shows the task export wizard modally for a saved document (every task
// entry carries its GUID then) and frees it: the user picks who receives
// which task, checks the tasks and creates them in Outlook. documentFileName
// names the document where its topic is empty. True when at least one task
// was created, so the caller synchronises the task states again.
bool ExportTasksToOutlook(QWidget *owner, TMinutesData *minutesData, const QString &documentFileName);
