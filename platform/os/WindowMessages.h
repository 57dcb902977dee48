#pragma once

#include "KVPlatformGlobal.h"

#include <QEvent>

class QObject;

// Window messages of the platform become Qt events: WM_USER + n is the event
// type QEvent::User + n, posted to (or sent to) the receiving object, with
// the message's two parameters.
constexpr int WM_USER = 0x0400;

class KVPLATFORM_EXPORT TMessageEvent : public QEvent
{
public:
    TMessageEvent(int msg, qintptr wParam, qintptr lParam);
    ~TMessageEvent() override;

    int Msg() const { return FMsg; }
    qintptr WParam() const { return FWParam; }
    qintptr LParam() const { return FLParam; }

    static QEvent::Type EventType(int msg) { return QEvent::Type(QEvent::User + (msg - WM_USER)); }
    // The message event behind event, or nullptr when it is none.
    static const TMessageEvent *Of(const QEvent *event);

private:
    int FMsg;
    qintptr FWParam;
    qintptr FLParam;
};

// Queues the message for the receiver's thread; true when it was queued.
KVPLATFORM_EXPORT bool PostMessage(QObject *receiver, int msg, qintptr wParam, qintptr lParam);
// Delivers the message at once; true when the receiver accepted it.
KVPLATFORM_EXPORT bool SendMessage(QObject *receiver, int msg, qintptr wParam, qintptr lParam);
