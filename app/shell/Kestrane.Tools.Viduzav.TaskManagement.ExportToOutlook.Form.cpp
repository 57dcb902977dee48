#include "Kestrane.Tools.Viduzav.TaskManagement.ExportToOutlook.Form.h"

bool ExportTasksToOutlook(QWidget *, TMinutesData *, const QString &) { return false; }
