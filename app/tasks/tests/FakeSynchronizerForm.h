#pragma once

#include "Kestrane.Tools.Viduzav.TaskManagement.Classes.h"
#include "Kestrane.Tools.Viduzav.TaskManagement.Synchronizer.h"

#include "KV.Utils.DateTime.h"
#include "SmartComps.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>
#include <QThread>
#include <QTimeZone>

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
    TBadgeSizes *OwnerBadgeSizes() override { return BadgeSizes; }

    QStringList Notifications;
    int HandOvers = 0;
    bool OnMainThread = true;
    TTaskItemLinkList Links;
    TBadgeSizes *BadgeSizes = nullptr; // none kept unless a test gives one
};

// The day the synchronisation tests run on, 14 March 2031 at 9:05 UTC, and
// the messages the code under test shows, for the life of the object.
class TSynchronizerTestDay
{
public:
    TSynchronizerTestDay()
    {
        UTC::SetLocalTimeZone(QTimeZone::utc());
        UTC::SetClock([] { return QDateTime(QDate(2031, 3, 14), QTime(9, 5), QTimeZone::utc()); });
        SetMsgDlgHook([this](const QString &text, TMsgDlgType type, TMsgDlgButtons) {
            Messages << text;
            MessageTypes << type;
            return int(mrOK);
        });
    }
    ~TSynchronizerTestDay()
    {
        SetMsgDlgHook(nullptr);
        UTC::SetClock({});
        UTC::SetLocalTimeZone(QTimeZone());
    }
    TSynchronizerTestDay(const TSynchronizerTestDay &) = delete;
    TSynchronizerTestDay &operator=(const TSynchronizerTestDay &) = delete;

    QStringList Messages;
    QList<TMsgDlgType> MessageTypes;
};
