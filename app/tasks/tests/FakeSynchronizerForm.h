#pragma once

#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Synchronizer.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

// The main window as the worker sees it: what it was shown, on which thread,
// and the links it took over.
class TFakeForm : public ITrackSynchronizerForm
{
public:
    void ShowNotification(const QString &text) override
    {
        Notifications << text;
        OnMainThread = OnMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    void TakeOverTaskLinks(TTaskItemLinkList &links) override
    {
        ++HandOvers;
        OnMainThread = OnMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        Links.Clear();
        while (links.Count() > 0)
            Links.Add(std::unique_ptr<TTaskItemLink>(links.Extract(links.Items(0))));
    }
    TFont OwnerFont() const override
    {
        TFont font;
        font.SetHeight(-12);
        return font;
    }

    QStringList Notifications;
    int HandOvers = 0;
    bool OnMainThread = true;
    TTaskItemLinkList Links;
};
