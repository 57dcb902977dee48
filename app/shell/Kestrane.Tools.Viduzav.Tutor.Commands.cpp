#include "Kestrane.Tools.Viduzav.Tutor.Commands.h"

#include "SmartComps.h"
#include "log/LogSessions.h"

#include <QMetaMethod>

TTutorCommandChannel::TTutorCommandChannel(QObject *parent) : QObject(parent) {}

void TTutorCommandChannel::Post(const QString &command)
{
    QMetaObject::invokeMethod(
        this, [this, command] { Deliver(command); }, Qt::QueuedConnection);
}

void TTutorCommandChannel::Deliver(const QString &command)
{
    TLogSession *log = LogSessions::Session(QStringLiteral("Tutor"));
    // Until a window handles the commands they are at least on record.
    if (!isSignalConnected(QMetaMethod::fromSignal(&TTutorCommandChannel::CommandReceived))) {
        log->LogMessage(QStringLiteral("Tutor command without handler: ") + command);
        return;
    }
    // An exception must not leave the event loop that delivered the call.
    try {
        Q_EMIT CommandReceived(command);
    } catch (const std::exception &e) {
        log->LogError(QStringLiteral("Tutor command failed: ") + command);
        MsgDlg(e);
    }
}
