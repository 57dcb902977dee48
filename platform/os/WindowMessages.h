#pragma once

#include "KVPlatformGlobal.h"

#include <QEvent>

class QObject;

#include <QStringList>

class QWidget;

// Window messages of the platform become Qt events: WM_USER + n is the event
// type QEvent::User + n, posted to (or sent to) the receiving object, with
// the message's two parameters. The few system messages below WM_USER that
// the program handles have event types of their own above those.
constexpr int WM_USER = 0x0400;
constexpr int WM_DROPFILES = 0x0233;

class KVPLATFORM_EXPORT TMessageEvent : public QEvent
{
public:
    TMessageEvent(int msg, qintptr wParam, qintptr lParam);
    ~TMessageEvent() override;

    int Msg() const { return FMsg; }
    qintptr WParam() const { return FWParam; }
    qintptr LParam() const { return FLParam; }

    static QEvent::Type EventType(int msg)
    {
        return QEvent::Type(msg >= WM_USER ? QEvent::User + (msg - WM_USER) : QEvent::User + SystemBase + msg);
    }
    // A system message the stand-in carries.
    static bool IsSystemMessage(int msg) { return msg == WM_DROPFILES; }
    // The message event behind event, or nullptr when it is none.
    static const TMessageEvent *Of(const QEvent *event);

private:
    static constexpr int SystemBase = 0x8000;

    int FMsg;
    qintptr FWParam;
    qintptr FLParam;
};

// Queues the message for the receiver's thread; true when it was queued.
KVPLATFORM_EXPORT bool PostMessage(QObject *receiver, int msg, qintptr wParam, qintptr lParam);
// Delivers the message at once; true when the receiver accepted it.
KVPLATFORM_EXPORT bool SendMessage(QObject *receiver, int msg, qintptr wParam, qintptr lParam);

// Dropped files: a drop of local files on a window that accepts them is
// posted to it as WM_DROPFILES, the drop's handle in wParam. The receiver
// reads the files' whole paths through the handle; the handle is released
// with DragFinish, and at the latest when the message is gone.
using HDROP = qintptr;

// Lets the window take dropped files (or no longer).
KVPLATFORM_EXPORT void DragAcceptFiles(QWidget *window, bool accept);
// The number of files of the drop; 0 for a released or unknown handle.
KVPLATFORM_EXPORT int DragQueryFileCount(HDROP drop);
// The whole path of the file at the index; empty beyond the count.
KVPLATFORM_EXPORT QString DragQueryFile(HDROP drop, int index);
KVPLATFORM_EXPORT void DragFinish(HDROP drop);
// Posts a drop of the files to the receiver, as the desktop's drop does;
// false when the receiver is missing or no file is given.
KVPLATFORM_EXPORT bool PostDroppedFiles(QObject *receiver, const QStringList &fileNames);
