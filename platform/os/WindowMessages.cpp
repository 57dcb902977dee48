#include "WindowMessages.h"

#include <QCoreApplication>

TMessageEvent::TMessageEvent(int msg, qintptr wParam, qintptr lParam)
    : QEvent(EventType(msg))
    , FMsg(msg)
    , FWParam(wParam)
    , FLParam(lParam)
{}

TMessageEvent::~TMessageEvent() = default;

const TMessageEvent *TMessageEvent::Of(const QEvent *event)
{
    return event && event->type() >= QEvent::User && event->type() <= QEvent::MaxUser
        ? dynamic_cast<const TMessageEvent *>(event)
        : nullptr;
}

bool PostMessage(QObject *receiver, int msg, qintptr wParam, qintptr lParam)
{
    if (!receiver || msg < WM_USER)
        return false;
    QCoreApplication::postEvent(receiver, new TMessageEvent(msg, wParam, lParam));
    return true;
}

bool SendMessage(QObject *receiver, int msg, qintptr wParam, qintptr lParam)
{
    if (!receiver || msg < WM_USER)
        return false;
    TMessageEvent event(msg, wParam, lParam);
    return QCoreApplication::sendEvent(receiver, &event) && event.isAccepted();
}
