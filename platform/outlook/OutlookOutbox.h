#pragma once

#include "KVPlatformGlobal.h"
#include "OutlookItemStore.h"

#include <QByteArray>
#include <QString>

// Where mails wait for the user: each one a message file (.eml) in the
// outbox folder, its attachments in a folder of the same name beside it,
// handed to the desktop's mail client to be sent.
class KVPLATFORM_EXPORT TOutlookOutbox
{
public:
    explicit TOutlookOutbox(QString folder);

    const QString &Folder() const { return FFolder; }

    // Writes the mail's message file and its attachments; returns the
    // message file's name. Raises EOleException when they cannot be written
    // or a recipient is no plain address.
    QString Store(const TOutlookMailRecord &mail) const;
    // Opens the desktop's mail client on a stored mail, with its recipients,
    // subject, body as text and attachments; raises EOleException when the
    // client cannot be started.
    void Hand(const QString &messageFile, const TOutlookMailRecord &mail) const;

    // The message text of a mail, as Store writes it.
    static QByteArray Compose(const TOutlookMailRecord &mail);
    // The outbox: the setting "OutlookOutboxFolder" of the program's options,
    // else "Kestrane/Viduzav/Outbox" in the user's data folder; with a
    // trailing "/".
    static QString FolderPath();

private:
    QString FFolder;
};
