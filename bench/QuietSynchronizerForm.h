#pragma once

#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Synchronizer.h"

// The window a measured synchronisation reports to: it shows nothing and
// drops the links it is handed, so only the worker's own work is timed. As
// the main window, it keeps the badge sizes across runs.
class TQuietForm : public ITrackSynchronizerForm
{
public:
    void ShowNotification(const QString &) override {}
    void TakeOverTaskLinks(TTaskItemLinkList &links) override { links.Clear(); }
    TFont OwnerFont() const override { return TFont(); }
    TBadgeSizes *OwnerBadgeSizes() override { return &BadgeSizes; }

    TBadgeSizes BadgeSizes;
};
