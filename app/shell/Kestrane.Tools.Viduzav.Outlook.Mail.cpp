/*
 * Creates Outlook mail items through automation, with recipients and subject set, and displays
 * them for the user. ShowMail wraps NewMail with the hourglass cursor and error messages.
 */
#include "Kestrane.Tools.Viduzav.Outlook.Mail.h"

#include "GnuGetTextEx.h"
#include "Kestrane.Tools.Viduzav.Classes.h"
#include "SmartComps.h"
#include "outlook/OutlookAutomation.h"

namespace OutlookMail {

QStringList ParticipantAddresses(const TMinutesData &document)
{
    QStringList addresses;
    const TMinutesContactList *contacts = document.Contacts();
    for (int i = 0; i < contacts->Count(); ++i) {
        const QString address = contacts->Items(i)->EMail().trimmed();
        if (!address.isEmpty())
            addresses << address;
    }
    return addresses;
}

std::unique_ptr<IOutlookMailItem> NewMail(const QStringList &recipients, const QString &subject)
{
    std::unique_ptr<IOutlookApplication> outlook;
    // Only a failure to open Outlook is turned into a message and a null result; exceptions from
    // the calls after this block reach the caller.
    try {
        outlook = OutlookAutomation::Open();
    } catch (const EOleException &) {
        MsgDlg(Translate(QStringLiteral("MS Outlook konnte auf diesem Rechner nicht gestartet werden.")), mtError);
        return nullptr;
    }
    std::unique_ptr<IOutlookMailItem> mail = outlook->CreateMailItem();
    for (const QString &address : recipients)
        mail->Recipients().Add(address);
    mail->SetSubject(subject);
    return mail;
}

void ShowMail(const QStringList &recipients, const QString &subject,
              const std::function<void(IOutlookMailItem &)> &fill)
{
    BeginHourglassCursor();
    try {
        // Null means NewMail has already told the user, so nothing more is shown.
        if (std::unique_ptr<IOutlookMailItem> mail = NewMail(recipients, subject)) {
            if (fill)
                fill(*mail);
            mail->Display();
        }
    } catch (const std::exception &e) {
        // Ended before the message, so that the user does not face it with the hourglass up.
        EndHourglassCursor();
        MsgDlg(e);
        return;
    }
    EndHourglassCursor();
}

} // namespace OutlookMail
