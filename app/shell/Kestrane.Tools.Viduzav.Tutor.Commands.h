#pragma once

#include <QObject>
#include <QString>

// The way the tutor's commands reach the main window: a command is posted
// and delivered later from the event loop, never while the poster is still
// on the stack, so a command chosen in the tutor arrives after its window
// has closed. The main window owns one and connects its handler to
// CommandReceived.
class TTutorCommandChannel : public QObject
{
    Q_OBJECT
public:
    explicit TTutorCommandChannel(QObject *parent = nullptr);

    // Queues the command ("Tutor.StartWith:=false", "Backstage.New.Show", ...).
    void Post(const QString &command);

Q_SIGNALS:
    // One posted command, delivered on the channel's thread.
    void CommandReceived(const QString &command);

private:
    void Deliver(const QString &command);
};
