#pragma once

#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Synchronizer.h"

// The window a measured synchronisation reports to: it shows nothing and
// drops the links it is handed, so only the worker's own work is timed.
class TQuietForm : public ITrackSynchronizerForm
{
public:
    void ShowNotification(const QString &) override {}
    void TakeOverTaskLinks(TTaskItemLinkList &links) override { links.Clear(); }
    TFont OwnerFont() const override { return TFont(); }
};
